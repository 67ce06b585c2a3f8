#pragma once
// Input scripts: one command a line, "#" starts a comment.
//   wait N                      the next command no earlier than N ticks after the previous one
//                               (or, for a command queued later, after it was queued)
//   at T [COMMAND]              the next command (or this one) no earlier than tick T of the run
//   move X Y                    the pointer moves to screen pixel (X, Y)
//   press|release left|right|middle
//   click X Y                   move, press left, wait 1, release, wait 1
//   key NAME                    Escape, Enter, Tab, Space, Backspace, F1-F12,
//                               Left, Right, Up, Down or one printable character
//   type TEXT                   the rest of the line (UTF-8), a key per character
//   shot FILE.png               a screenshot of the visible page, a file in the shots folder
//   mask X1 Y1 X2 Y2            leaves the rectangle (corners inclusive) out of
//                               the golden comparisons of the shots after it
//   unmask                      compares the whole picture again
//   quit                        ends the run with status 0
//
// A script is UTF-8 text (a byte-order mark at its start is skipped) of at
// most kMaxScriptBytes, lines of at most kMaxScriptLineBytes; times reach at
// most kMaxScriptTick. Reading takes time and memory in proportion to the
// script: a "type" or "click" line is one command until it is played.
//
// When a command takes effect: in order, one a poll, each at or after its
// tick. Pointer commands at the program's next mouse poll, keys at its next
// keyboard read, so a press and a move given in a row reach two polls and
// drag; one the program does not poll for within two ticks reaches the
// mouse driver or the keyboard buffer at any poll, as a real mouse or
// keyboard would, and the script goes on. Moves at the very start of a
// script place the pointer before the program runs. A shot waits until the
// program has settled after the input it was given last: at a poll of that
// kind (mouse or keyboard) at which the page is as it was at the previous
// one, or the kMaxSettlingPolls-th such poll; a program that stops polling
// that kind gets its shot at any poll two ticks after its last one. Before
// any input a shot is taken at the next poll. Quit and the end of the script
// take effect at the next poll. Masks are no input: they take effect at
// once, in order, and take no poll.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/host/picture_compare.h"
#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace rarido::host {

struct ScriptCommand {
  // Type and Click stand for several commands, given one by one as the
  // player reaches them. A Note is no input, only what the observer is told
  // about the session.
  enum class Kind : uint8_t {
    Wait,
    At,
    Move,
    Press,
    Release,
    Key,
    Shot,
    Quit,
    Mask,
    Unmask,
    Type,
    Click,
    Note
  };
  Kind kind = Kind::Wait;
  platform::MouseButton button = platform::MouseButton::Left;
  platform::Key key;
  int x = 0;  // wait: ticks; at: the tick; move, click: x; type: the characters already given
  int y = 0;
  int line = 0;      // the script line it was read from; 0 for what a host gives
  std::string file;  // shot: the file name; type: the code page 437 text; note: the text
  ShotMask mask;     // mask
};

// Commands as a host makes them from what the person does.
ScriptCommand KeyCommand(platform::Key key);
ScriptCommand MoveCommand(int x, int y);
ScriptCommand ButtonCommand(bool press, platform::MouseButton button);
ScriptCommand ShotCommand(std::string file);

// The command as a script line ("move 10 20", "key F6", "type ä").
std::string ScriptLine(const ScriptCommand& command);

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
// The longest line: room for a console string of 32767 bytes written as \xNN.
inline constexpr size_t kMaxScriptLineBytes = 256 << 10;
// The latest tick a script may name or reach: a week of the machine's clock.
inline constexpr uint32_t kMaxScriptTick = 7 * platform::kTicksPerDay;

// A shot's name is a file name in the shots folder ending in ".png": nothing
// with "/", "\", "..", a drive letter or a colon. Throws ScriptError with the
// line for any other.
void CheckShotFileName(const std::string& name, int lineNumber);

// The text of a script file (an input script or a console script). A file
// that cannot be read, a folder, a file larger than kMaxScriptBytes and one
// holding NUL bytes are refused with a ScriptError; reading stops as soon as
// that is clear, so an endless device costs no more than the limit.
std::string ReadScriptFile(const std::filesystem::path& path);

// Calls visit with each line of a script text (without its line end) and its
// number, after a byte-order mark at the start. Throws ScriptError for a line
// longer than kMaxScriptLineBytes, before visiting it.
void ForEachScriptLine(std::string_view text,
                       const std::function<void(std::string_view line, int lineNumber)>& visit);

// Parses one line (without its line end). Empty and comment lines give no
// command; "at T COMMAND" gives two. Throws ScriptError for a line the
// language does not know.
std::vector<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber);

