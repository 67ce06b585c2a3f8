/*
 * Runs console scripts on a test machine and compares what they print, the screenshot files they
 * leave or the exact text of the ScriptError they end with. Whole scripts go through RunScript,
 * which matches repeat blocks and numbers the lines itself, while single lines go through RunLine
 * with a number given by the caller. Input commands such as key, type and queue only fill a queue,
 * which is used up while a later procedure waits or polls. A fresh fixture for each script keeps
 * variables, screen and queue from carrying over.
 */
#include "frontends/rarido/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

// A function, so that the options can be built inside the fixture's member initialiser; the
// settings other than the folder keep their defaults.
SessionOptions ShotsIn(const std::filesystem::path& folder) {
  SessionOptions options;
  options.shots = folder;
  return options;
}

// The order of the members matters: they are initialised from top to bottom and each is built from
// ones above it. They are destroyed in reverse, so the console goes before the session, stream,
// library and machine it was given. Screenshots land in the root of the temporary drive, where the
// tests look for them.
struct ConsoleFixture {
  testing_support::TestMachine test;
  rarido::Library library{*test.machine};
  std::ostringstream out;
  SessionHost headless;
  Session session{*test.machine, ShotsIn(test.drive.Root()), headless};
  ProcedureConsole console{library, out, session};
};

TEST(ProcedureConsole, CallsProceduresAndKeepsResultsInVariables) {
  ConsoleFixture f;
  // The filled box covers 0 to 9 both ways, so (5,5) reads 4 and (12,5) reads the background 0.
  // $unset is never assigned and prints as 0. Arguments may be parted by commas or by blanks
  // alone.
  f.console.RunScript(
      "SetGraphicsMode 19\n"
      "DrawLine 0, 0, 9, 9, 4, \"BF\"\n"
      "GetPixel 5 5 $c\n"
      "GetPixel 12 5 $outside\n"
      "print \"colour\" $c $outside $unset\n");
  EXPECT_EQ(f.out.str(), "colour 4 0 0\n");
}

TEST(ProcedureConsole, PrintHexAndLetFormatValues) {
  ConsoleFixture f;
  // After C++ has taken its own escapes, the script's string is A, \x42, \" and \\, four
  // characters whose codes are 41 42 22 5C. A number comes out of hex as four digits, 255 as 00FF,
  // and the empty string as nothing, which leaves the blank at the end of the line.
  f.console.RunScript(
      "let $s = \"A\\x42\\\"\\\\\"\n"
      "let $n = &HFFFF\n"
      "print $s $n -3\n"
      "hex $s 255 \"\"\n");
  EXPECT_EQ(f.out.str(), "AB\"\\ 65535 -3\n4142225C 00FF \n");
}

TEST(ProcedureConsole, NumbersAtTheEndsOfTheRangeAndCodePage437Text) {
  ConsoleFixture f;
  f.console.RunScript("print -32768 65535 &HFFFF \"gr\\x81n\"\n");
  // Character 81h is ü in code page 437 and leaves the console as UTF-8, the two bytes C3 BC.
  // &HFFFF prints as 65535, not as -1.
  EXPECT_EQ(f.out.str(), "-32768 65535 65535 gr\xC3\xBCn\n");
}

