#include "frontends/host/input_script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "frontends/host/host_keys.h"
#include "frontends/host/machine_options.h"
#include "frontends/host/same_page.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace rarido::host {

namespace {

int ParseInteger(const std::string& word, int lineNumber, const char* what) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.size() || word.empty()) {
    throw ScriptError(lineNumber, std::string("expected a number for ") + what + ", got \"" + word + "\"");
  }
  return value;
}

platform::MouseButton ParseButton(const std::string& word, int lineNumber) {
  const std::string name = platform::AsciiLower(word);
  if (name == "left") return platform::MouseButton::Left;
  if (name == "right") return platform::MouseButton::Right;
  if (name == "middle") return platform::MouseButton::Middle;
  throw ScriptError(lineNumber, "unknown mouse button \"" + word + "\" (left, right or middle)");
}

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
  std::vector<std::string_view> names = HostKeyNames();
  names.insert(names.end(), {"Space", "F12", "Home", "End", "PageUp", "PageDown", "Insert", "Delete"});
  for (const std::string_view name : names) {
    if (platform::KeyByName(std::string(name)) == key) return "key " + std::string(name);
  }
  if (key.character > 32 && key.character < 127)
    return std::string("key ") + static_cast<char>(key.character);
  return "type " + Cp437ToUtf8(std::string(1, static_cast<char>(key.character)));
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
    case ScriptCommand::Kind::Mask:
      return "mask " + std::to_string(command.mask.left) + " " + std::to_string(command.mask.top) + " " +
             std::to_string(command.mask.right) + " " + std::to_string(command.mask.bottom);
    case ScriptCommand::Kind::Unmask:
      return "unmask";
  }
  return "";
}

std::vector<ScriptCommand> ParseScriptLine(const std::string& rawLine, int lineNumber) {
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb.empty() || verb[0] == '#') return {};
  verb = platform::AsciiLower(verb);

  // The rest of the line after the verb and one separating blank.
  const size_t verbEnd = line.find_first_not_of(" \t") + verb.size();
  const std::string rest = verbEnd < line.size() ? line.substr(verbEnd + 1) : "";

  std::vector<std::string> arguments;
  for (std::string word; words >> word;) arguments.push_back(word);
  auto expect = [&](size_t count, const char* usage) {
    if (arguments.size() != count) throw ScriptError(lineNumber, std::string("usage: ") + usage);
  };

  ScriptCommand command;
  if (verb == "at") {
    if (arguments.empty()) throw ScriptError(lineNumber, "usage: at TICK [COMMAND]");
    const int tick = ParseInteger(arguments[0], lineNumber, "at");
    if (tick < 0) throw ScriptError(lineNumber, "at needs a tick count of 0 or more");
    std::vector<ScriptCommand> commands{At(tick)};
    const size_t commandStart =
        rest.find_first_not_of(" \t", rest.find_first_not_of(" \t") + arguments[0].size());
    if (commandStart == std::string::npos) return commands;
    const auto following = ParseScriptLine(rest.substr(commandStart), lineNumber);
    commands.insert(commands.end(), following.begin(), following.end());
    return commands;
  }
  if (verb == "wait") {
    expect(1, "wait TICKS");
    const int ticks = ParseInteger(arguments[0], lineNumber, "wait");
    if (ticks < 0) throw ScriptError(lineNumber, "wait needs a tick count of 0 or more");
    return {Wait(ticks)};
  }
  if (verb == "move" || verb == "click") {
    expect(2, verb == "move" ? "move X Y" : "click X Y");
    command.kind = ScriptCommand::Kind::Move;
    command.x = ParseInteger(arguments[0], lineNumber, "x");
    command.y = ParseInteger(arguments[1], lineNumber, "y");
    if (verb == "move") return {command};
    ScriptCommand press;
    press.kind = ScriptCommand::Kind::Press;
    ScriptCommand release;
    release.kind = ScriptCommand::Kind::Release;
    return {command, press, Wait(1), release, Wait(1)};
  }
  if (verb == "press" || verb == "release") {
    expect(1, verb == "press" ? "press left|right|middle" : "release left|right|middle");
    command.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
    command.button = ParseButton(arguments[0], lineNumber);
    return {command};
  }
  if (verb == "key") {
    expect(1, "key NAME");
    const auto key = platform::KeyByName(arguments[0]);
    if (!key) throw ScriptError(lineNumber, "unknown key \"" + arguments[0] + "\"");
    return {KeyCommand(*key)};
  }
  if (verb == "type") {
    std::vector<ScriptCommand> keys;
    for (const char32_t character : DecodeUtf8(rest)) {
      const auto byte = TypedCp437Byte(character);
      if (!byte) {
        throw ScriptError(lineNumber,
                          "type takes printable UTF-8 text whose characters code page 437 has, not U+" +
                              UnicodeNumber(character));
      }
      keys.push_back(KeyCommand(*BiosKeyForText(*byte)));
    }
    return keys;
  }
  if (verb == "shot") {
    expect(1, "shot FILE.png");
    command.kind = ScriptCommand::Kind::Shot;
    command.file = arguments[0];
    return {command};
  }
  if (verb == "mask") {
    expect(4, "mask X1 Y1 X2 Y2");
    command.kind = ScriptCommand::Kind::Mask;
    command.mask = {
        ParseInteger(arguments[0], lineNumber, "x1"), ParseInteger(arguments[1], lineNumber, "y1"),
        ParseInteger(arguments[2], lineNumber, "x2"), ParseInteger(arguments[3], lineNumber, "y2")};
    if (command.mask.left > command.mask.right || command.mask.top > command.mask.bottom) {
      throw ScriptError(lineNumber, "mask needs X1 <= X2 and Y1 <= Y2 (the corners, inclusive)");
    }
    return {command};
  }
  if (verb == "unmask") {
    expect(0, "unmask");
    command.kind = ScriptCommand::Kind::Unmask;
    return {command};
  }
  if (verb == "quit") {
    expect(0, "quit");
    command.kind = ScriptCommand::Kind::Quit;
    return {command};
  }
  throw ScriptError(lineNumber, "unknown command \"" + verb + "\"");
}

