#include "frontends/host/input_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/frame.h"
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

ScriptCommand KeyCommand(platform::Key key) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::Key;
  command.key = key;
  return command;
}

}  // namespace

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
    for (unsigned char c : rest) {
      if (c < 32 || c > 126) throw ScriptError(lineNumber, "type takes printable characters only");
      keys.push_back(KeyCommand(platform::KeyForCharacter(c)));
    }
    return keys;
  }
  if (verb == "shot") {
    expect(1, "shot FILE.png");
    command.kind = ScriptCommand::Kind::Shot;
    command.file = arguments[0];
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

ScriptPlayer::ScriptPlayer(platform::Machine& machine, std::filesystem::path shotsFolder)
    : machine_(machine), shotsFolder_(std::move(shotsFolder)) {}

void ScriptPlayer::Append(const std::vector<ScriptCommand>& commands) {
  pending_.insert(pending_.end(), commands.begin(), commands.end());
}

void ScriptPlayer::OnPoll() {
  if (waiting_) {
    if (machine_.clock().Now() < waitUntil_) return;
    waiting_ = false;
    return;  // the wait took effect at this poll
  }
  if (pending_.empty()) {
    if (endWhenDone_) throw platform::ProgramEnd("", 0);
    return;
  }
  const ScriptCommand command = pending_.front();
  pending_.pop_front();
  Execute(command);
}

void ScriptPlayer::Shot(const std::string& file) {
  std::filesystem::path path = shotsFolder_ / file;
  platform::WritePng(machine_.video().RenderVisiblePage(), path);
}

void ScriptPlayer::Execute(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::Wait:
      waiting_ = true;
      waitUntil_ = machine_.clock().Now() + command.x / platform::kTicksPerSecond;
      break;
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
      Shot(command.file);
      break;
    case ScriptCommand::Kind::Quit:
      throw platform::ProgramEnd("", 0);
  }
}

}  // namespace rarido::host
