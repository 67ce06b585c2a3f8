/*
 * Tests the script parser, the player that carries out its commands at the program's polls, and
 * live input given to the same player. The parser tests turn lines into commands and back into
 * text. The player tests work through Played, which passes a poll to the test machine and then to
 * the player, and logs a command with the number of the poll at which it took effect. Tests about
 * time set an observer that notes clock ticks instead. Live input skips the parser: commands are
 * built by hand, queued with AppendLive and checked by what the mouse driver shows after a poll,
 * or by what a recording holds.
 */
#include "frontends/host/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontends/host/host_keys.h"
#include "frontends/host/session_recorder.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

using Kind = ScriptCommand::Kind;
using platform::PollKind;

// An empty list of kinds means that the line is accepted and gives no command, which is different
// from a line that throws.
struct ParseCase {
  const char* line;
  std::vector<Kind> kinds;
};

TEST(InputScriptParse, LinesGiveTheirCommands) {
  // Some rows fix less obvious rules: words are read in either case, a carriage return at the end
  // is dropped, "type" without text gives nothing, and a chain of at collapses into one At
  // command. A text to type stays one command here; the player splits it into keys.
  const ParseCase cases[] = {
      {"", {}},
      {"   # a comment", {}},
      {"wait 5", {Kind::Wait}},
      {"at 120", {Kind::At}},
      {"at 120 key F6", {Kind::At, Kind::Key}},
      {"AT 7   click 3 4", {Kind::At, Kind::Click}},
      {"at 7 at 9 at 3 key a", {Kind::At, Kind::Key}},
      {"move 10 20", {Kind::Move}},
      {"PRESS Left", {Kind::Press}},
      {"release middle", {Kind::Release}},
      {"click 3 4", {Kind::Click}},
      {"key F5", {Kind::Key}},
      {"type ab c", {Kind::Type}},
      {"type", {}},
      {"shot out.png", {Kind::Shot}},
      {"quit", {Kind::Quit}},
      {"mask 0 0 10 10", {Kind::Mask}},
      {"unmask", {Kind::Unmask}},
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
  ASSERT_EQ(commands.size(), 1u);
  // The first blank ends the command word and the second belongs to the text. A Type command keeps
  // its text in the field file.
  EXPECT_EQ(commands[0].file, " Hi!");
}

TEST(InputScriptParse, TypedUtf8GivesTheCodePage437Bytes) {
  const auto commands = ParseScriptLine("type zäöüÄÖÜßé", 1);
  ASSERT_EQ(commands.size(), 1u);
  // Apart from the z, the characters take two bytes each in UTF-8 and one in code page 437, so 17
  // bytes come in and 9 go out.
  EXPECT_EQ(commands[0].file, "z\x84\x94\x81\x8E\x99\x9A\xE1\x82");
}

TEST(InputScriptParse, MalformedLinesNameTheirLine) {
  // Besides wrong words and counts, the list holds masks whose second corner lies before the
  // first, as in 5 5 4 9 where x runs from 5 to 4, characters without a code page 437 form, and
  // bytes that are not valid UTF-8, such as a lone 0x84.
  const char* const bad[] = {"wait",         "wait x",        "wait -1",    "move 1",       "press thumb",
                             "key Hyper",    "jump 3",        "shot",       "quit now",     "click 1 2 3",
                             "at",           "at x",          "at -4",      "at 5 jump",    "type 5 €",
                             "type \x01",    "type \xff\xfe", "mask 1 2 3", "mask 5 5 4 9", "mask 0 5 9 4",
                             "mask a 0 1 1", "unmask 1",      "key \x7f",   "key \x01",     "key \x84"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    try {
      // The 7 is passed in and is not the line's place in the list, so an error that reports a
      // fixed number would show up.
      ParseScriptLine(line, 7);
      // Records the failure without leaving the loop, so the remaining lines are tried too.
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.Line(), 7);
      EXPECT_EQ(std::string(error.what()).rfind("line 7: ", 0), 0u);
    }
  }
}