std::vector<ScriptCommand> ParseScript(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::istringstream lines(text);
  int lineNumber = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto parsed = ParseScriptLine(line, ++lineNumber);
    commands.insert(commands.end(), parsed.begin(), parsed.end());
  }
  return commands;
}

std::string ReadScriptFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    throw ScriptError(path.string() + " is a folder, not a script");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + " cannot be read");
  std::string text;
  std::vector<char> chunk(64 * 1024);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    if (std::find(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got), '\0') !=
        chunk.begin() + static_cast<std::ptrdiff_t>(got))
      throw ScriptError(path.string() + " holds NUL bytes, not a script");
    text.append(chunk.data(), got);
    if (text.size() > kMaxScriptBytes)
      throw ScriptError(path.string() + " is larger than 16 MB, too large for a script");
  }
  if (in.bad()) throw ScriptError(path.string() + " cannot be read");
  return text;
}

std::vector<ScriptCommand> LoadScriptFile(const std::filesystem::path& path) {
  return ParseScript(ReadScriptFile(path));
}

uint32_t RunClock::Ticks() const {
  return (clock_.ReadTicks() + platform::kTicksPerDay - origin_) % platform::kTicksPerDay;
}

ScriptPlayer::ScriptPlayer(platform::Machine& machine, const RunClock& clock,
                           std::filesystem::path shotsFolder)
    : machine_(machine), clock_(clock), shotsFolder_(std::move(shotsFolder)) {}

void ScriptPlayer::Append(const std::vector<ScriptCommand>& commands) {
  // Commands given to an empty queue (the console's, one line at a time) are
  // reached now: a wait among them counts from here.
  if (pending_.empty()) earliest_ = std::max(earliest_, clock_.Ticks());
  pending_.insert(pending_.end(), commands.begin(), commands.end());
  TakeMasks();
}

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

