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
// Arguments are separated by blanks or commas. Besides the procedures:
//   let $v = VALUE     print ARG...     hex ARG...     shot FILE.png
//   queue shot FILE.png, and every input-script command, queued for the polls
//   that follow.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "frontends/host/input_script.h"
#include "library/library.h"

namespace frontends {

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
  ProcedureConsole(rarido::Library& library, std::ostream& out, std::filesystem::path shotsFolder);

  // Runs every line; a malformed line throws ScriptError with its number.
  // A program end inside a procedure propagates as ProgramEnd.
  void RunScript(const std::string& text);
  void RunLine(const std::string& line, int lineNumber);

  const ConsoleValue* Variable(const std::string& name) const;

 private:
  struct Argument {
    ConsoleValue value;
    std::string variable;  // name when the argument is a variable
    bool unset = false;    // a variable that holds nothing yet: 0 or ""
  };
  std::vector<Argument> ParseArguments(const std::string& text) const;
  void CallProcedure(const std::string& name, std::vector<Argument>& arguments);
  std::string Format(const ConsoleValue& value, bool asHex) const;

  rarido::Library& library_;
  std::ostream& out_;
  ScriptPlayer player_;
  std::map<std::string, ConsoleValue> variables_;
};

}  // namespace frontends
