#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "library/device/device.h"
#include "library/text/text.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/text/text_fixture.h"

namespace {

using rarido::TextEntry;
using rarido::platform::Key;

constexpr int16_t kX = 40;
constexpr int16_t kY = 30;
constexpr int16_t kInk = 14;
constexpr int16_t kPaper = 1;
constexpr int16_t kPoison = 7;

Key Char(char ch) { return rarido::platform::KeyForCharacter(static_cast<uint8_t>(ch)); }
Key Named(const char* name) { return *rarido::platform::KeyByName(name); }
std::vector<Key> Typed(const std::string& text) {
  std::vector<Key> keys;
  for (char ch : text) keys.push_back(Char(ch));
  return keys;
}
std::vector<Key> Then(std::vector<Key> keys, const std::vector<Key>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// A library in mode 19 with the field's surroundings painted in poison.
struct EntryScreen {
  EntryScreen() {
    rarido::SetGraphicsMode(t.lib, 19);
    rarido::SetTextColours(t.lib, kInk, kPaper, 1);
    t.Fill(0, 0, 200, 80, kPoison);
  }
  // Types the keys and Enter, fed one at a time while the field runs.
  std::string Enter(std::vector<Key> keys, int16_t maxlen) {
    keys.push_back(Named("Enter"));
    text_tests::KeyFeeder feeder(t.machine, keys);
    std::string result = "unchanged";
    TextEntry(t.lib, kX, kY, result, maxlen);
    EXPECT_TRUE(feeder.Done());
    return result;
  }
  std::vector<int16_t> Field() { return t.Pixels(kX - 2, kY - 2, kX + 12 * 8, kY + 18); }
  text_tests::TextLibrary t;
};

struct EntryCase {
  const char* label;
  std::vector<Key> keys;  // before Enter
  int16_t maxlen;
  std::string expected;
  std::vector<Key> sameScreenAs;  // keys that leave the same screen; empty: not compared
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }

class TextEntryCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TextEntryCases, ReturnsTheTypedTextOnEnter) {
  const EntryCase& c = GetParam();
  EntryScreen screen;
  EXPECT_EQ(screen.Enter(c.keys, c.maxlen), c.expected);

  // The text stands in its cells, opaque, and the cursor under the next cell
  // has been taken away.
  text_tests::TextLibrary& t = screen.t;
  for (size_t k = 0; k < c.expected.size(); ++k) {
    for (int r = 0; r < 16; ++r) {
      const uint8_t row = t.GlyphRow(static_cast<uint8_t>(c.expected[k]), r);
      for (int b = 0; b < 8; ++b) {
        const int16_t expected = (row >> (7 - b)) & 1 ? kInk : kPaper;
        ASSERT_EQ(t.Pixel(kX + 8 * static_cast<int>(k) + b, kY + r), expected)
            << "cell " << k << " row " << r;
      }
    }
  }
  const int cursorLeft = kX + 8 * static_cast<int>(c.expected.size());
  for (int x = cursorLeft; x <= cursorLeft + 8; ++x)
    EXPECT_EQ(t.Pixel(x, kY + 15), kPaper) << "cursor x " << x;