TEST(ProcedureConsole, ShotsTakeTheFileNameBareOrQuoted) {
  // A queued shot is taken only while something waits, hence the WaitKey 100 after it; the direct
  // form needs none.
  const struct {
    const char* script;
    const char* file;
  } cases[] = {
      {"shot bare.png\n", "bare.png"},
      {"shot \"with blank.png\"\n", "with blank.png"},
      {"let $n = \"variable.png\"\nshot $n\n", "variable.png"},
      {"queue shot queued.png\nWaitKey 100\n", "queued.png"},
      {"queue shot \"queued quoted.png\"\nWaitKey 100\n", "queued quoted.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ConsoleFixture f;
    f.console.RunScript(std::string("SetGraphicsMode 19\n") + c.script);
    EXPECT_TRUE(f.test.drive.Exists(c.file));
    // Catches a name that was saved with its quotes still on.
    EXPECT_FALSE(f.test.drive.Exists(std::string("\"") + c.file + "\""));
  }
}

// until is tested where it stands in the body, not at the end of a pass. In the $s case the first
// pass prints x and goes on to set y; the second prints y, finds the condition true and leaves,
// though one pass remains. An unset $v equals 0, so the inner repeat 5 stops in its first pass,
// before "never".
TEST(ProcedureConsole, RepeatRunsItsLinesAndUntilEndsTheInnermost) {
  const struct {
    const char* script;
    const char* printed;
  } cases[] = {
      {"repeat 3\nprint \"a\"\nend\n", "a\na\na\n"},
      {"repeat 0\nprint \"a\"\nend\nprint \"b\"\n", "b\n"},
      {"repeat 2\nrepeat 2\nprint \"i\"\nend\nprint \"o\"\nend\n", "i\ni\no\ni\ni\no\n"},
      // until stops the innermost repeat only, at once.
      {"repeat 2\nrepeat 5\nprint \"i\"\nuntil $v == 0\nprint \"never\"\nend\nprint \"o\"\nend\n",
       "i\no\ni\no\n"},
      {"let $s = \"x\"\nrepeat 3\nprint $s\nuntil $s != \"x\"\nlet $s = \"y\"\nend\n", "x\ny\n"},
      // until sees what the loop body changed.
      {"SetGraphicsMode 19\nrepeat 9\nGetPixel 1 1 $c\nprint $c\nuntil $c == 4\nPutPixel 1 1 4\nend\n",
       "0\n4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ConsoleFixture f;
    f.console.RunScript(c.script);
    EXPECT_EQ(f.out.str(), c.printed);
  }
}

// The line must bring its own newline, as each copy is to count as one line of the script.
std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

TEST(ProcedureConsole, MalformedBlocksNameTheirLine) {
  const struct {
    std::string script;
    const char* error;
  } cases[] = {
      {"print 1\nend\n", "line 2: end without repeat"},
      {"repeat 2\nrepeat 2\nend\n", "line 1: repeat without end"},
      {"until $v == 1\n", "line 1: until outside a repeat"},
      {"repeat -1\nend\n", "line 1: usage: repeat N (N a whole number of 0 or more) ... end"},
      {"repeat \"x\"\nend\n", "line 1: usage: repeat N (N a whole number of 0 or more) ... end"},
      {"repeat 1\nuntil $v = 1\nend\n", "line 2: usage: until $v == VALUE or until $v != VALUE"},
      {"repeat 1\nuntil $v == \"a\"\nend\n", "line 2: until compares a string with a number"},
      // Nothing runs when the blocks do not match.
      {"print 1\nrepeat 1\n", "line 2: repeat without end"},
      // Nesting past the limit is refused at the line that passes it, before
      // the rest is read and whether or not the block would run.
      {Repeated("repeat 1\n", 257), "line 257: repeat blocks nest deeper than 256"},
      {"repeat 0\n" + Repeated("repeat 1\n", 256) + Repeated("end\n", 257),
       "line 257: repeat blocks nest deeper than 256"},
      {Repeated("repeat 1\n", 256) + "print 1\n" + Repeated("end\n", 256) + "end\n",
       "line 514: end without repeat"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters, since the nested scripts run to thousands.
    SCOPED_TRACE(c.script.substr(0, 40));
    ConsoleFixture f;
    try {
      f.console.RunScript(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    // Holds for the scripts that start with a print as well: the blocks are matched before the
    // first line runs.
    EXPECT_EQ(f.out.str(), "");
  }
}

// WaitKey 0 has no time-out, so with an empty queue it could never return. A polling loop comes to
// the same thing although its calls return at once; it has to be stopped long before its 65535
// passes are over, and the error names the procedure that polls.
TEST(ProcedureConsole, AWaitForInputWithNothingQueuedEndsTheRun) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"WaitKey 0\n", "line 2: WaitKey waits for input and nothing is queued"},
      {"MsgBox \"T\" \"Text\" 4 $a\n", "line 2: MsgBox waits for input and nothing is queued"},
      {"TextEntry 10 10 $t 0\n", "line 2: TextEntry waits for input and nothing is queued"},
      // The queue runs dry after its key: the second wait has nothing.
      {"key a\nWaitKey 0\nWaitKey 0\n", "line 4: WaitKey waits for input and nothing is queued"},
      // A poll loop of calls that each return at once.
      {"MouseCommand \"ON\" $a $b $c\nrepeat 65535\nCtrlCommand \"CTRL\" $n $e $x $y\nuntil $e == 4\nend\n",
       "line 4: CtrlCommand waits for input and nothing is queued"},
      {"repeat 65535\nBlinkTimer \"CTRL\" 300 $b\nuntil $b == 2\nend\n",
       "line 3: BlinkTimer waits for input and nothing is queued"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ConsoleFixture f;
    try {
      f.console.RunScript(std::string("SetGraphicsMode &H101\n") + c.script);
      ADD_FAILURE() << "ran to its end";
    } catch (const ScriptError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(ProcedureConsole, WaitsThatEndByThemselvesOrOnAPendingWaitRunOn) {
  // Each script takes longer than 10 s of machine time but is sure to go on. The queued wait
  // counts timer ticks, about 18.2 a second, so 364 of them make 20 s; 200 passes of 100 ms make
  // 20 s too.
  const char* const scripts[] = {
      // A time-out longer than the 10 s allowed for a wait for input.
      "WaitKey 15000\n",
      // 20 s of queued wait, then the key.
      "queue wait 364\nkey Enter\nWaitKey 0\n",
      // A plain repeat without until ends by its count.
      "repeat 200\nWaitKey 100\nend\n",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    ConsoleFixture f;
    f.console.RunScript(std::string("SetGraphicsMode &H101\n") + script + "print \"done\"\n");
    EXPECT_EQ(f.out.str(), "done\n");
  }
}

TEST(ProcedureConsole, QueuedCommandsLeftAtTheEndAreCounted) {
  const struct {
    const char* script;
    const char* warning;  // "" for none
  } cases[] = {
      {"key a\nWaitKey 0\n", ""},
      {"key a\nWaitKey 0\nkey b\nclick 5 5\n",
       "warning: 6 queued input commands from line 3 on were never used"},
      {"queue shot x.png\n", "warning: 1 queued input command from line 1 on was never used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ConsoleFixture f;
    f.console.RunScript(c.script);
    EXPECT_EQ(f.console.UnusedQueueWarning().value_or(""), c.warning);
  }
}

TEST(ProcedureConsole, MalformedLinesNameTheLineAndTheReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // The range joins the signed and the unsigned 16-bit numbers, so 65536, &H10000 and -32769 are
  // each one step outside it. The message quotes the number as it was written, hexadecimal
  // included.
  const Case cases[] = {
      {"DrawLine 1 2", "DrawLine takes 6 arguments, not 2"},
      {"NoSuchProcedure", "unknown procedure \"NoSuchProcedure\""},
      {"print \"open", "a string is not closed with \""},
      {"print 12x", "\"12x\" is not a number, string or variable"},
      {"LoadBitmapFont 8", "a number was given where a string is needed"},
      {"let $v 3", "usage: let $name = VALUE"},
      {"print \"\\q\"", "unknown escape \\q (use \\\", \\\\ or \\xNN)"},
      {"hex 99999999999", "99999999999 is outside the console's numbers, -32768 to 65535"},
      {"print 65536", "65536 is outside the console's numbers, -32768 to 65535"},
      {"let $v = -32769", "-32769 is outside the console's numbers, -32768 to 65535"},
      {"PutPixel &H10000 0 0", "&H10000 is outside the console's numbers, -32768 to 65535"},
      {"shot", "usage: shot FILE.png"},
      {"shot a b.png", "usage: shot FILE.png (a name with blanks goes in double quotes)"},
      {"queue shot \"\"", "usage: shot FILE.png"},
      {"until $v == 1", "until belongs in a script run as a whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ConsoleFixture f;
    try {
      // The 3 is just the number handed in, and it must come back in the message. A line run this
      // way has no block around it, which is why until is refused here.
      f.console.RunLine(c.line, 3);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("line 3: ") + c.reason);
    }
  }
}

TEST(ProcedureConsole, QueuedKeysReachAProcedureThatPolls) {
  ConsoleFixture f;
  // The wait, the letters and Enter are all queued before TextEntry starts and reach it as it
  // polls. Enter ends the entry, and the text comes back through $text.
  f.console.RunScript(
      "SetGraphicsMode &H101\n"
      "queue wait 2\n"
      "type hi\n"
      "key Enter\n"
      "TextEntry 10 10 $text 0\n"
      "print $text\n");
  EXPECT_EQ(f.out.str(), "hi\n");
}

}  // namespace
}  // namespace rarido::host
