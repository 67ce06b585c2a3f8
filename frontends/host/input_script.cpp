/*
 * Reads input scripts, writes commands back as script lines, and plays them to a running program.
 * ParseScript checks the text line by line and gives a list of commands, which ScriptPlayer keeps
 * in the queue pending_. Each time the program polls for input, OnPoll lets at most one command
 * through, once its time has come and the poll suits it. Live input goes into the same queue, and
 * a typed text or a click stays one entry until it reaches the front. An observer, when set, is
 * told what was carried out and at which tick.
 */
#include "frontends/host/input_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "frontends/host/host_keys.h"
#include "frontends/host/machine_options.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/picture_changes.h"
#include "platform/program_end.h"
#include "platform/video.h"

namespace rarido::host {

namespace {

// Names the blanks itself, so the result does not depend on the locale and the bytes of UTF-8 text
// are never taken for blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// Without the cast, bytes from 80h up would be negative where char is signed and would count as
// control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// The word of text at position, after blanks; moves position past it.
std::string_view NextWord(std::string_view text, size_t& position) {
  while (position < text.size() && IsBlank(text[position])) ++position;
  const size_t start = position;
  while (position < text.size() && !IsBlank(text[position])) ++position;
  // Empty only when nothing but blanks was left. The position stays on the blank after the word,
  // which ParseScriptLine uses to skip exactly one before the text of "type".
  return text.substr(start, position - start);
}

// The words are views into the text, which has to outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t position = 0;
  for (std::string_view word; !(word = NextWord(text, position)).empty();) words.push_back(word);
  return words;
}

// The whole word must be the number: "12" and "-3" pass, while "12px", "+3" and an empty word are
// refused.
int ParseInteger(std::string_view word, int lineNumber, const char* what) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
    throw ScriptError(lineNumber,
                      std::string("expected a number for ") + what + ", got \"" + std::string(word) + "\"");
  }
  return value;
}

// A tick count of "at" or "wait": 0 to kMaxScriptTick.
int ParseTicks(std::string_view word, int lineNumber, const char* verb) {
  // The unsigned parse below takes no minus sign, so "-5" gets a message of its own here; "-" or
  // "-x" falls through to the general one.
  if (word.starts_with('-') && word.size() > 1 &&
      std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw ScriptError(lineNumber, std::string(verb) + " needs a tick count of 0 or more");
  // Read in 64 bits, so that a number too large for an int is still compared with the limit. One
  // too large even for 64 bits gets the same message.
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error == std::errc::result_out_of_range || (error == std::errc() && value > kMaxScriptTick)) {
    throw ScriptError(lineNumber, std::string(verb) + " " + std::string(word) +
                                      " is past the latest tick a script may name, " +
                                      std::to_string(kMaxScriptTick) + " (a week)");
  }
  if (error != std::errc() || end != word.data() + word.size()) {
    throw ScriptError(lineNumber,
                      std::string("expected a number for ") + verb + ", got \"" + std::string(word) + "\"");
  }
  return static_cast<int>(value);
}

platform::MouseButton ParseButton(std::string_view word, int lineNumber) {
  const std::string name = platform::AsciiLower(std::string(word));
  if (name == "left") return platform::MouseButton::Left;
  if (name == "right") return platform::MouseButton::Right;
  if (name == "middle") return platform::MouseButton::Middle;
  throw ScriptError(lineNumber, "unknown mouse button \"" + std::string(word) + "\" (left, right or middle)");
}

// The ticks travel in x, as they do for At; ParseScript and OnPoll read them from there.
ScriptCommand Wait(int ticks) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::Wait;
  command.x = ticks;
  return command;
}

ScriptCommand At(int tick) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::At;
  command.x = tick;
  return command;
}

// At least four hexadecimal digits, more when needed: E4h gives "00E4" and 1F600h gives "1F600".
std::string UnicodeNumber(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(character));
  return text;
}