TEST(InputScriptParse, EveryCommandReadsBackFromItsLine) {
  // The lines are given in the spelling that ScriptLine writes, since the texts must match
  // exactly. The log in Played and the recorded keys further down are compared in this form.
  for (const char* line : {"wait 3", "at 12", "move 5 6", "press right", "release middle", "key F6",
                           "key Escape", "key Space", "key F12", "key Delete", "key a", "key #", "type ä",
                           "type ß", "shot a.png", "quit", "mask 1 2 30 40", "unmask"}) {
    SCOPED_TRACE(line);
    const auto commands = ParseScriptLine(line, 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(ScriptLine(commands[0]), line);
  }
}

// A player on a test machine, and the polls at which its commands took effect.
struct Played {
  testing_support::TestMachine test;
  // Members are built in the order of declaration: the clock needs the machine, and the player
  // needs both. Keep them in this order.
  RunClock clock{test.machine->clock()};
  ScriptPlayer player{*test.machine, clock, test.drive.Root()};
  std::vector<std::pair<std::string, int>> seen;  // line, poll number
  int poll = 0;

  explicit Played(const std::string& script) {
    player.Append(ParseScript(script));
    // The observer holds a pointer to this object, so a Played must not be copied or moved after
    // construction.
    player.SetObserver(
        [this](const ScriptCommand& command, uint32_t) { seen.emplace_back(ScriptLine(command), poll); });
  }
  // The number goes up after the player has had the poll, so the first poll is 0. If the player
  // ends the run by throwing, the count stays at that poll. Loops that poll until a tick is
  // reached rely on polls moving the clock.
  void Poll(PollKind kind) {
    test.machine->NotifyPoll(kind);
    player.OnPoll(kind);
    ++poll;
  }
  // The desktop loop's polls: the mouse, then the keyboard.
  void Loop(int passes) {
    for (int i = 0; i < passes; ++i) {
      Poll(PollKind::Mouse);
      Poll(PollKind::Keyboard);
    }
  }
};

TEST(ScriptPlayer, PointerCommandsTakeEffectAtMousePollsAndKeysAtKeyboardReads) {
  struct Case {
    const char* script;
    std::vector<std::pair<std::string, int>> seen;  // polls alternate mouse (even) and keyboard (odd)
  };
  // In the fourth row the move takes effect at 0, mouse polls 2 and 4 see the same page, so the
  // shot comes at 4. Key b follows at the keyboard read 5, reads 7 and 9 agree, and the second
  // shot comes at 9.
  const Case cases[] = {
      // The press and the move reach two mouse polls: the drag starts where the press was.
      {"move 100 60\npress left\nmove 200 160\nrelease left\n",
       {{"move 100 60", 0}, {"press left", 2}, {"move 200 160", 4}, {"release left", 6}}},
      {"key F6\nmove 1 2\nkey a\n", {{"key F6", 1}, {"move 1 2", 2}, {"key a", 3}}},
      {"type ab\n", {{"key a", 1}, {"key b", 3}}},
      // A shot after a pointer command waits for two mouse polls that see
      // the same page, after a key for two such keyboard reads.
      {"move 5 5\nshot a.png\nkey b\nshot b.png\n",
       {{"move 5 5", 0}, {"shot a.png", 4}, {"key b", 5}, {"shot b.png", 9}}},
      {"shot first.png\n", {{"shot first.png", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Played played(c.script);
    // Five passes are polls 0 to 9, just enough for the last shot; if it came any later, it would
    // be missing from the log.
    played.Loop(5);
    EXPECT_EQ(played.seen, c.seen);
  }
}

// Masks are no input: the commands around them take effect at the polls they
// would without them, and each shot sees the masks given before it.
TEST(ScriptPlayer, MasksTakeEffectInOrderAndTakeNoPoll) {
  Played played("mask 0 0 9 9\nkey a\nmask 20 20 29 29\nshot a.png\nunmask\nkey b\nshot b.png\n");
  std::vector<std::vector<ShotMask>> masksAtShots;
  // The masks are copied at the moment of the shot, because later commands change the player's
  // list. The writer hands back the name it was given and writes no file.
  played.player.SetShotWriter([&](const std::string& file) {
    masksAtShots.push_back(played.player.Masks());
    return file;
  });
  ASSERT_EQ(played.player.Masks(), (std::vector<ShotMask>{{0, 0, 9, 9}}))
      << "a mask at the front is taken at once";
  played.Loop(6);
  // Key a is read at 1, reads 3 and 5 settle the first shot; key b is read at 7, reads 9 and 11
  // settle the second. The masks between them shift nothing, and they do not appear in the log.
  EXPECT_EQ(played.seen, (std::vector<std::pair<std::string, int>>{
                             {"key a", 1}, {"shot a.png", 5}, {"key b", 7}, {"shot b.png", 11}}));
  EXPECT_EQ(masksAtShots, (std::vector<std::vector<ShotMask>>{{{0, 0, 9, 9}, {20, 20, 29, 29}}, {}}));
}

TEST(ScriptPlayer, WaitAndAtCountTicksOfTheMachinesClock) {
  Played played("at 3\nkey a\nwait 2\nkey b\nat 4\nkey c\n");
  std::vector<uint32_t> ticks;
  played.player.SetObserver([&](const ScriptCommand&, uint32_t tick) { ticks.push_back(tick); });
  // The bound of 20 ticks turns a command that never comes into a failure instead of an endless
  // loop.
  while (ticks.size() < 3) {
    ASSERT_LT(played.clock.Ticks(), 20u) << "the commands never took effect";
    // The wait counts from the key before it: a comes at 3, so b comes at 3 + 2 = 5.
    played.Loop(1);
  }
  // "at 4" is past when it is reached: c follows b at once.
  EXPECT_EQ(ticks, (std::vector<uint32_t>{3, 5, 5}));
}

// A window's host waits for the next tick at an idle poll unless a command
// is due: one that waits only for a poll of its kind.
TEST(ScriptPlayer, ACommandIsDueOnceItsTimeHasComeUntilItTakesEffect) {
  Played played("key a\nwait 2\nmove 1 1\n");
  EXPECT_TRUE(played.player.CommandDue()) << "the key, before any poll";
  played.Poll(PollKind::Mouse);
  EXPECT_TRUE(played.player.CommandDue()) << "the key waits for a keyboard read";
  played.Poll(PollKind::Keyboard);
  const uint32_t typed = played.clock.Ticks();
  played.Poll(PollKind::Mouse);
  EXPECT_FALSE(played.player.CommandDue()) << "the move waits two ticks";
  while (played.clock.Ticks() < typed + 2) played.Poll(PollKind::Keyboard);
  // Only keyboard polls have passed the time, and a move needs a mouse poll, so it is due but has
  // not taken effect.
  EXPECT_TRUE(played.player.CommandDue()) << "the move's time has come";
  played.Poll(PollKind::Mouse);
  EXPECT_FALSE(played.player.CommandDue()) << "nothing is left";
}

TEST(ScriptPlayer, ACommandDueADayLaterComesPastMidnight) {
  // A day has 1573040 ticks. The first script names exactly that tick, and the second adds 1000000
  // and 600000 to get beyond it.
  const struct {
    const char* script;
    uint32_t due;
  } cases[] = {{"at 1573040\nkey a\n", 1573040}, {"wait 1000000\nwait 600000\nkey a\n", 1600000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Played played(c.script);
    std::vector<uint32_t> ticks;
    played.player.SetObserver([&](const ScriptCommand&, uint32_t tick) { ticks.push_back(tick); });
    // Half-hour steps, a poll after each: the BIOS count wraps at midnight
    // on the way.
    while (ticks.empty() && played.clock.Ticks() < 2 * platform::kTicksPerDay) {
      // 1800 seconds are about 32772 ticks, a 48th of a day. A command can thus be late by up to
      // one step, which is why the check below allows 33000.
      played.test.machine->clock().Advance(1800);
      played.Poll(PollKind::Keyboard);
    }
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0], c.due);
    EXPECT_LT(ticks[0], c.due + 33000) << "within a half hour of its tick";
  }
}

TEST(ScriptPlayer, ATypeOrClickLineIsOneCommandUntilItIsPlayed) {
  Played played("type abc\nclick 5 6\n");
  // The log at the end shows three entries for the click, so two of its five steps are not
  // reported to the observer.
  EXPECT_EQ(played.player.Pending(), 8u) << "three keys and the click's five steps";
  played.Loop(1);
  EXPECT_EQ(played.player.Pending(), 7u);
  EXPECT_EQ(played.player.FirstPendingLine(), 1);
  played.Loop(3);
  EXPECT_EQ(played.player.FirstPendingLine(), 2);
  played.Loop(100);
  std::vector<std::string> lines;
  for (const auto& [line, poll] : played.seen) lines.push_back(line);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"key a", "key b", "key c", "move 5 6", "press left", "release left"}));
}

