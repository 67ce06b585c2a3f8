// The text screen's bytes on their way to the host terminal.

#include "frontends/host/machine_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437ToUtf8, TurnsTheTextScreensBytesIntoUtf8) {
  const struct {
    const char* cp437;
    const char* utf8;
  } cases[] = {
      {"Welcome to Tarn 2.0", "Welcome to Tarn 2.0"},
      {"nicht verf\x81gbar!", "nicht verfügbar!"},
      {"\x84\x94\x81\x8E\x99\x9A\xE1", "äöüÄÖÜß"},
      {"\xC9\xCD\xBB\xB3", "╔═╗│"},  // box drawing: three UTF-8 bytes each
      {"\xE3\xF8", "π°"},
      {"\xFF", "\xC2\xA0"},  // no-break space
      {"a\tb", "a\tb"},      //
      {"a\x07"
       "b\x1B",
       "a b "},  // control bytes would drive the terminal
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(rarido::host::Cp437ToUtf8(c.cp437), c.utf8);
  }
}

}  // namespace