std::string ButtonName(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::Left:
      return "left";
    case platform::MouseButton::Right:
      return "right";
    case platform::MouseButton::Middle:
      return "middle";
  }
  return "left";
}

// A key as the script names it: by its name (those the hosts pass and the
// others a script may give), else by its character (printable ASCII by
// "key", others by "type" in UTF-8).
std::string KeyLine(const platform::Key& key) {
  // Names are tried before characters, because a key such as Enter or Space also has a character,
  // and one that "key" could not take as a word.
  std::vector<std::string_view> names = HostKeyNames();
  names.insert(names.end(), {"Space", "F12", "Home", "End", "PageUp", "PageDown", "Insert", "Delete"});
  for (const std::string_view name : names) {
    if (platform::KeyByName(std::string(name)) == key) return "key " + std::string(name);
  }
  // The same range, 33 to 126, that ParseCommand takes as a one-character key name.
  if (key.character > 32 && key.character < 127)
    return std::string("key ") + static_cast<char>(key.character);
  return "type " + Cp437ToUtf8(std::string(1, static_cast<char>(key.character)));
}

// The ticks a click takes: the press and the release each wait one.
constexpr uint64_t kClickTicks = 2;

// A command that is not "at": the verb (in lower case) and the rest of its
// line after one blank.
ScriptCommand ParseCommand(const std::string& verb, std::string_view rest, int lineNumber) {
  ScriptCommand command;
  // Handled before the line is split into words, because the blanks inside and at the end of the
  // text are to be typed too.
  if (verb == "type") {
    command.kind = ScriptCommand::Kind::Type;
    for (const char32_t character : DecodeUtf8(rest)) {
      const auto byte = TypedCp437Byte(character);
      if (!byte) {
        throw ScriptError(lineNumber,
                          "type takes printable UTF-8 text whose characters code page 437 has, not U+" +
                              UnicodeNumber(character));
      }
      // The text is stored as code page 437 bytes, one for each key to come: "ä", two bytes in
      // UTF-8, is the single byte 84h here.
      command.file += static_cast<char>(*byte);
    }
    return command;
  }
  const std::vector<std::string_view> arguments = Words(rest);
  auto expect = [&](size_t count, const char* usage) {
    if (arguments.size() != count) throw ScriptError(lineNumber, std::string("usage: ") + usage);
  };
  if (verb == "wait") {
    expect(1, "wait TICKS");
    return Wait(ParseTicks(arguments[0], lineNumber, "wait"));
  }
  if (verb == "move" || verb == "click") {
    expect(2, verb == "move" ? "move X Y" : "click X Y");
    command.kind = verb == "move" ? ScriptCommand::Kind::Move : ScriptCommand::Kind::Click;
    command.x = ParseInteger(arguments[0], lineNumber, "x");
    command.y = ParseInteger(arguments[1], lineNumber, "y");
    return command;
  }
  if (verb == "press" || verb == "release") {
    expect(1, verb == "press" ? "press left|right|middle" : "release left|right|middle");
    command.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
    command.button = ParseButton(arguments[0], lineNumber);
    return command;
  }
  if (verb == "key") {
    expect(1, "key NAME");
    // One character stands for itself when it is printable ASCII; other
    // text goes by "type".
    const bool unprintable = arguments[0].size() == 1 && (arguments[0][0] < 33 || arguments[0][0] > 126);
    const auto key = unprintable ? std::nullopt : platform::KeyByName(std::string(arguments[0]));
    if (!key) throw ScriptError(lineNumber, "unknown key \"" + std::string(arguments[0]) + "\"");
    return KeyCommand(*key);
  }
  if (verb == "shot") {
    expect(1, "shot FILE.png");
    command.kind = ScriptCommand::Kind::Shot;
    command.file = std::string(arguments[0]);
    CheckShotFileName(command.file, lineNumber);
    return command;
  }
  if (verb == "mask") {
    expect(4, "mask X1 Y1 X2 Y2");
    command.kind = ScriptCommand::Kind::Mask;
    // A braced list is evaluated from left to right, so the first corner that is not a number is
    // the one reported.
    command.mask = {
        ParseInteger(arguments[0], lineNumber, "x1"), ParseInteger(arguments[1], lineNumber, "y1"),
        ParseInteger(arguments[2], lineNumber, "x2"), ParseInteger(arguments[3], lineNumber, "y2")};
    // Equal corners are allowed: since both are inclusive, "mask 5 5 5 5" covers one pixel.
    if (command.mask.left > command.mask.right || command.mask.top > command.mask.bottom) {
      throw ScriptError(lineNumber, "mask needs X1 <= X2 and Y1 <= Y2 (the corners, inclusive)");
    }
    return command;
  }
  if (verb == "unmask") {
    expect(0, "unmask");
    command.kind = ScriptCommand::Kind::Unmask;
    return command;
  }
  if (verb == "quit") {
    expect(0, "quit");
    command.kind = ScriptCommand::Kind::Quit;
    return command;
  }
  throw ScriptError(lineNumber, "unknown command \"" + verb + "\"");
}