TEST(ScriptPlayer, AWaitQueuedLaterCountsFromWhenItWasQueued) {
  Played played("key a\n");
  played.Loop(1);
  while (played.clock.Ticks() < 50) played.Poll(PollKind::Clock);
  std::vector<uint32_t> ticks;
  played.player.SetObserver([&](const ScriptCommand&, uint32_t tick) { ticks.push_back(tick); });
  // The clock stands at 50 here, so b is expected at 53. Counting from the last key, played near
  // the start, would make it due at once.
  played.player.Append(ParseScript("wait 3\nkey b\n"));
  while (ticks.empty() && played.clock.Ticks() < 60) played.Loop(1);
  EXPECT_EQ(ticks, (std::vector<uint32_t>{53}));
}

TEST(ScriptPlayer, AShotWaitsUntilThePageSettles) {
  Played played("move 1 1\nshot a.png\n");
  // The program draws for four passes after the move (a character of the
  // text screen), then its page stays.
  for (int pass = 0; pass < 8; ++pass) {
    played.Poll(PollKind::Mouse);
    // The write falls between two mouse polls. Polls 2, 4, 6 and 8 therefore see A, B, C and D,
    // each a new page; poll 10 sees D again, the first pair that agrees, and the shot is taken
    // there.
    if (pass < 4) played.test.machine->memory().Write8(0xB8000, static_cast<uint8_t>('A' + pass));
    played.Poll(PollKind::Keyboard);
  }
  EXPECT_EQ(played.seen, (std::vector<std::pair<std::string, int>>{{"move 1 1", 0}, {"shot a.png", 10}}));
}

