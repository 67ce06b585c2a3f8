/*
 * Runs a line language in which a script calls the library's procedures by name, keeps their
 * results in variables and queues the input they will read. RunScript pairs the repeat blocks
 * first, then RunLines walks the lines, calling itself for a block's body and RunLine for plain
 * lines. CallProcedure copies parsed arguments into slots, makes the call through a table and
 * copies reference results back to variables. Queued input goes to the session's script player,
 * which plays it while a procedure polls, so it must be queued before the call that reads it.
 */
#include "frontends/rarido/console.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>

#include "frontends/host/machine_options.h"
#include "library/device/device.h"
#include "library/forms/forms.h"
#include "library/images/images.h"
#include "library/mouse/mouse.h"
#include "library/text/text.h"

namespace rarido::host {

namespace {

// The Ref kinds are read like plain values before a call and are also written back to the
// argument's variable after it.
enum class Param { Int, IntRef, Str, StrRef, RealRef };

// The arguments of one call, by position.
struct Slots {
  // An argument keeps its position in whichever array fits its type: the string of DrawLine, its
  // sixth argument, is s[5], while i[5] stays 0 and is not used. Eight places limit a procedure to
  // eight parameters.
  std::array<int16_t, 8> i{};
  std::array<std::string, 8> s;
  std::array<double, 8> d{};
};

// A table entry: the parameter kinds, which decide how CallProcedure fills and reads back the
// slots, and the call that takes its arguments from them.
struct Procedure {
  std::vector<Param> params;
  std::function<void(rarido::Library&, Slots&)> call;
};

using P = Param;
using L = rarido::Library;

// The table is built at the first call and shared from then on. A new entry must keep its
// parameter list and its lambda in step: the kind at position k decides which array is filled at
// k, and the lambda has to read that same array and index, or it gets the slot's starting value.
const std::map<std::string, Procedure>& Procedures() {
  static const std::map<std::string, Procedure> table = {
      // Modes, pages, clipping.
      {"SetGraphicsMode", {{P::Int}, [](L& l, Slots& a) { rarido::SetGraphicsMode(l, a.i[0]); }}},
      {"SetClipWindow",
       {{P::Int, P::Int, P::Int, P::Int},
        [](L& l, Slots& a) { rarido::SetClipWindow(l, a.i[0], a.i[1], a.i[2], a.i[3]); }}},
      {"SetVisualPage", {{P::Int}, [](L& l, Slots& a) { rarido::SetVisualPage(l, a.i[0]); }}},
      {"SetActivePage", {{P::Int}, [](L& l, Slots& a) { rarido::SetActivePage(l, a.i[0]); }}},
      // Pixels, lines, palette, switches.
      {"PutPixel",
       {{P::Int, P::Int, P::Int}, [](L& l, Slots& a) { rarido::PutPixel(l, a.i[0], a.i[1], a.i[2]); }}},
      {"GetPixel",
       {{P::Int, P::Int, P::IntRef}, [](L& l, Slots& a) { rarido::GetPixel(l, a.i[0], a.i[1], a.i[2]); }}},
      {"DrawLine",
       {{P::Int, P::Int, P::Int, P::Int, P::Int, P::Str},
        [](L& l, Slots& a) { rarido::DrawLine(l, a.i[0], a.i[1], a.i[2], a.i[3], a.i[4], a.s[5]); }}},
      {"GetPaletteEntry",
       {{P::Int, P::IntRef, P::IntRef, P::IntRef},
        [](L& l, Slots& a) { rarido::GetPaletteEntry(l, a.i[0], a.i[1], a.i[2], a.i[3]); }}},
      {"RgbToColour15",
       {{P::Int, P::Int, P::Int, P::IntRef},
        [](L& l, Slots& a) { rarido::RgbToColour15(l, a.i[0], a.i[1], a.i[2], a.i[3]); }}},
      {"RgbToColour16",
       {{P::Int, P::Int, P::Int, P::IntRef},
        [](L& l, Slots& a) { rarido::RgbToColour16(l, a.i[0], a.i[1], a.i[2], a.i[3]); }}},
      {"PaletteToColour15",
       {{P::Int, P::IntRef}, [](L& l, Slots& a) { rarido::PaletteToColour15(l, a.i[0], a.i[1]); }}},
      {"PaletteToColour16",
       {{P::Int, P::IntRef}, [](L& l, Slots& a) { rarido::PaletteToColour16(l, a.i[0], a.i[1]); }}},
      {"SetTransparency",
       {{P::Str, P::Int}, [](L& l, Slots& a) { rarido::SetTransparency(l, a.s[0], a.i[1]); }}},
      {"SetLineStyle", {{P::Str, P::Int}, [](L& l, Slots& a) { rarido::SetLineStyle(l, a.s[0], a.i[1]); }}},
      {"HexToBytes", {{P::Str, P::StrRef}, [](L&, Slots& a) { rarido::HexToBytes(a.s[0], a.s[1]); }}},
      // Picture strings.
      {"CapturePicture",
       {{P::Int, P::Int, P::Int, P::Int, P::StrRef},
        [](L& l, Slots& a) { rarido::CapturePicture(l, a.i[0], a.i[1], a.i[2], a.i[3], a.s[4]); }}},
      {"DrawPicture",
       {{P::Int, P::Int, P::Str}, [](L& l, Slots& a) { rarido::DrawPicture(l, a.i[0], a.i[1], a.s[2]); }}},
      // Text and keys.
      {"LoadBitmapFont", {{P::Str}, [](L& l, Slots& a) { rarido::LoadBitmapFont(l, a.s[0]); }}},
      {"SetTextColours",
       {{P::Int, P::Int, P::Int}, [](L& l, Slots& a) { rarido::SetTextColours(l, a.i[0], a.i[1], a.i[2]); }}},
      {"DrawBitmapText",
       {{P::Int, P::Int, P::Str}, [](L& l, Slots& a) { rarido::DrawBitmapText(l, a.i[0], a.i[1], a.s[2]); }}},
      {"WaitKey", {{P::Int}, [](L& l, Slots& a) { rarido::WaitKey(l, a.i[0]); }}},
      {"BlinkTimer",
       {{P::Str, P::Int, P::IntRef}, [](L& l, Slots& a) { rarido::BlinkTimer(l, a.s[0], a.i[1], a.i[2]); }}},
      {"TextEntry",
       {{P::Int, P::Int, P::StrRef, P::Int},
        [](L& l, Slots& a) { rarido::TextEntry(l, a.i[0], a.i[1], a.s[2], a.i[3]); }}},
      // Mouse.
      {"MouseCommand",
       {{P::Str, P::IntRef, P::IntRef, P::IntRef},
        [](L& l, Slots& a) { rarido::MouseCommand(l, a.s[0], a.i[1], a.i[2], a.i[3]); }}},
      {"SetMouseCursor", {{P::Str}, [](L& l, Slots& a) { rarido::SetMouseCursor(l, a.s[0]); }}},
      // Picture files and palettes.
      {"LoadPicture",
       {{P::Int, P::Int, P::Str}, [](L& l, Slots& a) { rarido::LoadPicture(l, a.i[0], a.i[1], a.s[2]); }}},
      {"SavePicture",
       {{P::Int, P::Int, P::Int, P::Int, P::Str},
        [](L& l, Slots& a) { rarido::SavePicture(l, a.i[0], a.i[1], a.i[2], a.i[3], a.s[4]); }}},
      {"PictureInfo",
       {{P::Str, P::Str, P::StrRef, P::RealRef},
        [](L& l, Slots& a) { rarido::PictureInfo(l, a.s[0], a.s[1], a.s[2], a.d[3]); }}},
      {"LoadPaletteFile", {{P::Str}, [](L& l, Slots& a) { rarido::LoadPaletteFile(l, a.s[0]); }}},
      {"SavePaletteFile", {{P::Str}, [](L& l, Slots& a) { rarido::SavePaletteFile(l, a.s[0]); }}},
      // Controls, forms, message box.
      {"CtrlCommand",
       {{P::Str, P::StrRef, P::IntRef, P::IntRef, P::IntRef},
        [](L& l, Slots& a) { rarido::CtrlCommand(l, a.s[0], a.s[1], a.i[2], a.i[3], a.i[4]); }}},
      {"FormCommand",
       {{P::Str, P::StrRef, P::IntRef, P::IntRef, P::IntRef},
        [](L& l, Slots& a) { rarido::FormCommand(l, a.s[0], a.s[1], a.i[2], a.i[3], a.i[4]); }}},
      {"MsgBox",
       {{P::Str, P::Str, P::Int, P::StrRef},
        [](L& l, Slots& a) { rarido::MsgBox(l, a.s[0], a.s[1], a.i[2], a.s[3]); }}},
      {"SaveControl", {{P::Str, P::Str}, [](L& l, Slots& a) { rarido::SaveControl(l, a.s[0], a.s[1]); }}},
      {"LoadControl", {{P::Str}, [](L& l, Slots& a) { rarido::LoadControl(l, a.s[0]); }}},
  };
  return table;
}

// The range covers both readings of a 16-bit word, signed and unsigned, so a script may write the
// same word as -1, 65535 or &HFFFF.
constexpr long kSmallestNumber = -32768;
constexpr long kLargestNumber = 65535;
// RunLines calls itself once for each level of nesting, so this limit also bounds the depth of the
// C++ stack.
constexpr int kDeepestRepeat = 256;

// Thrown from the poll hook when a procedure waits for input that cannot come.
struct InputStarved {};

// These words are handed to the input script's own parser as whole lines. The word shot is left
// out because the console takes a shot at once unless the line begins with queue.
bool IsInputScriptCommand(const std::string& word) {
  static const char* const kVerbs[] = {"wait", "at",   "move", "press", "release", "click",
                                       "key",  "type", "quit", "mask",  "unmask"};
  for (const char* verb : kVerbs) {
    if (word == verb) return true;
  }
  return false;
}

int16_t ToInt16(const ConsoleValue& value) {
  if (const long* number = std::get_if<long>(&value)) return static_cast<int16_t>(*number);
  if (const double* real = std::get_if<double>(&value)) return static_cast<int16_t>(std::nearbyint(*real));
  throw ConsoleError("a string was given where a number is needed");
}

// Numbers are not turned into text on the way to a string parameter; the script has to quote them.
std::string ToText(const ConsoleValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  throw ConsoleError("a number was given where a string is needed");
}

double ToReal(const ConsoleValue& value) {
  if (const long* number = std::get_if<long>(&value)) return static_cast<double>(*number);
  if (const double* real = std::get_if<double>(&value)) return *real;
  throw ConsoleError("a string was given where a number is needed");
}

// The -1 for a character that is no hex digit lets the string parser test both digits of an escape
// before it uses them.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes decimal, or hex after &H: "&HFF" gives 255. A bare "&H" is too short to count as hex and
// then fails as decimal. The console's number range is not tested here; ParseArguments does that.
std::optional<long> ParseConsoleInteger(const std::string& word) {
  const bool hex = word.size() > 2 && word[0] == '&' && (word[1] == 'H' || word[1] == 'h');
  const std::string digits = hex ? word.substr(2) : word;
  size_t used = 0;
  long number = 0;
  try {
    number = std::stol(digits, &used, hex ? 16 : 10);
  } catch (const std::exception&) {
    // std::stol throws both for text without a number and for one too large for a long, and both
    // count as no integer.
    return std::nullopt;
  }
  // A number must fill the whole word: "12a" uses 2 of 3 characters and is refused.
  if (used == 0 || used != digits.size()) return std::nullopt;
  return number;
}

ProcedureConsole::ProcedureConsole(rarido::Library& library, std::ostream& out, Session& session)
    : library_(library), out_(out), session_(session), player_(session.Script()) {
  // The session calls this from its poll hook once the input watch has run out. The throw unwinds
  // the library procedure back to CallProcedure, which names it in the error; a plain return lets
  // the procedure go on polling. The handler holds a pointer to this console, so the console must
  // exist for as long as the session polls.
  session_.SetStallHandler([this] {
    if (watchForStarvation_) throw InputStarved{};
  });
}

std::optional<std::string> ProcedureConsole::UnusedQueueWarning() const {
  const size_t unused = player_.Pending();
  if (unused == 0) return std::nullopt;
  const int firstLine = player_.FirstPendingLine();
  return "warning: " + std::to_string(unused) + " queued input command" + (unused == 1 ? "" : "s") +
         " from line " + std::to_string(firstLine) + (unused == 1 ? " on was" : " on were") + " never used";
}

// Null means that the name was never set, which ParseArguments keeps apart from a variable that
// holds 0.
const ConsoleValue* ProcedureConsole::Variable(const std::string& name) const {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : &found->second;
}

namespace {

// The first word of a line and the rest after it.
std::pair<std::string, std::string> SplitWord(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  // A comma ends the first word as a blank does. The rest keeps its leading separator, which
  // ParseArguments skips.
  const size_t end = line.find_first_of(" \t,", start);
  if (end == std::string_view::npos) return {std::string(line.substr(start)), ""};
  return {std::string(line.substr(start, end - start)), std::string(line.substr(end))};
}

}  // namespace

// Unbalanced blocks are found before a single line runs, so a script with a missing end neither
// draws nor queues anything.
void ProcedureConsole::RunScript(const std::string& text) {
  std::vector<Line> lines;
  ForEachScriptLine(text, [&](std::string_view line, int lineNumber) {
    lines.push_back({line, lineNumber});
  });
  // Match every repeat with its end before anything runs; nesting past the
  // limit is refused at the line that passes it.
  std::vector<size_t> open;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string word = SplitWord(lines[k].text).first;
    if (word == "repeat") {
      // With 256 blocks open, the next repeat is the one refused.
      if (static_cast<int>(open.size()) == kDeepestRepeat) {
        throw ScriptError(lines[k].number,
                          "repeat blocks nest deeper than " + std::to_string(kDeepestRepeat));
      }
      open.push_back(k);
    }
    // An until marks just the innermost open repeat, so an outer block is no poll loop unless it
    // has an until of its own. One outside a block is passed over here and refused when RunLines
    // reaches it.
    if (word == "until" && !open.empty()) lines[open.back()].pollLoop = true;
    if (word == "end") {
      if (open.empty()) throw ScriptError(lines[k].number, "end without repeat");
      // The index of the end is kept with its repeat, so RunLines can find the body's limit and
      // jump past it without searching again.
      lines[open.back()].end = k;
      open.pop_back();
    }
  }
  // With several blocks left open, the innermost is the one reported.
  if (!open.empty()) throw ScriptError(lines[open.back()].number, "repeat without end");
  RunLines(lines, 0, lines.size(), 0);
}

// Runs the lines from first up to, but not including, last. True means that an until held and the
// nearest enclosing repeat must stop; false means that the lines ran out. Depth is 0 only outside
// a repeat.
bool ProcedureConsole::RunLines(const std::vector<Line>& lines, size_t first, size_t last, int depth) {
  for (size_t k = first; k < last; ++k) {
    const auto [word, rest] = SplitWord(lines[k].text);
    if (word == "until") {
      if (depth == 0) throw ScriptError(lines[k].number, "until outside a repeat");
      // The until and repeat lines do not pass through RunLine, so their errors get the line
      // number here.
      try {
        if (UntilHolds(rest)) return true;
      } catch (const ConsoleError& error) {
        throw ScriptError(lines[k].number, error.what());
      }
      continue;
    }
    if (word != "repeat") {
      RunLine(std::string(lines[k].text), lines[k].number);
      continue;
    }
    // The body runs to the matching end; an until of its own makes it a
    // poll loop, waiting for input across its calls.
    const size_t end = lines[k].end;
    const bool pollLoop = lines[k].pollLoop;
    long times = 0;
    try {
      // The count is read once, before the first pass, so changing its variable in the body does
      // not change the number of passes. A variable that was never set reads as 0 and skips the
      // body; a real is refused even when it is whole.
      const auto count = ParseArguments(rest);
      if (count.size() != 1 || !std::holds_alternative<long>(count[0].value) ||
          std::get<long>(count[0].value) < 0) {
        throw ConsoleError("usage: repeat N (N a whole number of 0 or more) ... end");
      }
      times = std::get<long>(count[0].value);
    } catch (const ConsoleError& error) {
      throw ScriptError(lines[k].number, error.what());
    }
    // While pollLoops_ is above 0, CallProcedure leaves the input watch running, so short waits
    // add up over the passes. If each call restarted it, a loop of brief polling calls could wait
    // forever for input that is not queued. Entering a poll loop inside another starts the watch
    // afresh.
    if (pollLoop) {
      ++pollLoops_;
      session_.RestartInputWatch();
    }
    try {
      for (long pass = 0; pass < times; ++pass) {
        // Only this loop ends when its until holds; the lines after its end still run, within an
        // outer block too.
        if (RunLines(lines, k + 1, end, depth + 1)) break;
      }
    } catch (...) {
      // The count must drop on an error as well, or later calls on this console would be treated
      // as if still inside the loop.
      if (pollLoop) --pollLoops_;
      throw;
    }
    if (pollLoop) --pollLoops_;
    // The for loop's own step then moves on to the line after the end.
    k = end;
  }
  return false;
}

bool ProcedureConsole::UntilHolds(const std::string& condition) const {
  const size_t equal = condition.find("==");
  const size_t unequal = condition.find("!=");
  // npos is the largest size_t, so the smaller position is the operator that is present, or the
  // first of the two. Both are two characters long: in " $b == 1" it is found at 4, the left side
  // is " $b " and the right side starts at 6.
  const size_t at = std::min(equal, unequal);
  if (at == std::string::npos) throw ConsoleError("usage: until $v == VALUE or until $v != VALUE");
  const auto left = ParseArguments(condition.substr(0, at));
  const auto right = ParseArguments(condition.substr(at + 2));
  if (left.size() != 1 || right.size() != 1) {
    throw ConsoleError("usage: until $v == VALUE or until $v != VALUE");
  }
  const ConsoleValue& a = left[0].value;
  const ConsoleValue& b = right[0].value;
  const bool aText = std::holds_alternative<std::string>(a);
  // A variable not yet set counts as the number 0 here, so a script must set it, or have a call
  // fill it, before comparing it with a string.
  if (aText != std::holds_alternative<std::string>(b)) {
    throw ConsoleError("until compares a string with a number");
  }
  // Whole numbers and reals are compared as doubles, so 2 equals a real of 2.0.
  const bool same = aText ? std::get<std::string>(a) == std::get<std::string>(b) : ToReal(a) == ToReal(b);
  return at == equal ? same : !same;
}

// Blanks, tabs, commas and carriage returns all separate arguments, and a run of them counts as
// one: "1,,2" gives two arguments, not an empty one between them. Variables are replaced by their
// current values, with the name kept so that a call can write back to it.
std::vector<ProcedureConsole::Argument> ProcedureConsole::ParseArguments(const std::string& text) const {
  std::vector<Argument> arguments;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      ++i;
      continue;
    }
    Argument argument;
    if (c == '"') {
      std::string value;
      // The index rests on the last character taken, and the loop's step moves past it; the
      // escapes below rely on this when they advance the index themselves.
      for (++i;; ++i) {
        if (i >= text.size()) throw ConsoleError("a string is not closed with \"");
        if (text[i] == '"') break;
        if (text[i] != '\\') {
          value += text[i];
          continue;
        }
        if (++i >= text.size()) throw ConsoleError("a string ends in a lone \\");
        if (text[i] == '"' || text[i] == '\\') {
          // Two hex digits give one byte, so a script can write picture data and code page 437
          // characters: \xB0 becomes 11 * 16 + 0 = 176. Exactly two digits are taken, and a third
          // is ordinary text.
          value += text[i];
        } else if (text[i] == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
          value += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
          i += 2;
        } else {
          throw ConsoleError(std::string("unknown escape \\") + text[i] + " (use \\\", \\\\ or \\xNN)");
        }
      }
      ++i;
      argument.value = value;
    } else {
      const size_t end = text.find_first_of(" \t,\r", i);
      const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end;
      if (word[0] == '$') {
        if (word.size() < 2) throw ConsoleError("a variable needs a name after $");
        argument.variable = word.substr(1);
        const ConsoleValue* value = Variable(argument.variable);
        // An unset variable is marked rather than refused, because a reference argument may name
        // one that the call is about to create, as $c in "GetPixel 10 10 $c".
        argument.unset = value == nullptr;
        argument.value = value ? *value : ConsoleValue{0L};
      } else {
        const std::optional<long> number = ParseConsoleInteger(word);
        if (!number) throw ConsoleError("\"" + word + "\" is not a number, string or variable");
        // Only numbers written in the text are tested here; a variable's value is taken as it
        // stands. &H10000 is 65536 and is refused.
        if (*number < kSmallestNumber || *number > kLargestNumber) {
          throw ConsoleError(word + " is outside the console's numbers, -32768 to 65535");
        }
        argument.value = *number;
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string ProcedureConsole::ParseShotName(const std::string& text, int lineNumber) const {
  const size_t start = text.find_first_not_of(" \t");
  const size_t end = text.find_last_not_of(" \t");
  // A bare name has to be taken before ParseArguments, which would refuse title.png as neither
  // number, string nor variable. An empty text falls through and ends in the usage error below.
  if (start != std::string::npos && text[start] != '"' && text[start] != '$') {
    // A bare name: one word.
    const std::string word = text.substr(start, end - start + 1);
    if (word.find_first_of(" \t") != std::string::npos) {
      throw ConsoleError("usage: shot FILE.png (a name with blanks goes in double quotes)");
    }
    CheckShotFileName(word, lineNumber);
    return word;
  }
  const auto arguments = ParseArguments(text);
  // A variable will do if it holds a string; one never set reads as the number 0 and is refused.
  if (arguments.size() != 1 || !std::holds_alternative<std::string>(arguments[0].value)) {
    throw ConsoleError("usage: shot FILE.png");
  }
  const std::string name = std::get<std::string>(arguments[0].value);
  if (name.empty()) throw ConsoleError("usage: shot FILE.png");
  CheckShotFileName(name, lineNumber);
  return name;
}

void ProcedureConsole::Queue(const std::vector<ScriptCommand>& commands) { player_.Append(commands); }

std::string ProcedureConsole::Format(const ConsoleValue& value, bool asHex) const {
  char buffer[32];
  if (const long* number = std::get_if<long>(&value)) {
    if (!asHex) return std::to_string(*number);
    // Only the low 16 bits are shown, so -1 and 65535 both print as FFFF.
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(*number) & 0xFFFF);
    return buffer;
  }
  if (const double* real = std::get_if<double>(&value)) {
    if (asHex) {
      std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(std::nearbyint(*real)) & 0xFFFF);
    } else {
      // Fifteen significant digits are as many as a double surely keeps, so 0.1 prints as 0.1
      // without the noise of its binary form.
      std::snprintf(buffer, sizeof buffer, "%.15g", *real);
    }
    return buffer;
  }
  const std::string& text = std::get<std::string>(value);
  if (!asHex) return text;
  std::string hex;
  // The bytes are read as unsigned: a signed char of 0xB0 would be widened to a negative int and
  // print as FFFFFFB0. "AB" gives 4142.
  for (unsigned char c : text) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    hex += buffer;
  }
  return hex;
}