// What a click stands for: move, press left, wait 1, release, wait 1.
std::vector<ScriptCommand> ClickSteps(const ScriptCommand& click) {
  ScriptCommand move = MoveCommand(click.x, click.y);
  ScriptCommand press = ButtonCommand(true, platform::MouseButton::Left);
  ScriptCommand release = ButtonCommand(false, platform::MouseButton::Left);
  // The wait between press and release keeps the button down for at least a tick, so the program
  // can see it held. The two waits are what kClickTicks counts and must change together with it.
  std::vector<ScriptCommand> steps{move, press, Wait(1), release, Wait(1)};
  // Each step keeps the line number of the click it came from.
  for (ScriptCommand& step : steps) step.line = click.line;
  return steps;
}

}  // namespace

ScriptCommand KeyCommand(platform::Key key) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::Key;
  command.key = key;
  return command;
}

ScriptCommand MoveCommand(int x, int y) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::Move;
  command.x = x;
  command.y = y;
  return command;
}

ScriptCommand ButtonCommand(bool press, platform::MouseButton button) {
  ScriptCommand command;
  command.kind = press ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
  command.button = button;
  return command;
}

ScriptCommand ShotCommand(std::string file) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::Shot;
  command.file = std::move(file);
  return command;
}

// The reverse of ParseScriptLine, one line without a newline. A Note becomes a comment line, which
// the parser skips, so a written session can be played again.
std::string ScriptLine(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::Wait:
      return "wait " + std::to_string(command.x);
    case ScriptCommand::Kind::At:
      return "at " + std::to_string(command.x);
    case ScriptCommand::Kind::Move:
      return "move " + std::to_string(command.x) + " " + std::to_string(command.y);
    case ScriptCommand::Kind::Press:
      return "press " + ButtonName(command.button);
    case ScriptCommand::Kind::Release:
      return "release " + ButtonName(command.button);
    case ScriptCommand::Kind::Key:
      return KeyLine(command.key);
    case ScriptCommand::Kind::Shot:
      return "shot " + command.file;
    case ScriptCommand::Kind::Quit:
      return "quit";
    case ScriptCommand::Kind::Type:
      // Here x counts the bytes already typed, so only the rest is written: "abc" with x at 1
      // gives "type bc".
      return "type " + Cp437ToUtf8(command.file.substr(static_cast<size_t>(command.x)));
    case ScriptCommand::Kind::Click:
      return "click " + std::to_string(command.x) + " " + std::to_string(command.y);
    case ScriptCommand::Kind::Mask:
      return "mask " + std::to_string(command.mask.left) + " " + std::to_string(command.mask.top) + " " +
             std::to_string(command.mask.right) + " " + std::to_string(command.mask.bottom);
    case ScriptCommand::Kind::Unmask:
      return "unmask";
    case ScriptCommand::Kind::Note:
      return "# " + command.file;
  }
  return "";
}