using ScriptCommands = std::deque<ScriptCommand>;
// What a script says that it likely does not mean, such as an "at" earlier
// than the command before it ("line 4: warning: ...").
using ScriptWarnings = std::function<void(const std::string& warning)>;
// Parses a whole script. Besides the errors of its lines, a script whose
// times add up past kMaxScriptTick is refused at the line that passes it.
ScriptCommands ParseScript(std::string_view text, const ScriptWarnings& warn = nullptr);
ScriptCommands LoadScriptFile(const std::filesystem::path& path, const ScriptWarnings& warn = nullptr);

// The ticks of the machine's clock since a run began, without the BIOS
// count's wrap at midnight: a run of days counts on (to 2^32 - 1 ticks, seven
// years).
class RunClock {
 public:
  explicit RunClock(platform::Clock& clock) : clock_(clock), origin_(clock.ElapsedTicks()) {}
  uint32_t Ticks() const;

 private:
  platform::Clock& clock_;
  uint64_t origin_;
};

// Plays commands into a machine by the timing rule above. Scripts append
// their commands; a host appends what the person does as it happens
// (AppendLive), and is played by the same rule.
class ScriptPlayer {
 public:
  // Sees every command as it takes effect, with the tick; a shot with the
  // name it was written under.
  using Observer = std::function<void(const ScriptCommand& command, uint32_t tick)>;
  // Writes a shot of the visible page and gives the file name it used.
  using ShotWriter = std::function<std::string(const std::string& file)>;

  ScriptPlayer(platform::Machine& machine, const RunClock& clock, std::filesystem::path shotsFolder);

  void Append(const std::vector<ScriptCommand>& commands);
  void Append(ScriptCommands commands);
  // Takes the moves at the front now, before the program's first poll: the
  // pointer's place at the start of a run.
  void PlacePointerAtStart();
  // A live event: moves in a row keep only the last place, and a program
  // that takes no input (the text boot) does not collect it for later: past
  // kMaxWaitingLive waiting commands the oldest takes effect at once.
  void AppendLive(const ScriptCommand& command);
  // A character the person typed that code page 437 lacks, so no key
  // reaches the program: said on standard error the first time, and seen by
  // the observer as a Note every time.
  void Untypable(char32_t character);
  // Text the person typed (UTF-8), as the keys that give its characters;
  // a character code page 437 lacks is Untypable.
  void AppendLiveText(std::string_view text);
  // When set, the poll after the last command ends the run with status 0.
  void EndWhenDone(bool end) { endWhenDone_ = end; }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  // Replaces the default writer (a PNG of that name in the shots folder).
  void SetShotWriter(ShotWriter writer) { shotWriter_ = std::move(writer); }
  bool Idle() const;
  // The commands still to take effect (a type line's remaining keys, a
  // click's steps), and the script line of the first of them.
  size_t Pending() const;
  int FirstPendingLine() const { return pending_.empty() ? 0 : pending_.front().line; }
  // A command waits only for a poll of its kind, not for time to pass.
  bool CommandDue() const;
  // The masks in effect: those given since the last unmask.
  const std::vector<ShotMask>& Masks() const { return masks_; }

  // Runs from the machine's poll hook.
  void OnPoll(platform::PollKind kind);
  // Writes a screenshot of the visible page now; gives the name it used.
  std::string Shot(const std::string& file);
  // Ends the run now, seen by the observer as a quit (a window closed).
  [[noreturn]] void QuitNow();

  static constexpr size_t kMaxWaitingLive = 16;
  static constexpr int kMaxSettlingPolls = 50;
  static constexpr uint32_t kOverdueTicks = 2;

 private:
  // Takes the masks at the front, then puts the first of the commands a
  // Type or Click at the front stands for before it.
  void UnfoldFront();
  bool TakesEffectAt(const ScriptCommand& command, platform::PollKind kind, uint32_t tick);
  bool Settled(platform::PollKind kind, uint32_t tick);
  // Whether the input command at the front has waited kOverdueTicks for a
  // poll of its kind.
  bool Overdue(uint32_t tick);
  void Execute(const ScriptCommand& command, std::optional<platform::PollKind> kind);
  void TakeMasks();

  platform::Machine& machine_;
  const RunClock& clock_;
  std::filesystem::path shotsFolder_;
  std::deque<ScriptCommand> pending_;
  Observer observer_;
  ShotWriter shotWriter_;
  uint32_t earliest_ = 0;  // the tick before which the next command waits
  std::optional<platform::PollKind> lastInputPoll_;
  std::optional<uint32_t> dueSince_;  // the tick the front command became due
  // A shot that is due: the tick, the picture's version and the picture at
  // the last poll of the last input's kind, and how many such polls it has
  // waited.
  std::optional<uint32_t> settlingSince_;
  std::optional<uint64_t> settlingVersion_;
  std::optional<platform::Frame> settlingPicture_;
  int settlingPolls_ = 0;
  bool endWhenDone_ = false;
  std::set<char32_t> untypableSaid_;
  std::vector<ShotMask> masks_;
};

}  // namespace rarido::host
