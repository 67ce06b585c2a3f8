#include "frontends/rarido/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/test_machine.h"

namespace frontends {
namespace {

struct ConsoleFixture {
  testing_support::TestMachine test;
  rarido::Library library{*test.machine};
  std::ostringstream out;
  ProcedureConsole console{library, out, test.drive.Root()};
};

TEST(ProcedureConsole, CallsProceduresAndKeepsResultsInVariables) {
  ConsoleFixture f;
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
  f.console.RunScript(
      "let $s = \"A\\x42\\\"\\\\\"\n"
      "let $n = &HFFFF\n"
      "print $s $n -3\n"
      "hex $s 255 \"\"\n");
  EXPECT_EQ(f.out.str(), "AB\"\\ 65535 -3\n4142225C 00FF \n");
}

TEST(ProcedureConsole, MalformedLinesNameTheLineAndTheReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"DrawLine 1 2", "DrawLine takes 6 arguments, not 2"},
      {"NoSuchProcedure", "unknown procedure \"NoSuchProcedure\""},
      {"print \"open", "a string is not closed with \""},
      {"print 12x", "\"12x\" is not a number, string or variable"},
      {"LoadBitmapFont 8", "a number was given where a string is needed"},
      {"let $v 3", "usage: let $name = VALUE"},
      {"print \"\\q\"", "unknown escape \\q (use \\\", \\\\ or \\xNN)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ConsoleFixture f;
    try {
      f.console.RunLine(c.line, 3);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("line 3: ") + c.reason);
    }
  }
}

TEST(ProcedureConsole, QueuedKeysReachAProcedureThatPolls) {
  ConsoleFixture f;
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
}  // namespace frontends