// Keeps a shot inside the shots folder by refusing separators, colons and ".." anywhere in the
// name, so even "a..png" is refused. The ending may be in either case, and something must stand
// before it: ".png" alone fails.
void CheckShotFileName(const std::string& name, int lineNumber) {
  const bool png = name.size() > 4 && platform::AsciiLower(name.substr(name.size() - 4)) == ".png";
  const bool control = std::any_of(name.begin(), name.end(), [](char c) { return IsControl(c); });
  if (!png || control || name.find_first_of("/\\:") != std::string::npos ||
      name.find("..") != std::string::npos) {
    throw ScriptError(lineNumber, "shot \"" + name +
                                      "\": a shot is a file name ending in .png, written in the shots "
                                      "folder (no /, \\, .., drive letter or colon)");
  }
}

// Lines are numbered from 1, and a newline at the very end does not add an empty line. The visitor
// gets a view into the text, not a copy.
void ForEachScriptLine(std::string_view text,
                       const std::function<void(std::string_view line, int lineNumber)>& visit) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first word and make its command unknown.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  for (int lineNumber = 1; !text.empty(); ++lineNumber) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Measured before the carriage return is removed, so that byte counts towards the limit.
    if (line.size() > kMaxScriptLineBytes) {
      throw ScriptError(lineNumber, "the line is longer than " + std::to_string(kMaxScriptLineBytes) +
                                        " bytes, the longest a script line may be");
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    visit(line, lineNumber);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// A line gives no command when it is blank or a comment, one as a rule, and two when "at" stands
// before another: "at 5 move 1 2" gives At 5 and then the move.
std::vector<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::vector<ScriptCommand> commands;
  size_t position = 0;
  // "at T" may stand before a command, also before another "at": each is
  // read in turn, so a line of any length costs its length.
  for (;;) {
    const std::string_view verbWord = NextWord(line, position);
    // "#" starts a comment only where a verb could stand; later in the line it is part of the
    // arguments, so "type #1" types both characters.
    if (verbWord.empty() || verbWord[0] == '#') break;
    const std::string verb = platform::AsciiLower(std::string(verbWord));
    if (verb == "at") {
      const std::string_view tick = NextWord(line, position);
      if (tick.empty()) throw ScriptError(lineNumber, "usage: at TICK [COMMAND]");
      const int value = ParseTicks(tick, lineNumber, "at");
      // "at 5 at 9" waits for the later of the two.
      if (!commands.empty()) {
        // At this point the list can hold nothing but the single At, because any other command
        // ends the loop.
        commands.back().x = std::max(commands.back().x, value);
      } else {
        commands.push_back(At(value));
      }
      continue;
    }
    // The rest of the line after the verb and one separating blank.
    const std::string_view rest = position < line.size() ? line.substr(position + 1) : std::string_view();
    commands.push_back(ParseCommand(verb, rest, lineNumber));
    // An empty text must not get into the queue: UnfoldFront takes a byte from a Type before it
    // compares the position with the length.
    if (commands.back().kind == ScriptCommand::Kind::Type && commands.back().file.empty())
      commands.pop_back();
    break;
  }
  for (ScriptCommand& command : commands) command.line = lineNumber;
  return commands;
}