TEST(ScriptPlayer, AShotOfAPageThatNeverSettlesIsTakenAllTheSame) {
  Played played("move 1 1\nshot a.png\n");
  for (int pass = 0; played.seen.size() < 2; ++pass) {
    ASSERT_LT(pass, 100) << "the shot was never taken";
    played.Poll(PollKind::Mouse);
    // Stays below 100, so the byte never wraps and every pass leaves a different page.
    played.test.machine->memory().Write8(0xB8000, static_cast<uint8_t>(pass));
    played.Poll(PollKind::Keyboard);
  }
  // The move was at poll 0 and mouse polls have even numbers, so this is the mouse poll number
  // kMaxSettlingPolls after the move.
  EXPECT_EQ(played.seen.back().second, 2 * ScriptPlayer::kMaxSettlingPolls);
}

TEST(ScriptPlayer, AShotTheProgramNeverComesBackForIsTakenTwoTicksLater) {
  Played played("move 1 1\nshot a.png\n");
  played.Poll(PollKind::Mouse);
  const uint32_t moved = played.clock.Ticks();
  while (played.seen.size() < 2) {
    ASSERT_LT(played.clock.Ticks(), moved + 5) << "the shot was never taken";
    // After a move the shot waits for mouse polls. None come here, so the clock has to release it.
    played.Poll(PollKind::Keyboard);
  }
  EXPECT_EQ(played.clock.Ticks(), moved + 2);
  // No shot writer is set in this test, so the player writes the picture itself, into the folder
  // given to its constructor.
  EXPECT_TRUE(played.test.drive.Exists("a.png"));
}

TEST(ScriptPlayer, EndsTheRunAtThePollAfterTheLastCommandOrAtQuit) {
  Played played("key A\n");
  played.player.EndWhenDone(true);
  // The last command's own poll does not end the run. The next one does, whatever its kind.
  played.Poll(PollKind::Keyboard);
  EXPECT_THROW(played.Poll(PollKind::Clock), platform::ProgramEnd);

  Played quitting("quit\nkey B\n");
  // A quit needs neither EndWhenDone nor a mouse or keyboard poll. It reaches the observer before
  // the exception leaves, and the key behind it is never played.
  EXPECT_THROW(quitting.Poll(PollKind::Clock), platform::ProgramEnd);
  EXPECT_EQ(quitting.seen, (std::vector<std::pair<std::string, int>>{{"quit", 0}}));
}

// What the program's mouse polls see: the buttons and the place at each poll.
struct Seen {
  // A set of bits: 1 for the left button, 2 for the right.
  uint16_t buttons;
  int x, y;
  bool operator==(const Seen&) const = default;
};

// The place counts for moves only: the drag below presses with 0, 0 and the pointer stays where
// the last move put it.
ScriptCommand Live(Kind kind, int x = 0, int y = 0,
                   platform::MouseButton button = platform::MouseButton::Left) {
  ScriptCommand command;
  command.kind = kind;
  command.x = x;
  command.y = y;
  command.button = button;
  return command;
}