void ScriptPlayer::AppendLive(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  if (command.kind == Kind::Move && !pending_.empty() && pending_.back().kind == Kind::Move) {
    pending_.back() = command;
    return;
  }
  pending_.push_back(command);
  while (pending_.size() > kMaxWaitingLive) {
    const ScriptCommand oldest = pending_.front();
    pending_.pop_front();
    Execute(oldest, std::nullopt);
  }
}

bool ScriptPlayer::Idle() const { return pending_.empty() && clock_.Ticks() >= earliest_; }

bool ScriptPlayer::CommandDue() const { return !pending_.empty() && clock_.Ticks() >= earliest_; }

bool ScriptPlayer::Settled(platform::PollKind kind, uint32_t tick) {
  if (!lastInputPoll_) return true;
  if (!settlingSince_) settlingSince_ = tick;
  // The program stopped polling the last input's kind: any poll takes the shot.
  if (kind != *lastInputPoll_) return tick >= *settlingSince_ + 2;
  settlingSince_ = tick;
  platform::Frame page = machine_.video().RenderVisiblePage();
  const bool same = settlingPage_ && SamePage(page, *settlingPage_);
  settlingPage_ = std::move(page);
  // A page that never stops changing (an animation) gets its shot all the same.
  return same || ++settlingPolls_ >= kMaxSettlingPolls;
}

bool ScriptPlayer::TakesEffectAt(const ScriptCommand& command, platform::PollKind kind, uint32_t tick) {
  if (tick < earliest_) return false;
  switch (command.kind) {
    case ScriptCommand::Kind::Move:
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Release:
      return kind == platform::PollKind::Mouse;
    case ScriptCommand::Kind::Key:
      return kind == platform::PollKind::Keyboard;
    case ScriptCommand::Kind::Shot:
      return Settled(kind, tick);
    default:
      return true;
  }
}

void ScriptPlayer::OnPoll(platform::PollKind kind) {
  // Waits only move the time the next command waits for.
  TakeMasks();
  while (!pending_.empty() && (pending_.front().kind == ScriptCommand::Kind::Wait ||
                               pending_.front().kind == ScriptCommand::Kind::At)) {
    const ScriptCommand& time = pending_.front();
    const auto ticks = static_cast<uint32_t>(time.x);
    earliest_ = time.kind == ScriptCommand::Kind::Wait ? earliest_ + ticks : std::max(earliest_, ticks);
    pending_.pop_front();
    TakeMasks();
  }
  const uint32_t tick = clock_.Ticks();
  if (pending_.empty()) {
    if (endWhenDone_ && tick >= earliest_) throw platform::ProgramEnd("", 0);
    return;
  }
  if (!TakesEffectAt(pending_.front(), kind, tick)) return;
  const ScriptCommand command = pending_.front();
  pending_.pop_front();
  earliest_ = tick;
  Execute(command, kind);
}

std::string ScriptPlayer::Shot(const std::string& file) {
  if (shotWriter_) return shotWriter_(file);
  platform::WritePng(machine_.video().RenderVisiblePage(), shotsFolder_ / file);
  return file;
}

void ScriptPlayer::QuitNow() {
  ScriptCommand quit;
  quit.kind = ScriptCommand::Kind::Quit;
  if (observer_) observer_(quit, clock_.Ticks());
  throw platform::ProgramEnd("", 0);
}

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
      seen.file = Shot(command.file);
      settlingSince_.reset();
      settlingPage_.reset();
      settlingPolls_ = 0;
      break;
    case ScriptCommand::Kind::Quit:
      if (observer_) observer_(command, tick);
      throw platform::ProgramEnd("", 0);
    default:
      return;
  }
  if (command.kind != ScriptCommand::Kind::Shot) {
    lastInputPoll_ = kind.value_or(command.kind == ScriptCommand::Kind::Key ? platform::PollKind::Keyboard
                                                                            : platform::PollKind::Mouse);
  }
  if (observer_) observer_(seen, tick);
}

}  // namespace rarido::host