// Adds up the times while reading, so a script that runs too long fails before it is played. After
// "wait 10", an "at 5" brings a warning and the count stays at 10, just as the player will not go
// back in time.
ScriptCommands ParseScript(std::string_view text, const ScriptWarnings& warn) {
  ScriptCommands commands;
  // The earliest tick at which the next command can take effect.
  uint64_t earliest = 0;
  ForEachScriptLine(text, [&](std::string_view line, int lineNumber) {
    for (ScriptCommand& command : ParseScriptLine(line, lineNumber)) {
      // Only meaningful for Wait and At; for other commands x may be a coordinate, even a negative
      // one, and this value is not used.
      const auto ticks = static_cast<uint64_t>(command.x);
      if (command.kind == ScriptCommand::Kind::Wait) {
        earliest += ticks;
      } else if (command.kind == ScriptCommand::Kind::Click) {
        earliest += kClickTicks;
      } else if (command.kind == ScriptCommand::Kind::At) {
        if (ticks < earliest && warn) {
          warn("line " + std::to_string(lineNumber) + ": warning: at " + std::to_string(ticks) +
               " is earlier than tick " + std::to_string(earliest) +
               ", the earliest the command before it takes effect; it comes as soon as it can");
        }
        earliest = std::max(earliest, ticks);
      }
      // Tested after every command, so the sum stays near the limit and cannot overflow, however
      // many waits follow.
      if (earliest > kMaxScriptTick) {
        throw ScriptError(lineNumber, "the script's times reach tick " + std::to_string(earliest) +
                                          ", past the latest a script may reach, " +
                                          std::to_string(kMaxScriptTick) + " (a week)");
      }
      commands.push_back(std::move(command));
    }
  });
  return commands;
}

std::string ReadScriptFile(const std::filesystem::path& path) {
  std::error_code error;
  // This form reports through the error code and does not throw; a path that cannot be examined
  // goes on to the open below and fails there.
  if (std::filesystem::is_directory(path, error))
    throw ScriptError(path.string() + " is a folder, not a script");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + " cannot be read");
  std::string text;
  std::vector<char> chunk(64 * 1024);
  // The last read usually comes up short and puts the stream in a failed state, yet its bytes
  // count; gcount keeps the loop going for them and ends it at 0.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    // Only the bytes just read are searched, since the rest of the chunk may still hold those of
    // the read before.
    if (std::find(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got), '\0') !=
        chunk.begin() + static_cast<std::ptrdiff_t>(got))
      throw ScriptError(path.string() + " holds NUL bytes, not a script");
    text.append(chunk.data(), got);
    // Tested after each chunk, so an oversized file is given up at most one chunk past the limit
    // instead of being read whole.
    if (text.size() > kMaxScriptBytes)
      throw ScriptError(path.string() + " is larger than 16 MB, too large for a script");
  }
  // Tells a read error from the ordinary end of the file, which also fails the stream.
  if (in.bad()) throw ScriptError(path.string() + " cannot be read");
  return text;
}

ScriptCommands LoadScriptFile(const std::filesystem::path& path, const ScriptWarnings& warn) {
  return ParseScript(ReadScriptFile(path), warn);
}

// Counts from the origin of the run and stops at the largest value instead of wrapping to 0, which
// would make due commands look early again.
uint32_t RunClock::Ticks() const {
  return static_cast<uint32_t>(std::min<uint64_t>(clock_.ElapsedTicks() - origin_, UINT32_MAX));
}

ScriptPlayer::ScriptPlayer(platform::Machine& machine, const RunClock& clock,
                           std::filesystem::path shotsFolder)
    : machine_(machine), clock_(clock), shotsFolder_(std::move(shotsFolder)) {}

// With commands still waiting, earliest_ is left alone, as the new ones take their time from those
// before them.
void ScriptPlayer::Append(const std::vector<ScriptCommand>& commands) {
  // Commands given to an empty queue (the console's, one line at a time) are
  // reached now: a wait among them counts from here.
  if (pending_.empty()) earliest_ = std::max(earliest_, clock_.Ticks());
  pending_.insert(pending_.end(), commands.begin(), commands.end());
  TakeMasks();
}

// Applies masks at the front of the queue without waiting for a poll. It stops at the first other
// command, so a mask written after a shot does not touch that shot. Masks add up until an "unmask"
// clears them all.
void ScriptPlayer::TakeMasks() {
  while (!pending_.empty() && (pending_.front().kind == ScriptCommand::Kind::Mask ||
                               pending_.front().kind == ScriptCommand::Kind::Unmask)) {
    if (pending_.front().kind == ScriptCommand::Kind::Mask) {
      masks_.push_back(pending_.front().mask);
    } else {
      masks_.clear();
    }
    pending_.pop_front();
  }
}