std::vector<Seen> MousePolls(Played& played, int polls) {
  std::vector<Seen> seen;
  platform::MouseDriver& mouse = played.test.machine->mouse();
  for (int i = 0; i < polls; ++i) {
    // The driver is read after the poll, so an entry already includes the change that took effect
    // at it.
    played.Poll(PollKind::Mouse);
    seen.push_back({mouse.Buttons(), mouse.X(), mouse.Y()});
  }
  return seen;
}

TEST(LiveInput, ADragBetweenTwoPollsIsSeenStepByStepWhereItHappened) {
  Played played("");
  // Eight commands make six changes, as each pair of moves in a row becomes one. The seventh poll
  // shows that nothing follows.
  for (const ScriptCommand& command :
       {Live(Kind::Move, 50, 60), Live(Kind::Move, 100, 60), Live(Kind::Press), Live(Kind::Move, 150, 100),
        Live(Kind::Move, 200, 160), Live(Kind::Release),
        Live(Kind::Press, 0, 0, platform::MouseButton::Right),
        Live(Kind::Release, 0, 0, platform::MouseButton::Right)})
    played.player.AppendLive(command);
  EXPECT_EQ(played.test.machine->mouse().Buttons(), 0) << "nothing reaches the driver before a poll";
  // Moves in a row: only the last place.
  EXPECT_EQ(MousePolls(played, 7), (std::vector<Seen>{{0, 100, 60},
                                                      {1, 100, 60},
                                                      {1, 200, 160},
                                                      {0, 200, 160},
                                                      {2, 200, 160},
                                                      {0, 200, 160},
                                                      {0, 200, 160}}));
}

TEST(LiveInput, ACharacterCodePage437LacksIsSaidOnceAndRecordedAsAComment) {
  Played played("");
  testing_support::TemporaryDrive folder;
  const std::filesystem::path recording = folder.Root() / "session.script";
  {
    // The inner block ends the recorder before its file is read. The observer still refers to the
    // recorder afterwards, so this player must not be polled again after the block.
    SessionRecorder recorder(recording);
    played.player.SetObserver(
        [&](const ScriptCommand& command, uint32_t tick) { recorder.Record(command, tick); });
    testing::internal::CaptureStderr();
    for (const char* text : {"a€", "€", "b"}) {
      // The conversion returns the bytes it has and reports a missing character through the
      // callback: "a€" gives one key and one report. The key lookup is dereferenced unchecked,
      // which holds for a and b.
      for (const char byte : TypedTextToCp437(text, [&](char32_t c) { played.player.Untypable(c); }))
        played.player.AppendLive(KeyCommand(*BiosKeyForText(static_cast<uint8_t>(byte))));
    }
    played.Loop(3);
    // The whole text is compared, so a second message for the second € would fail.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\"€\" (U+20AC) has no code page 437 character: it was not typed\n");
  }
  const std::string lines = folder.ReadFile("session.script");
  // The pattern ends with the start of another comment, so the recording notes the character again
  // although stderr does not.
  EXPECT_NE(lines.find("\n# at 0: \"€\" (U+20AC) has no code page 437 character: it was not typed\n# at 0: "),
            std::string::npos)
      << lines;
  // The recording replays the keys that reached the program, and nothing for the comments.
  std::vector<std::string> replayed;
  for (const ScriptCommand& command : ParseScript(lines)) {
    if (command.kind != Kind::At) replayed.push_back(ScriptLine(command));
  }
  EXPECT_EQ(replayed, (std::vector<std::string>{"key a", "key b"}));
}

TEST(LiveInput, ClicksWhileTheProgramTakesNoInputAreNotHoardedForLater) {
  Played played("");
  for (int i = 0; i < 20; ++i) {
    played.player.AppendLive(Live(Kind::Press));
    played.player.AppendLive(Live(Kind::Release));
  }
  // Only the last few changes wait; the older ones have taken effect.
  const auto seen = MousePolls(played, 40);
  int presses = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    // Counts the steps from released to pressed; a button that is already down at the first poll
    // counts as well.
    if (seen[i].buttons == 1 && (i == 0 || seen[i - 1].buttons == 0)) ++presses;
  }
  // Presses and releases alternate, so half of the waiting changes are presses.
  EXPECT_EQ(presses, static_cast<int>(ScriptPlayer::kMaxWaitingLive / 2));
  // However many changes were taken early, the last release must arrive, or the button would stay
  // down.
  EXPECT_EQ(seen.back().buttons, 0);
}

}  // namespace
}  // namespace rarido::host
