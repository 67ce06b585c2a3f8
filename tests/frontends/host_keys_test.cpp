// The key table the window and the web page share: host key names and host
// text to the BIOS words the program reads.

#include "frontends/host/host_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using rarido::host::BiosKeyForHostKey;
using rarido::host::BiosKeyForText;
using rarido::platform::Key;

TEST(HostKeys, NamedKeysGiveTheirBiosScanCodeAndCharacter) {
  const struct {
    const char* name;
    Key key;
  } cases[] = {
      {"Escape", {0x01, 0x1b}}, {"Enter", {0x1c, 0x0d}}, {"Tab", {0x0f, 0x09}}, {"Backspace", {0x0e, 0x08}},
      {"Up", {0x48, 0}},        {"Down", {0x50, 0}},     {"Left", {0x4b, 0}},   {"Right", {0x4d, 0}},
      {"F1", {0x3b, 0}},        {"F5", {0x3f, 0}},       {"F6", {0x40, 0}},     {"F7", {0x41, 0}},
      {"F10", {0x44, 0}},       {"F11", {0x85, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BiosKeyForHostKey(c.name), std::optional<Key>(c.key));
  }
}

TEST(HostKeys, EveryNameTheHostsAreToldOfGivesAKey) {
  for (const std::string_view name : rarido::host::HostKeyNames()) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(BiosKeyForHostKey(name).has_value());
  }
}

TEST(HostKeys, KeysTheHostKeepsOrDoesNotKnowGiveNothing) {
  // F12 is the window's screenshot; letters come as text, not by their key;
  // the page's own names are turned into the program's before they get here.
  for (const char* name : {"F12", "A", "a", "Space", "Delete", "Home", "Return", "Keypad Enter", "ArrowUp",
                           "escape", "F0", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BiosKeyForHostKey(name), std::nullopt);
  }
}

TEST(HostKeys, TextBytesGiveTheirKeyAndControlBytesNothing) {
  const struct {
    uint8_t byte;
    std::optional<Key> key;
  } cases[] = {
      {'a', Key{0x1e, 'a'}}, {'A', Key{0x1e, 'A'}}, {' ', Key{0x39, ' '}}, {'~', Key{0x29, '~'}},
      {'1', Key{0x02, '1'}}, {31, std::nullopt},    {127, std::nullopt},   {0x84, Key{0, 0x84}},
      {0xe1, Key{0, 0xe1}},  {0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(BiosKeyForText(c.byte), c.key);
  }
}

TEST(HostKeys, TypedTextBecomesCodePage437WhereItHasTheCharacter) {
  const struct {
    const char* utf8;
    std::string cp437;
    std::u32string untypable;  // the characters left out
  } cases[] = {
      {"zyäö", "zy\x84\x94", U""},
      {"üÄÖÜßé", "\x81\x8e\x99\x9a\xe1\x82", U""},
      {"£¥ñ½°±²", "\x9c\x9d\xa4\xab\xf8\xf1\xfd", U""},
      {"a€b€", "ab", U"€€"},                            // no euro sign in code page 437
      {"☺\t\x7f", "", U"☺\t\x7f"},                      // control bytes and their pictures are not typed
      {"x\xc3(\xe2\x82", "x(", U"\uFFFD\uFFFD\uFFFD"},  // malformed UTF-8 is left out
      {"\xc0\xafq", "q", U"\uFFFD\uFFFD"},              // an overlong slash too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(rarido::host::TypedTextToCp437(c.utf8), c.cp437);
    std::u32string untypable;
    EXPECT_EQ(rarido::host::TypedTextToCp437(c.utf8, [&](char32_t character) { untypable += character; }),
              c.cp437);
    EXPECT_EQ(untypable, c.untypable);
  }
}

}  // namespace