void ScriptPlayer::Append(ScriptCommands commands) {
  if (pending_.empty()) {
    earliest_ = std::max(earliest_, clock_.Ticks());
    // A whole script: taken over, not copied.
    pending_ = std::move(commands);
  } else {
    // The new commands move behind the waiting ones, and their texts are not copied.
    pending_.insert(pending_.end(), std::make_move_iterator(commands.begin()),
                    std::make_move_iterator(commands.end()));
  }
  TakeMasks();
}

// Each byte becomes a key of its own through AppendLive, so live text is subject to the same limit
// on waiting commands.
void ScriptPlayer::AppendLiveText(std::string_view text) {
  for (const char byte : TypedTextToCp437(text, [this](char32_t character) { Untypable(character); })) {
    if (const auto bios = BiosKeyForText(static_cast<uint8_t>(byte))) AppendLive(KeyCommand(*bios));
  }
}

// Standard error names a character once, the first time it is met, while the observer gets a note
// with the tick every time.
void ScriptPlayer::Untypable(char32_t character) {
  const std::string what = "\"" + EncodeUtf8(character) + "\" (U+" + UnicodeNumber(character) +
                           ") has no code page 437 character: it was not typed";
  if (untypableSaid_.insert(character).second) std::cerr << what << '\n';
  ScriptCommand note;
  note.kind = ScriptCommand::Kind::Note;
  note.file = what;
  if (observer_) observer_(note, clock_.Ticks());
}

// Counts what is left as single steps: a text of five characters with two typed counts 3, and a
// click counts 5 for the steps it unfolds into.
size_t ScriptPlayer::Pending() const {
  size_t count = 0;
  for (const ScriptCommand& command : pending_) {
    if (command.kind == ScriptCommand::Kind::Type) {
      count += command.file.size() - static_cast<size_t>(command.x);
    } else if (command.kind == ScriptCommand::Kind::Click) {
      count += ClickSteps(command).size();
    } else {
      ++count;
    }
  }
  return count;
}

// Makes the front of the queue a command that can be carried out by itself. With "hi" in front,
// the first call puts the key h before the text, now at position 1; once h is gone, the next call
// replaces the text by the key i. A front that needs no unfolding is left as it is.
void ScriptPlayer::UnfoldFront() {
  TakeMasks();
  if (pending_.empty()) return;
  ScriptCommand& front = pending_.front();
  if (front.kind == ScriptCommand::Kind::Type) {
    const auto byte = static_cast<uint8_t>(front.file[static_cast<size_t>(front.x++)]);
    // The optional can be read unchecked because ParseCommand lets only printable ASCII and bytes
    // from 80h up into a Type, and each of these has a key.
    ScriptCommand key = KeyCommand(*BiosKeyForText(byte));
    key.line = front.line;
    // The text goes as soon as its last byte is taken and before its key is put in front;
    // otherwise an empty one would stay behind.
    if (static_cast<size_t>(front.x) == front.file.size()) pending_.pop_front();
    pending_.push_front(key);
  } else if (front.kind == ScriptCommand::Kind::Click) {
    // The steps are made before the pop, since front refers to the entry that the pop destroys.
    const std::vector<ScriptCommand> steps = ClickSteps(front);
    pending_.pop_front();
    pending_.insert(pending_.begin(), steps.begin(), steps.end());
  }
}

void ScriptPlayer::AppendLive(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  // Consecutive moves collapse into the latest, so a moving pointer does not fill the queue. A
  // press or a key in between keeps the moves on both sides, because the position at the press
  // matters.
  if (command.kind == Kind::Move && !pending_.empty() && pending_.back().kind == Kind::Move) {
    pending_.back() = command;
    return;
  }
  pending_.push_back(command);
  // When the program does not poll for a long time, the oldest commands are carried out without a
  // poll, in their order, to keep the queue within its limit.
  while (pending_.size() > kMaxWaitingLive) {
    const ScriptCommand oldest = pending_.front();
    pending_.pop_front();
    Execute(oldest, std::nullopt);
  }
}

