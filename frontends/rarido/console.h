#pragma once
// The procedure console of rarido: runs library procedures line by line.
//
//   SetGraphicsMode &H101
//   DrawLine 10, 10, 200, 100, 15, "BF"
//   GetPixel 20 20 $colour
//   print "colour" $colour
//
// A line names one library procedure and gives its arguments: integers in
// decimal or &H hex, strings in double quotes with \", \\ and \xNN escapes,
// and variables $name, passed by reference (an unset variable is 0 or "").
// Arguments are separated by blanks or commas; numbers lie in -32768..65535.
// Besides the procedures:
//   let $v = VALUE     print ARG...     hex ARG...     shot FILE.png
//   repeat N ... end   until $v == VALUE    until $v != VALUE
//   queue shot FILE.png, and every input-script command, queued for the polls
//   that follow (mask and unmask take effect once what is queued before them
//   has).
// A procedure that polls for input with nothing queued and no wait pending,
// or a repeat block with an until that keeps calling such procedures, ends
// the run after 10 s of virtual time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontends/host/input_script.h"
#include "frontends/host/session.h"
#include "library/library.h"

namespace rarido::host {

// A console value: an integer, a string of bytes or a real.
using ConsoleValue = std::variant<long, std::string, double>;

// An integer in decimal or &H hex, as console arguments and rarido's --mode
// give it; nothing when the whole word is not one.
std::optional<long> ParseConsoleInteger(const std::string& word);

class ConsoleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProcedureConsole {
 public:
  // Queues input on the session's script and is watched by its stalled-input
  // watch; the session's machine is the library's.
  ProcedureConsole(rarido::Library& library, std::ostream& out, Session& session);

  // Runs every line; a malformed line throws ScriptError with its number.
  // A program end inside a procedure propagates as ProgramEnd.
  void RunScript(const std::string& text);
  void RunLine(const std::string& line, int lineNumber);

  const ConsoleValue* Variable(const std::string& name) const;
  // The warning for queued input commands no poll took, if there are any.
  std::optional<std::string> UnusedQueueWarning() const;

 private:
  struct Argument {
    ConsoleValue value;
    std::string variable;  // name when the argument is a variable
    bool unset = false;    // a variable that holds nothing yet: 0 or ""
  };
  struct Line {
    std::string_view text;  // in the script's text
    int number;
    size_t end = 0;         // of a repeat: the index of its end
    bool pollLoop = false;  // of a repeat: an until of its own waits for input
  };
  // Runs lines [first, last); true when an until ended the innermost repeat.
  bool RunLines(const std::vector<Line>& lines, size_t first, size_t last, int depth);
  bool UntilHolds(const std::string& condition) const;
  std::vector<Argument> ParseArguments(const std::string& text) const;
  // A shot's file name: a bare word or a string; refused with the line when
  // it is not a file name in the shots folder.
  std::string ParseShotName(const std::string& text, int lineNumber) const;
  void Queue(const std::vector<ScriptCommand>& commands);
  void CallProcedure(const std::string& name, std::vector<Argument>& arguments);
  std::string Format(const ConsoleValue& value, bool asHex) const;

  rarido::Library& library_;
  std::ostream& out_;
  Session& session_;
  ScriptPlayer& player_;
  std::map<std::string, ConsoleValue> variables_;
  // The wait for input with nothing queued: whether the running procedure
  // is watched, and how many repeat blocks with an until of their own (poll
  // loops) are running.
  bool watchForStarvation_ = false;
  int pollLoops_ = 0;
};

}  // namespace rarido::host
