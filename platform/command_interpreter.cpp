// The command interpreter. One Session runs one command line to its end,
// with the batch files it starts; it counts their steps so an endless batch
// loop ends, and keeps the echo state of the batch files it runs. Batch files
// and "type" read their files through a buffer, a line at a time.

#include "platform/command_interpreter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/command_text.h"
#include "platform/dos_files.h"
#include "platform/line_reader.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace rarido::platform {

namespace {

constexpr const char* kBlanks = " \t";
// DOS separates the arguments of a batch file at blanks, commas, semicolons
// and equals signs.
constexpr const char* kBatchDelimiters = " \t,;=";

constexpr int64_t kStubBytes = 512;
// DOS text ends at this byte.
constexpr char kEndOfFileMark = 0x1A;
// The longest batch-file line kept; the rest of a longer line is dropped.
constexpr size_t kBatchLineBytes = 8192;

// Reads a file, or its first limit bytes.
std::string ReadFileStart(DosDrive& drive, const std::string& path, int64_t limit) {
  std::unique_ptr<DosFile> file = drive.OpenExisting(path);
  if (!file) throw DosError(DosErrorCode::FileNotFound);
  std::string bytes(static_cast<size_t>(std::clamp<int64_t>(file->Length(), 0, limit)), '\0');
  const size_t read = file->ReadAt(0, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  bytes.resize(read);
  file->Close();
  return bytes;
}

// Where a redirected command's output goes: held up to a buffer's worth, then
// written, so memory stays bounded however much the command writes. ">"
// saves the file anew, so the old one stays until the new one is complete
// (and stays if a write fails); ">>" adds to the file, and a write that fails
// takes back what it added (what earlier writes of a long output added stays).
class RedirectedOutput {
 public:
  static constexpr size_t kBufferBytes = 64 * 1024;

  RedirectedOutput(DosDrive& drive, const std::string& target, bool append) {
    if (append) {
      append_ = drive.OpenOutput(target, true);
      file_ = append_.get();
      position_ = file_->Length();
    } else {
      save_ = drive.BeginSave(target, SaveStart::Empty);
      file_ = save_.get();
    }
  }

  void Add(const std::string& text) {
    pending_ += text;
    if (pending_.size() >= kBufferBytes) Flush();
  }
  bool Failed() const { return failed_; }
  // Writes what is left and puts a saved file in place; nothing after a
  // write that failed.
  void Finish() {
    if (failed_) return;
    Flush();
    if (save_) save_->Commit();
    file_->Close();
  }

 private:
  void Flush() {
    if (failed_ || pending_.empty()) return;
    try {
      file_->WriteAt(position_, {reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size()});
    } catch (const DosError&) {
      failed_ = true;
      throw;
    }
    position_ += static_cast<int64_t>(pending_.size());
    pending_.clear();
  }

  std::unique_ptr<DosSaveFile> save_;  // for ">"
  std::unique_ptr<DosFile> append_;    // for ">>"
  DosFile* file_ = nullptr;            // the one of them in use
  int64_t position_ = 0;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace

class CommandInterpreter::Session {
 public:
  explicit Session(CommandInterpreter& interpreter)
      : interpreter_(interpreter), machine_(interpreter.machine_), drive_(machine_.drive()) {}

  int Run(const std::string& line) { return Execute(line, nullptr, Sink{}, Sink{}); }

 private:
  enum class Channel { Screen, Capture, Discard };
  struct Sink {
    Channel channel = Channel::Screen;
    RedirectedOutput* capture = nullptr;
  };
  struct Batch {
    std::vector<std::string> arguments;  // %0 .. %9
    LineReader* lines = nullptr;
    bool ended = false;
  };

  void Emit(const Sink& sink, const std::string& text) {
    if (sink.channel == Channel::Screen) machine_.text().Print(text);
    if (sink.channel == Channel::Capture) sink.capture->Add(text + "\r\n");
  }
  // Output that does not end its line.
  void EmitInline(const Sink& sink, const std::string& text) {
    if (sink.channel == Channel::Screen) machine_.text().PrintInline(text);
    if (sink.channel == Channel::Capture) sink.capture->Add(text);
  }
  // The messages of the interpreter about a batch file itself (and a folder
  // it cannot read) reach the screen also from a window of its own, as they
  // are the only word of why the batch file's work is missing.
  void Report(const std::string& text) { machine_.text().Print(text); }
  // So is a redirection's file that cannot be written, with its name as DOS
  // says it: it is why the file a batch file was to leave is missing.
  void ReportRedirection(const DosError& error, const std::string& target) {
    const char* what = error.Code() == DosErrorCode::PermissionDenied ? "Access denied" : error.what();
    Report(std::string(what) + " - " + target);
  }

  std::string Prompt() const { return "C:" + drive_.CurrentDirectory() + ">"; }

  static std::string Substitute(const std::string& line, const Batch& batch) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '%' && i + 1 < line.size()) {
        const char next = line[i + 1];
        if (next == '%') {
          out += '%';
          ++i;
          continue;
        }
        if (next >= '0' && next <= '9') {
          const auto index = static_cast<size_t>(next - '0');
          if (index < batch.arguments.size()) out += batch.arguments[index];
          ++i;
          continue;
        }
      }
      out += line[i];
    }
    return out;
  }