// Moves the pointer directly and not through Execute, so the observer does not hear of these moves
// and lastInputPoll_ stays unset.
void ScriptPlayer::PlacePointerAtStart() {
  // No input the program was given: a shot after it waits for no settling.
  while (!pending_.empty() && pending_.front().kind == ScriptCommand::Kind::Move) {
    machine_.mouse().MoveTo(pending_.front().x, pending_.front().y);
    pending_.pop_front();
  }
}

// An empty queue is not enough: a wait at the end of the script has left the queue but still holds
// earliest_ ahead of the clock.
bool ScriptPlayer::Idle() const { return pending_.empty() && clock_.Ticks() >= earliest_; }

// Looks at the time alone; the command may still have to wait for a poll of its kind.
bool ScriptPlayer::CommandDue() const { return !pending_.empty() && clock_.Ticks() >= earliest_; }

// Tells whether the program has drawn its answer to the last input, so a shot can be taken. Before
// any input it is true at once. After a key, it takes two keyboard polls in a row with the same
// page, or a poll of the other kind with no keyboard poll in the last two ticks.
bool ScriptPlayer::Settled(platform::PollKind kind, uint32_t tick) {
  if (!lastInputPoll_) return true;
  if (!settlingSince_) settlingSince_ = tick;
  // The program stopped polling the last input's kind: any poll takes the shot.
  if (kind != *lastInputPoll_) return tick >= *settlingSince_ + 2;
  settlingSince_ = tick;
  // The version also rises for changes the host's presents saw, which come at
  // the host's pace; so when it moved, the pictures themselves tell whether
  // the page is as it was at the previous poll, the same on every host.
  platform::Video& video = machine_.video();
  const uint64_t version = video.PictureVersion();
  const bool moved = settlingVersion_ != version;
  // At the first poll after an input there is no stored picture, so this is false, and the shot
  // waits for at least one more. Pictures are compared only when the version has moved.
  const bool same = !moved || (settlingPicture_ && platform::SamePicture(*settlingPicture_, video.Picture()));
  if (moved) settlingPicture_ = video.Picture();
  settlingVersion_ = version;
  // A page that never stops changing (an animation) gets its shot all the same.
  return same || ++settlingPolls_ >= kMaxSettlingPolls;
}

// The count starts at the first poll that does not suit the command and is reset when a command is
// taken. It keeps a script from hanging on a program that polls the keyboard alone while a mouse
// command is in front.
bool ScriptPlayer::Overdue(uint32_t tick) {
  if (!dueSince_) dueSince_ = tick;
  return tick >= *dueSince_ + kOverdueTicks;
}

// Mouse commands wait for a mouse poll and keys for a keyboard poll, unless overdue; a shot waits
// for the page to settle. Anything else, such as quit, is taken at any poll.
bool ScriptPlayer::TakesEffectAt(const ScriptCommand& command, platform::PollKind kind, uint32_t tick) {
  if (tick < earliest_) return false;
  switch (command.kind) {
    case ScriptCommand::Kind::Move:
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Release:
      return kind == platform::PollKind::Mouse || Overdue(tick);
    case ScriptCommand::Kind::Key:
      return kind == platform::PollKind::Keyboard || Overdue(tick);
    case ScriptCommand::Kind::Shot:
      return Settled(kind, tick);
    default:
      return true;
  }
}