  if (!c.sameScreenAs.empty()) {
    EntryScreen reference;
    reference.Enter(c.sameScreenAs, c.maxlen);
    EXPECT_EQ(screen.Field(), reference.Field());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TextEntryCases,
    ::testing::Values(
        EntryCase{"Typed", Typed("Hello, 1"), 0, "Hello, 1", {}}, EntryCase{"EnterAlone", {}, 0, "", {}},
        // The fourth key is ignored but the text is painted again.
        EntryCase{"MaxlenThreeOfFour", Typed("abcd"), 3, "abc", Typed("abc")},
        EntryCase{"BackspaceOnEmpty", Then({Named("Backspace"), Named("Backspace")}, Typed("ab")), 0, "ab",
                  Typed("ab")},
        EntryCase{"BackspaceAfterTwo", Then(Typed("ab"), {Named("Backspace")}), 0, "a", {}},
        EntryCase{
            "BackspaceAndRetype", Then(Typed("ab"), Then({Named("Backspace")}, Typed("c"))), 0, "ac", {}},
        EntryCase{"HighBytesIgnored",
                  {Char('x'), Key{0, 0x80}, Key{0, 0xE1}, Key{0, 0xFF}, Char('y')},
                  0,
                  "xy",
                  Typed("xy")},
        EntryCase{
            "ArrowsAndOtherKeysIgnored",
            {Char('x'), Named("Left"), Named("Right"), Named("F5"), Named("Escape"), Named("Tab"), Char('y')},
            0,
            "xy",
            Typed("xy")},
        EntryCase{"NegativeMaxlenAcceptsNothing", Typed("abc"), -1, "", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextEntry, BackspacePaintsTheFreedCellInBackground) {
  EntryScreen screen;
  screen.Enter(Then(Typed("WW"), {Named("Backspace")}), 0);
  // The second cell, painted by a trailing blank.
  for (int16_t pixel : screen.t.Pixels(kX + 8, kY, kX + 15, kY + 15)) ASSERT_EQ(pixel, kPaper);
  // The deletion cleared the cursor's cell from the row above the text down.
  for (int16_t pixel : screen.t.Pixels(kX + 16, kY - 1, kX + 24, kY + 15)) ASSERT_EQ(pixel, kPaper);
  EXPECT_EQ(screen.t.Pixel(kX + 8, kY - 1), kPoison);
  EXPECT_EQ(screen.t.Pixel(kX + 25, kY), kPoison);
}

TEST(TextEntry, DrawsOpaqueAndRestoresTheBackgroundMode) {
  EntryScreen screen;
  rarido::SetTextColours(screen.t.lib, kInk, kPaper, 0);
  EXPECT_EQ(screen.Enter(Typed("A"), 0), "A");
  EXPECT_EQ(screen.t.lib.gs.textOpaque, 0);
  EXPECT_EQ(screen.t.Pixel(kX, kY), kPaper);  // the glyph's top left bit is clear
}

TEST(TextEntry, ReturnsAtOnceWithoutAGraphicsMode) {
  text_tests::TextLibrary t;
  text_tests::KeyFeeder feeder(t.machine, {Char('a'), Named("Enter")});
  std::string result = "unchanged";
  TextEntry(t.lib, kX, kY, result, 0);
  EXPECT_EQ(result, "unchanged");
  EXPECT_FALSE(feeder.Done());
}

// The cursor under the empty field blinks in the text colours with the 300 ms
// period (rounded up to whole ticks) while no key comes.
TEST(TextEntry, CursorBlinksWhileWaiting) {
  EntryScreen screen;
  rarido::platform::Machine& machine = screen.t.machine;
  const double start = machine.clock().Now();
  std::vector<std::pair<double, uint8_t>> changes;  // time, pixel value
  bool enterSent = false;
  machine.SetPollHook([&](rarido::platform::PollKind kind) {
    if (kind != rarido::platform::PollKind::Keyboard) return;
    const double now = machine.clock().Now() - start;
    // Mode 19 shows video memory byte y * 320 + x at (x, y).
    const uint8_t pixel = machine.video().VideoMemory()[(kY + 15) * 320 + kX + 4];
    if (changes.empty() || changes.back().second != pixel) changes.emplace_back(now, pixel);
    if (now > 1.2 && !enterSent) {
      machine.keyboard().Push(Named("Enter"));
      enterSent = true;
    }
  });
  std::string result;
  TextEntry(screen.t.lib, kX, kY, result, 0);
  machine.SetPollHook(nullptr);

  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(changes[0].second, kInk);
  for (size_t i = 1; i < changes.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "change " << i << " at " << changes[i].first);
    EXPECT_EQ(changes[i].second, i % 2 ? kPaper : kInk);
    EXPECT_GE(changes[i].first - changes[i - 1].first, 0.29);
    EXPECT_LE(changes[i].first - changes[i - 1].first, 0.39);
  }
  EXPECT_EQ(screen.t.Pixel(kX + 4, kY + 15), kPaper);
}

}  // namespace