void ProcedureConsole::CallProcedure(const std::string& name, std::vector<Argument>& arguments) {
  const auto found = Procedures().find(name);
  if (found == Procedures().end()) throw ConsoleError("unknown procedure \"" + name + "\"");
  const Procedure& procedure = found->second;
  // The exact count matters beyond the message: both loops below index the parameter kinds by the
  // argument's position.
  if (arguments.size() != procedure.params.size()) {
    throw ConsoleError(name + " takes " + std::to_string(procedure.params.size()) + " arguments, not " +
                       std::to_string(arguments.size()));
  }
  Slots slots;
  for (size_t k = 0; k < arguments.size(); ++k) {
    const ConsoleValue& value = arguments[k].value;
    // An unset variable carries the number 0, which ToText would refuse for a string parameter;
    // leaving the slot alone gives the starting value that fits the parameter's type.
    if (arguments[k].unset) continue;  // the slots start at 0 and ""
    switch (procedure.params[k]) {
      case Param::Int:
      case Param::IntRef:
        slots.i[k] = ToInt16(value);
        break;
      case Param::Str:
      case Param::StrRef:
        slots.s[k] = ToText(value);
        break;
      case Param::RealRef:
        slots.d[k] = ToReal(value);
        break;
    }
  }
  // A procedure that polls is watched for an empty queue, from its start or,
  // in a poll loop, from the loop's start; a WaitKey with a time-out ends by
  // itself.
  watchForStarvation_ = !(name == "WaitKey" && slots.i[0] != 0);
  if (pollLoops_ == 0) session_.RestartInputWatch();
  try {
    procedure.call(library_, slots);
  } catch (const InputStarved&) {
    watchForStarvation_ = false;
    // The copying back below is not reached, so the variables keep the values they had before the
    // call.
    throw ConsoleError(name + " waits for input and nothing is queued");
  }
  watchForStarvation_ = false;
  // A literal given for a reference parameter simply loses its result, and a variable given for a
  // plain one stays as it was. When one variable stands at two reference positions, the later one
  // wins.
  for (size_t k = 0; k < arguments.size(); ++k) {
    if (arguments[k].variable.empty()) continue;
    switch (procedure.params[k]) {
      case Param::IntRef:
        // Results come back signed: a word of 65535 is stored as -1, so an until has to compare it
        // with -1.
        variables_[arguments[k].variable] = static_cast<long>(slots.i[k]);
        break;
      case Param::StrRef:
        variables_[arguments[k].variable] = slots.s[k];
        break;
      case Param::RealRef:
        variables_[arguments[k].variable] = slots.d[k];
        break;
      default:
        break;
    }
  }
}