// Called at each poll of the program, and may throw ProgramEnd to end it. Commands keep their
// order: when the front does not suit this poll, nothing behind it is tried, even if it would.
void ScriptPlayer::OnPoll(platform::PollKind kind) {
  // Waits only move the time the next command waits for.
  for (UnfoldFront(); !pending_.empty() && (pending_.front().kind == ScriptCommand::Kind::Wait ||
                                            pending_.front().kind == ScriptCommand::Kind::At);
       UnfoldFront()) {
    const ScriptCommand& time = pending_.front();
    const auto ticks = static_cast<uint32_t>(time.x);
    // A wait counts from the tick at which the last command took effect, not from this poll. After
    // a command at tick 100, "wait 5" and "wait 3" let the next one through at 108. The sum stops
    // at the largest tick instead of wrapping.
    earliest_ = time.kind == ScriptCommand::Kind::Wait ? earliest_ + std::min(ticks, UINT32_MAX - earliest_)
                                                       : std::max(earliest_, ticks);
    pending_.pop_front();
  }
  const uint32_t tick = clock_.Ticks();
  if (pending_.empty()) {
    // The run ends only when a wait at the end of the script has passed as well.
    if (endWhenDone_ && tick >= earliest_) throw platform::ProgramEnd("", 0);
    return;
  }
  if (!TakesEffectAt(pending_.front(), kind, tick)) return;
  // Copied, because the entry is removed before it is carried out, and Execute may leave by an
  // exception.
  const ScriptCommand command = pending_.front();
  pending_.pop_front();
  dueSince_.reset();
  // The next wait counts from when this command really took effect, which can be later than its
  // planned tick if the program polled late.
  earliest_ = tick;
  // Input the program did not poll for reaches the driver's state as the
  // hardware's would; a shot after it settles as after input of its kind.
  const bool polled = command.kind == ScriptCommand::Kind::Key ? kind == platform::PollKind::Keyboard
                                                               : kind == platform::PollKind::Mouse;
  Execute(command, polled ? std::optional(kind) : std::nullopt);
}

// Gives back the name of the file written: the writer's own choice when one is set, else the name
// asked for, in the shots folder.
std::string ScriptPlayer::Shot(const std::string& file) {
  if (shotWriter_) return shotWriter_(file);
  platform::WritePng(machine_.video().RenderVisiblePage(), shotsFolder_ / file);
  return file;
}

// Does not return. The observer is told first, so a recorded session ends with its quit.
void ScriptPlayer::QuitNow() {
  ScriptCommand quit;
  quit.kind = ScriptCommand::Kind::Quit;
  if (observer_) observer_(quit, clock_.Ticks());
  throw platform::ProgramEnd("", 0);
}

// Does the command's work on the machine and reports it to the observer. An empty kind means that
// the program did not poll for it. Commands that only steer the player fall to the default and are
// not reported.
void ScriptPlayer::Execute(const ScriptCommand& command, std::optional<platform::PollKind> kind) {
  const uint32_t tick = clock_.Ticks();
  ScriptCommand seen = command;
  switch (command.kind) {
    case ScriptCommand::Kind::Move:
      machine_.mouse().MoveTo(command.x, command.y);
      break;
    case ScriptCommand::Kind::Press:
      machine_.mouse().Press(command.button);
      break;
    case ScriptCommand::Kind::Release:
      machine_.mouse().Release(command.button);
      break;
    case ScriptCommand::Kind::Key:
      machine_.keyboard().Push(command.key);
      break;
    case ScriptCommand::Kind::Shot:
      // The observer is given the name the shot really got, which a shot writer may have changed.
      seen.file = Shot(command.file);
      // The next shot settles afresh. The kind of the last input is kept, so a second shot in a
      // row also waits for its polls.
      settlingSince_.reset();
      settlingVersion_.reset();
      settlingPicture_.reset();
      settlingPolls_ = 0;
      break;
    case ScriptCommand::Kind::Quit:
      // Reported here because the throw skips the report at the end.
      if (observer_) observer_(command, tick);
      throw platform::ProgramEnd("", 0);
    default:
      return;
  }
  if (command.kind != ScriptCommand::Kind::Shot) {
    // Remembered for Settled. An input that was not polled for counts as if a poll of its natural
    // kind had taken it: the keyboard for a key, the mouse for the rest.
    lastInputPoll_ = kind.value_or(command.kind == ScriptCommand::Kind::Key ? platform::PollKind::Keyboard
                                                                            : platform::PollKind::Mouse);
  }
  if (observer_) observer_(seen, tick);
}

}  // namespace rarido::host
