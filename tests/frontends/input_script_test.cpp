#include "frontends/host/input_script.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

using Kind = ScriptCommand::Kind;

struct ParseCase {
  const char* line;
  std::vector<Kind> kinds;
};

TEST(InputScriptParse, LinesGiveTheirCommands) {
  const ParseCase cases[] = {
      {"", {}},
      {"   # a comment", {}},
      {"wait 5", {Kind::Wait}},
      {"move 10 20", {Kind::Move}},
      {"PRESS Left", {Kind::Press}},
      {"release middle", {Kind::Release}},
      {"click 3 4", {Kind::Move, Kind::Press, Kind::Wait, Kind::Release, Kind::Wait}},
      {"key F5", {Kind::Key}},
      {"type ab c", {Kind::Key, Kind::Key, Kind::Key, Kind::Key}},
      {"shot out.png", {Kind::Shot}},
      {"quit", {Kind::Quit}},
      {"wait 1\r", {Kind::Wait}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto commands = ParseScriptLine(c.line, 1);
    std::vector<Kind> kinds;
    for (const auto& command : commands) kinds.push_back(command.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(InputScriptParse, TypeKeepsEveryCharacterAfterOneBlank) {
  const auto commands = ParseScriptLine("type  Hi!", 1);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].key.character, ' ');
  EXPECT_EQ(commands[1].key.character, 'H');
  EXPECT_EQ(commands[3].key.character, '!');
}

TEST(InputScriptParse, MalformedLinesNameTheirLine) {
  const char* const bad[] = {"wait",      "wait x", "wait -1", "move 1",   "press thumb",
                             "key Hyper", "jump 3", "shot",    "quit now", "click 1 2 3"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    try {
      ParseScriptLine(line, 7);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.Line(), 7);
      EXPECT_EQ(std::string(error.what()).rfind("line 7: ", 0), 0u);
    }
  }
}

TEST(ScriptPlayer, OneCommandTakesEffectPerPoll) {
  testing_support::TestMachine test;
  platform::Machine& machine = *test.machine;
  ScriptPlayer player(machine, test.drive.Root());
  player.Append(ParseScript("move 30 40\npress left\nkey A\n"));
  player.OnPoll();
  EXPECT_EQ(machine.mouse().X(), 30);
  EXPECT_EQ(machine.mouse().Buttons(), 0);
  player.OnPoll();
  EXPECT_EQ(machine.mouse().Buttons(), 1);
  EXPECT_TRUE(machine.keyboard().BufferEmpty());
  player.OnPoll();
  EXPECT_EQ(machine.ReadKeyNoWait(), "A");
  EXPECT_TRUE(player.Idle());
}

TEST(ScriptPlayer, WaitHoldsLaterCommandsUntilTheTicksPassed) {
  testing_support::TestMachine test;
  platform::Machine& machine = *test.machine;
  ScriptPlayer player(machine, test.drive.Root());
  player.Append(ParseScript("wait 2\nkey B\n"));
  const uint32_t start = machine.ReadTicks();
  player.OnPoll();
  while (machine.keyboard().BufferEmpty()) {
    ASSERT_LT(machine.ReadTicks() - start, 10u) << "the wait never ended";
    player.OnPoll();
  }
  EXPECT_GE(machine.ReadTicks() - start, 2u);
}

TEST(ScriptPlayer, EndsTheRunAfterTheLastCommandOrAtQuit) {
  testing_support::TestMachine test;
  ScriptPlayer player(*test.machine, test.drive.Root());
  player.Append(ParseScript("key A\n"));
  player.EndWhenDone(true);
  player.OnPoll();
  try {
    player.OnPoll();
    FAIL() << "the run went on after the script";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.Status(), 0);
  }
  ScriptPlayer quitting(*test.machine, test.drive.Root());
  quitting.Append(ParseScript("quit\nkey B\n"));
  EXPECT_THROW(quitting.OnPoll(), platform::ProgramEnd);
}

}  // namespace
}  // namespace rarido::host