// Runs one line by its first word. The console's own words are tested before the procedure table,
// so a procedure with one of those names could not be reached.
void ProcedureConsole::RunLine(const std::string& rawLine, int lineNumber) {
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto [word, rest] = SplitWord(line);
  if (word.empty() || word[0] == '#') return;
  try {
    if (IsInputScriptCommand(word)) {
      // Nothing is pressed or moved yet: the command waits in the queue until a later procedure
      // polls.
      Queue(ParseScriptLine(line, lineNumber));
    } else if (word == "queue") {
      const auto [queued, queuedRest] = SplitWord(rest);
      // A queued shot is taken in its turn among the input, so it can show the screen in the
      // middle of a procedure that is waiting; a plain shot shows it between calls.
      if (queued == "shot") {
        ScriptCommand shot = ShotCommand(ParseShotName(queuedRest, lineNumber));
        shot.line = lineNumber;
        Queue({shot});
      } else {
        Queue(ParseScriptLine(rest, lineNumber));
      }
    } else if (word == "shot") {
      player_.Shot(ParseShotName(rest, lineNumber));
    } else if (word == "repeat" || word == "end" || word == "until") {
      // RunLine sees one line at a time, while a block needs the list of lines and the matched
      // ends that RunScript prepares.
      throw ConsoleError(word + " belongs in a script run as a whole");
    } else if (word == "let") {
      // The first equals sign divides the line, so later ones may stand in the value, as in let $a
      // = "x=y".
      const size_t equals = rest.find('=');
      if (equals == std::string::npos) throw ConsoleError("usage: let $name = VALUE");
      const auto target = ParseArguments(rest.substr(0, equals));
      const auto value = ParseArguments(rest.substr(equals + 1));
      if (target.size() != 1 || target[0].variable.empty() || value.size() != 1) {
        throw ConsoleError("usage: let $name = VALUE");
      }
      // Only the value is copied, not the unset mark: after let $a = $b with $b never set, $a
      // holds the number 0 and is refused for a string parameter.
      variables_[target[0].variable] = value[0].value;
    } else if (word == "print" || word == "hex") {
      std::string text;
      for (const Argument& argument : ParseArguments(rest)) {
        if (!text.empty()) text += ' ';
        text += Format(argument.value, word == "hex");
      }
      // The library's strings are code page 437 text.
      out_ << (word == "print" ? Cp437ToUtf8(text) : text) << '\n';
      out_.flush();
    } else {
      // The arguments are parsed before the name is looked up, so with an unknown procedure and a
      // bad argument the argument is what gets reported.
      auto arguments = ParseArguments(rest);
      CallProcedure(word, arguments);
    }
  } catch (const ConsoleError& error) {
    throw ScriptError(lineNumber, error.what());
  }
}

}  // namespace rarido::host
