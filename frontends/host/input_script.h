#pragma once
// Input scripts: one command a line, "#" starts a comment.
//   wait N                      N BIOS ticks pass while the program runs
//   move X Y                    the pointer moves to screen pixel (X, Y)
//   press|release left|right|middle
//   click X Y                   move, press left, wait 1, release, wait 1
//   key NAME                    Escape, Enter, Tab, Space, Backspace, F1-F12,
//                               Left, Right, Up, Down or one printable character
//   type TEXT                   the rest of the line, a key per character
//   shot FILE.png               a screenshot of the visible page
//   quit                        ends the run with status 0
// Commands take effect in order, each at the next poll of the keyboard, the
// mouse or the clock after the previous one took effect.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace rarido::host {

struct ScriptCommand {
  enum class Kind { Wait, Move, Press, Release, Key, Shot, Quit };
  Kind kind = Kind::Wait;
  int x = 0;  // wait: ticks; move: x
  int y = 0;
  platform::MouseButton button = platform::MouseButton::Left;
  platform::Key key;
  std::string file;  // shot
};

// A script line the language does not know, or (line 0) a file that is not a
// script at all.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line) {}
  explicit ScriptError(const std::string& reason) : std::runtime_error(reason), line_(0) {}
  int Line() const { return line_; }

 private:
  int line_;
};

inline constexpr size_t kMaxScriptBytes = 16 << 20;

// The text of a script file (an input script or a console script). A file
// that cannot be read, a folder, a file larger than kMaxScriptBytes and one
// holding NUL bytes are refused with a ScriptError; reading stops as soon as
// that is clear, so an endless device costs no more than the limit.
std::string ReadScriptFile(const std::filesystem::path& path);

// Parses one line (without its line end). Empty and comment lines give no
// command; "click" and "type" give several. Throws ScriptError for a line the
// language does not know.
std::vector<ScriptCommand> ParseScriptLine(const std::string& line, int lineNumber);
std::vector<ScriptCommand> ParseScript(const std::string& text);
std::vector<ScriptCommand> LoadScriptFile(const std::filesystem::path& path);

// Plays commands into a machine, one per poll.
class ScriptPlayer {
 public:
  ScriptPlayer(platform::Machine& machine, std::filesystem::path shotsFolder);

  void Append(const std::vector<ScriptCommand>& commands);
  // When set, the poll after the last command ends the run with status 0.
  void EndWhenDone(bool end) { endWhenDone_ = end; }
  bool Idle() const { return pending_.empty() && !waiting_; }
  size_t Pending() const { return pending_.size(); }

  // Runs from the machine's poll hook.
  void OnPoll();
  // Writes a screenshot of the visible page now.
  void Shot(const std::string& file);

 private:
  void Execute(const ScriptCommand& command);

  platform::Machine& machine_;
  std::filesystem::path shotsFolder_;
  std::deque<ScriptCommand> pending_;
  bool waiting_ = false;
  double waitUntil_ = 0;
  bool endWhenDone_ = false;
};

}  // namespace rarido::host