  // Runs one line as typed or read from a batch file.
  int Execute(const std::string& rawLine, Batch* batch, Sink out, Sink err) {
    std::string line = TrimLeft(rawLine);
    while (!line.empty() && line[0] == '@') line = TrimLeft(line.substr(1));
    if (line.empty() || line[0] == ':') return interpreter_.errorLevel_;
    if (batch) line = Substitute(line, *batch);
    return RunLine(line, batch, out, err);
  }

  struct Redirection {
    std::string target;
    bool append = false;
    bool isNul = false;
  };

  // An "if" first decides whether its command runs at all; a redirection
  // belongs to the command that runs, so a false condition creates no file.
  int RunLine(const std::string& line, Batch* batch, Sink out, Sink err) {
    const std::string trimmed = TrimLeft(line);
    // The redirection's file being opened or written, when that is what failed.
    std::optional<std::string> failingTarget;
    try {
      if (IsInternal(AsciiUpper(trimmed), "IF", "")) return If(trimmed.substr(2), batch, out, err);
      std::vector<Redirection> redirections;
      std::string command;
      bool quoted = false;
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (quoted || line[i] != '>') {
          command += line[i];
          continue;
        }
        Redirection next;
        if (i + 1 < line.size() && line[i + 1] == '>') {
          next.append = true;
          ++i;
        }
        ++i;
        while (i < line.size() && IsBlank(line[i])) ++i;
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '>') next.target += line[i++];
        --i;
        if (next.target.empty()) {
          Emit(err, "Syntax error");
          return 1;
        }
        next.isNul = AsciiUpper(next.target) == "NUL";
        next.target = Unquote(next.target);
        redirections.push_back(next);
      }
      if (redirections.empty()) return Dispatch(command, batch, out, err);
      // Every target is there before the command runs, as DOS opens them all
      // first; a ">" target that does not get the output ends up empty.
      for (size_t k = 0; k < redirections.size(); ++k) {
        const Redirection& target = redirections[k];
        if (target.isNul) continue;
        failingTarget = target.target;
        if (k + 1 < redirections.size() && !target.append) {
          RedirectedOutput(drive_, target.target, false).Finish();
        } else if (!drive_.Exists(target.target)) {
          drive_.OpenOutput(target.target, true)->Close();
        }
      }
      failingTarget.reset();
      const Redirection& last = redirections.back();
      if (last.isNul) return Dispatch(command, batch, Sink{Channel::Discard, nullptr}, err);
      // The target gets what the command wrote also when the command fails,
      // as it would writing in place.
      failingTarget = last.target;
      RedirectedOutput output(drive_, last.target, last.append);
      failingTarget.reset();
      int status = 0;
      try {
        status = Dispatch(command, batch, Sink{Channel::Capture, &output}, err);
      } catch (const DosError&) {
        if (output.Failed()) failingTarget = last.target;
        output.Finish();
        throw;
      }
      failingTarget = last.target;
      output.Finish();
      return status;
    } catch (const DosError& error) {
      if (failingTarget) {
        ReportRedirection(error, *failingTarget);
      } else {
        Emit(err, error.what());
      }
      // A full drive stays full: the batch run stops rather than fail on
      // every later write.
      if (error.Code() == DosErrorCode::DiskFull) stopped_ = true;
      return 1;
    }
  }

  // Whether text starts with the internal command name, followed by the end,
  // a blank or one of the delimiters that DOS accepts right after it.
  static bool IsInternal(const std::string& upper, const char* name, const char* delimiters) {
    const size_t length = std::strlen(name);
    if (upper.compare(0, length, name) != 0) return false;
    return upper.size() == length || IsBlank(upper[length]) ||
           std::strchr(delimiters, upper[length]) != nullptr;
  }

  int Dispatch(const std::string& text, Batch* batch, Sink out, Sink err) {
    const std::string command = TrimLeft(text);
    const std::string upper = AsciiUpper(command);
    if (command.empty()) return interpreter_.errorLevel_;
    auto rest = [&](size_t nameLength) { return command.substr(nameLength); };
    if (IsInternal(upper, "REM", "")) return 0;
    if (IsInternal(upper, "ECHO", ".:(/")) return Echo(rest(4), out);
    if (IsInternal(upper, "CD", ".\\/")) return ChangeDirectory(rest(2), out, err);
    if (IsInternal(upper, "CHDIR", ".\\/")) return ChangeDirectory(rest(5), out, err);
    if (IsInternal(upper, "DEL", "")) return Delete(rest(3), err);
    if (IsInternal(upper, "ERASE", "")) return Delete(rest(5), err);
    if (IsInternal(upper, "RENAME", "")) return Rename(rest(6), err);
    if (IsInternal(upper, "REN", "")) return Rename(rest(3), err);
    if (IsInternal(upper, "DIR", "/")) return Directory(rest(3), out, err);
    if (IsInternal(upper, "START", "")) return Start(rest(5));
    if (IsInternal(upper, "CALL", "")) return RunProgram(rest(4), batch, true, out, err);
    if (IsInternal(upper, "GOTO", "")) return Goto(rest(4), batch);
    if (IsInternal(upper, "CLS", "")) {
      if (out.channel == Channel::Screen) machine_.text().Clear();
      return 0;
    }
    if (IsInternal(upper, "TYPE", "")) return Type(rest(4), out);
    if (IsInternal(upper, "EXIT", "")) {
      if (batch) batch->ended = true;
      return interpreter_.errorLevel_;
    }
    return RunProgram(command, batch, false, out, err);
  }

  int Echo(const std::string& rest, Sink out) {
    if (Trim(rest).empty()) {
      Emit(out, echoOn_ ? "ECHO is on" : "ECHO is off");
      return 0;
    }
    const std::string text = rest.substr(1);
    if (IsBlank(rest[0])) {
      const std::string word = AsciiUpper(Trim(text));
      if (word == "OFF" || word == "ON") {
        echoOn_ = word == "ON";
        return 0;
      }
    }
    Emit(out, text);
    return 0;
  }

  int ChangeDirectory(const std::string& rest, Sink out, Sink err) {
    const std::string path = Unquote(Trim(rest));
    if (path.empty()) {
      Emit(out, "C:" + drive_.CurrentDirectory());
      return 0;
    }
    try {
      drive_.ChangeDirectory(path);
    } catch (const DosError&) {
      Emit(err, "Invalid directory");
      return 1;
    }
    return 0;
  }

  int If(const std::string& rest, Batch* batch, Sink out, Sink err) {
    std::string text = rest;
    bool negate = false;
    bool ignoreCase = false;
    std::string word = TakeWord(text);
    if (AsciiUpper(word) == "/I") {
      ignoreCase = true;
      word = TakeWord(text);
    }
    if (AsciiUpper(word) == "NOT") {
      negate = true;
      word = TakeWord(text);
    }
    bool condition = false;
    if (AsciiUpper(word) == "EXIST") {
      condition = Exists(Unquote(TakeWord(text)));
    } else if (AsciiUpper(word) == "ERRORLEVEL") {
      const std::string number = TakeWord(text);
      condition = !number.empty() &&
                  std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                  number.size() < 6 && interpreter_.errorLevel_ >= std::stoi(number);
    } else {
      // string1==string2, with blanks allowed around "==".
      std::string comparison = word + text;
      const size_t equals = FindOutsideQuotes(comparison, "==");
      if (equals == std::string::npos) {
        Emit(err, "Syntax error");
        return 1;
      }
      const std::string left = Trim(comparison.substr(0, equals));
      std::string right = comparison.substr(equals + 2);
      const std::string rightWord = TakeWord(right);
      text = right;
      if (left.empty() || rightWord.empty()) {
        Emit(err, "Syntax error");
        return 1;
      }
      condition = ignoreCase ? AsciiUpper(left) == AsciiUpper(rightWord) : left == rightWord;
    }
    if (condition == negate) return 0;
    if (Trim(text).empty()) {
      Emit(err, "Syntax error");
      return 1;
    }
    return RunLine(text, batch, out, err);
  }

  static size_t FindOutsideQuotes(const std::string& text, const std::string& what) {
    bool quoted = false;
    for (size_t i = 0; i + what.size() <= text.size(); ++i) {
      if (text[i] == '"') quoted = !quoted;
      if (!quoted && text.compare(i, what.size(), what) == 0) return i;
    }
    return std::string::npos;
  }

  bool Exists(const std::string& path) {
    if (path.empty()) return false;
    if (!HasWildcard(path)) return drive_.Exists(path);
    return !MatchingFiles(path).empty();
  }

  // The DOS paths of the files that a path with wildcards names.
  std::vector<std::string> MatchingFiles(const std::string& pattern) {
    const auto [folder, mask] = SplitFolder(pattern);
    std::vector<std::string> found;
    for (const DosEntry& entry : drive_.ListEntries(folder.empty() ? "." : folder))
      if (!entry.isDirectory && MatchesMask(entry.name, mask)) found.push_back(folder + entry.name);
    return found;
  }

  int Delete(const std::string& rest, Sink err) {
    int status = 0;
    std::vector<std::string> names;
    for (const std::string& word : SplitWords(rest, kBlanks))
      if (word[0] != '/') names.push_back(Unquote(word));
    if (names.empty()) {
      Emit(err, "Required parameter missing");
      return 1;
    }
    for (const std::string& name : names) {
      try {
        const std::vector<std::string> targets = HasWildcard(name) ? MatchingFiles(name) : std::vector{name};
        if (targets.empty()) throw DosError(DosErrorCode::FileNotFound);
        for (const std::string& target : targets) drive_.Delete(target);
      } catch (const DosError& error) {
        Emit(err, error.what());
        status = 1;
      }
    }
    return status;
  }

  int Rename(const std::string& rest, Sink err) {
    const std::vector<std::string> words = SplitWords(rest, kBlanks);
    if (words.size() < 2) {
      Emit(err, "Required parameter missing");
      return 1;
    }
    const std::string from = Unquote(words[0]);
    const std::string to = Unquote(words[1]);
    if (words.size() > 2 || to.find_first_of("\\/:") != std::string::npos) {
      Emit(err, "Invalid parameter");
      return 1;
    }
    try {
      drive_.Rename(from, SplitFolder(from).first + to);
    } catch (const DosError& error) {
      Emit(err, error.Code() == DosErrorCode::FileAlreadyExists ? "Duplicate file name or file not found"
                                                                : error.what());
      return 1;
    }
    return 0;
  }

  // The full DOS path of a folder, with the names as the host has them.
  std::string FullPath(const std::string& folder) {
    const std::filesystem::path host = drive_.HostPath(folder.empty() ? "." : folder, true);
    std::string text = "C:";
    std::error_code error;
    for (const auto& part : std::filesystem::relative(host, drive_.Root(), error)) {
      if (part == ".") continue;
      text += '\\';
      text += part.string();
    }
    return text == "C:" ? "C:\\" : text;
  }

  int Directory(const std::string& rest, Sink out, Sink err) {
    bool bare = false;
    bool subfolders = false;
    std::string pattern;
    for (const std::string& word : SplitWords(rest, kBlanks)) {
      // Options may be run together, as in "/b/s".
      if (word[0] == '/') {
        for (const std::string& option : SplitWords(AsciiUpper(word), "/")) {
          if (option == "B") bare = true;
          if (option == "S") subfolders = true;
        }
      } else {
        pattern = Unquote(word);
      }
    }
    std::string folder;
    std::string mask = "*.*";
    if (!pattern.empty()) {
      if (drive_.IsDirectory(pattern)) {
        folder = pattern;
      } else {
        std::tie(folder, mask) = SplitFolder(pattern);
        if (mask.empty()) mask = "*.*";
      }
    }
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':')
      folder += "\\";
    int shown = 0;
    try {
      if (subfolders) {
        ListTree(folder, mask, bare, out, shown);
      } else {
        if (!bare) Emit(out, " Directory of " + FullPath(folder));
        ListFolder(drive_.ListEntries(folder.empty() ? "." : folder), mask, bare, "", out, shown);
      }
    } catch (const DosError& error) {
      Emit(err, error.Code() == DosErrorCode::PathNotFound ? "File Not Found" : error.what());
      return 1;
    }
    if (shown == 0) {
      Emit(err, "File Not Found");
      return 1;
    }
    return 0;
  }

  void ListFolder(const std::vector<DosEntry>& entries, const std::string& mask, bool bare,
                  const std::string& prefix, Sink out, int& shown) {
    for (const DosEntry& entry : entries) {
      if (!MatchesMask(entry.name, mask)) continue;
      ++shown;
      if (bare) {
        Emit(out, prefix + entry.name);
        continue;
      }
      const std::string size = entry.isDirectory ? "<DIR>" : std::to_string(entry.size);
      std::string name = entry.name;
      if (name.size() < 14) name.resize(14, ' ');
      Emit(out, name + std::string(size.size() < 12 ? 12 - size.size() : 0, ' ') + size);
    }
  }

  // Lists a folder and the folders below it (DosDrive::WalkTree).
  void ListTree(const std::string& folder, const std::string& mask, bool bare, Sink out, int& shown) {
    drive_.WalkTree(
        folder.empty() ? "." : folder,
        [&](const std::string& path, const std::vector<DosEntry>& entries) {
          if (!bare) Emit(out, " Directory of " + path);
          ListFolder(entries, mask, bare, path.back() == '\\' ? path : path + "\\", out, shown);
        },
        [&](const std::string& path) { Report("Path not found - " + path); });
  }

  int Start(const std::string& rest) {
    // Options such as /MIN and /WAIT, and one quoted word, the title of the
    // new window, come before the command.
    std::string text = rest;
    bool titled = false;
    for (;;) {
      std::string probe = text;
      const std::string word = TakeWord(probe);
      const bool title = !titled && !word.empty() && word[0] == '"';
      if (word.empty() || (word[0] != '/' && !title)) break;
      titled = titled || title;
      text = probe;
    }
    if (Trim(text).empty()) return 0;
    const Sink hidden{Channel::Discard, nullptr};
    return Execute(text, nullptr, hidden, hidden);
  }

  int Goto(const std::string& rest, Batch* batch) {
    if (!batch) return 0;
    std::string text = rest;
    std::string label = AsciiUpper(TakeWord(text));
    while (!label.empty() && label[0] == ':') label.erase(0, 1);
    if (label == "EOF") {
      batch->ended = true;
      return 0;
    }
    // As DOS does, the search starts at the top of the file; the next line
    // read is the one after the label.
    batch->lines->Rewind();
    while (const std::optional<std::string> read = batch->lines->NextLine(kBatchLineBytes)) {
      std::string line = TrimLeft(*read);
      if (line.empty() || line[0] != ':') continue;
      line.erase(0, 1);
      if (AsciiUpper(TakeWord(line)) == label) return 0;
    }
    Report("Label not found");
    batch->ended = true;
    return 1;
  }

  int Type(const std::string& rest, Sink out) {
    const std::string path = Unquote(Trim(rest));
    if (path.empty()) throw DosError(DosErrorCode::BadFileName);
    if (!drive_.Exists(path) || drive_.IsDirectory(path)) throw DosError(DosErrorCode::FileNotFound);
    std::unique_ptr<DosFile> file = drive_.OpenExisting(path);
    if (!file) throw DosError(DosErrorCode::FileNotFound);
    // The file as it is now: "type F >> F" ends.
    const int64_t end = file->Length();
    if (out.channel == Channel::Capture) {
      // Redirected, the bytes go as they are up to the end-of-file mark, as
      // DOS copies them: "type a.txt > b.txt" makes the same file.
      std::string chunk(RedirectedOutput::kBufferBytes, '\0');
      for (int64_t at = 0; at < end;) {
        const size_t wanted =
            static_cast<size_t>(std::min<int64_t>(end - at, static_cast<int64_t>(chunk.size())));
        const size_t got = file->ReadAt(at, {reinterpret_cast<uint8_t*>(chunk.data()), wanted});
        if (got == 0) break;
        const std::string_view bytes(chunk.data(), got);
        const size_t mark = bytes.find(kEndOfFileMark);
        out.capture->Add(std::string(bytes.substr(0, mark)));
        if (mark != std::string_view::npos) break;
        at += static_cast<int64_t>(got);
      }
      return 0;
    }
    LineReader lines(*file, end);
    while (const std::optional<LineReader::Piece> piece = lines.Next()) {
      if (piece->endsLine) {
        Emit(out, piece->text);
      } else {
        EmitInline(out, piece->text);
      }
    }
    return 0;
  }

  // The program file a command name finds in the current directory (or the
  // folder it names): NAME as given when it has an extension of its own,
  // otherwise NAME.COM, NAME.EXE, NAME.BAT in this order.
  std::optional<std::string> FindProgram(const std::string& name) {
    std::vector<std::string> candidates;
    const std::string extension = Extension(name);
    if (extension.empty()) {
      candidates = {name + ".COM", name + ".EXE", name + ".BAT"};
    } else if (extension == ".COM" || extension == ".EXE" || extension == ".BAT") {
      candidates = {name};
    }
    for (const std::string& candidate : candidates)
      if (drive_.Exists(candidate) && !drive_.IsDirectory(candidate)) return candidate;
    return std::nullopt;
  }

  int RunProgram(const std::string& text, Batch* caller, bool call, Sink out, Sink err) {
    std::string rest = text;
    const std::string name = Unquote(TakeWord(rest));
    std::optional<std::string> path;
    try {
      if (!name.empty() && !HasWildcard(name)) path = FindProgram(name);
    } catch (const DosError&) {
      path.reset();
    }
    if (!path) {
      Emit(err, "Bad command or file name");
      return 1;
    }
    int status = 0;
    if (Extension(*path) == ".BAT") {
      status = RunBatch(*path, name, SplitWords(rest, kBatchDelimiters), out, err);
      // Without "call" the new batch file takes the place of the caller.
      if (caller && !call) caller->ended = true;
    } else {
      status = RunBuiltin(*path, SplitWords(rest, kBlanks), err);
    }
    interpreter_.errorLevel_ = status;
    return status;
  }

  int RunBuiltin(const std::string& path, const std::vector<std::string>& words, Sink err) {
    // Only the first line of a program file matters; a real program may be
    // large.
    const std::vector<std::string> lines = SplitLines(ReadFileStart(drive_, path, kStubBytes));
    std::string first = lines.empty() ? "" : lines[0];
    const std::string keyword = AsciiUpper(TakeWord(first));
    const auto found = keyword == "BUILTIN" ? interpreter_.builtins_.find(AsciiUpper(Trim(first)))
                                            : interpreter_.builtins_.end();
    if (found == interpreter_.builtins_.end()) {
      Emit(err, "Bad command or file name");
      return 1;
    }
    std::vector<std::string> arguments;
    for (const std::string& word : words) arguments.push_back(Unquote(word));
    // The program's own end returns to the interpreter, as a DOS program's
    // exit does; its message goes to the screen.
    try {
      return found->second(machine_, arguments);
    } catch (const ProgramEnd& end) {
      if (std::strlen(end.what()) > 0) Emit(err, end.what());
      return end.Status();
    }
  }

  int RunBatch(const std::string& path, const std::string& name, const std::vector<std::string>& words,
               Sink out, Sink err) {
    if (nesting_ >= kMaxBatchNesting) {
      Report("Batch files nested too deeply");
      return 1;
    }
    std::unique_ptr<DosFile> file = drive_.OpenExisting(path);
    if (!file) throw DosError(DosErrorCode::FileNotFound);
    LineReader lines(*file);
    Batch batch;
    batch.arguments.push_back(name);
    batch.arguments.insert(batch.arguments.end(), words.begin(), words.end());
    batch.lines = &lines;
    ++nesting_;
    int status = 0;
    while (!stopped_ && !batch.ended) {
      const std::optional<std::string> read = lines.NextLine(kBatchLineBytes);
      if (!read) break;
      const std::string& line = *read;
      if (++steps_ > interpreter_.stepLimit_) {
        Report("Batch file stopped after " + std::to_string(interpreter_.stepLimit_) +
               " steps: endless loop?");
        stopped_ = true;
        status = 1;
        break;
      }
      const std::string shown = TrimLeft(line);
      if (echoOn_ && !shown.empty() && shown[0] != '@' && shown[0] != ':') {
        Emit(out, "");
        Emit(out, Prompt() + Substitute(shown, batch));
      }
      status = Execute(line, &batch, out, err);
    }
    --nesting_;
    return status;
  }

  CommandInterpreter& interpreter_;
  Machine& machine_;
  DosDrive& drive_;
  bool echoOn_ = true;
  bool stopped_ = false;
  int steps_ = 0;
  int nesting_ = 0;
};

CommandInterpreter::CommandInterpreter(Machine& machine) : machine_(machine) {}

int CommandInterpreter::Run(const std::string& line) { return Session(*this).Run(line); }

void CommandInterpreter::RegisterBuiltin(const std::string& name, BuiltinProgram program) {
  builtins_[AsciiUpper(name)] = std::move(program);
}

}  // namespace rarido::platform
