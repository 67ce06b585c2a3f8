/*
 * Checks the text helpers for command lines with tables of input and expected result: trimming and
 * splitting words, cutting a file into lines, taking paths apart and matching names against masks.
 * The helpers are called directly on strings, without a machine or a drive.
 */
#include "platform/command_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rarido::platform {
namespace {

using Words = std::vector<std::string>;

TEST(CommandText, TrimsUnquotesAndSplits) {
  // Only the left side is trimmed; the blanks at the end stay.
  EXPECT_EQ(TrimLeft(" \t a b \t"), "a b \t");
  EXPECT_EQ(Trim(" \t a b \t"), "a b");
  EXPECT_EQ(Trim(" \t "), "");
  // Quotes go even when the closing one stands inside the text.
  EXPECT_EQ(Unquote("\"two words\".txt"), "two words.txt");

  // Runs of delimiters and leading ones give no empty words: "/b/s" is just b and s. A quoted part
  // is never split, and it keeps its quotes, so callers still have to unquote it.
  struct Split {
    const char* text;
    const char* delimiters;
    Words words;
  };
  const Split splits[] = {
      {"  del  a.txt\tb.txt ", " \t", {"del", "a.txt", "b.txt"}},
      {"a,b;c=d e", " \t,;=", {"a", "b", "c", "d", "e"}},
      {"\"two words\" x", " ", {"\"two words\"", "x"}},
      {"\"a,b\",c", ",", {"\"a,b\"", "c"}},
      {"/b/s", "/", {"b", "s"}},
      {"", " ", {}},
  };
  for (const Split& c : splits) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitWords(c.text, c.delimiters), c.words);
  }
}

// The word is cut off the front of the variable passed in. The blank after it remains and is
// skipped by the next call, so repeated calls walk through the line until an empty word says that
// nothing is left.
TEST(CommandText, TakeWordKeepsQuotedBlanksTogether) {
  std::string text = "  \"a b\" rest of it";
  EXPECT_EQ(TakeWord(text), "\"a b\"");
  EXPECT_EQ(text, " rest of it");
  EXPECT_EQ(TakeWord(text), "rest");
  text = "   ";
  EXPECT_EQ(TakeWord(text), "");
}

// The 0x1A mark ends the whole text, not just its line: "tw" is kept while the rest of that line
// and "three" are dropped.
TEST(CommandText, SplitsLinesAtEitherLineEndAndStopsAtTheEndOfFileMark) {
  struct Case {
    const char* name;
    std::string bytes;
    Words lines;
  };
  const Case cases[] = {
      {"CR LF and LF", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"a last line without its end", "one\r\ntwo", {"one", "two"}},
      {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"the end-of-file mark", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"a lone CR stays in its line", "a\rb\r\n", {"a\rb"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitLines(c.bytes), c.lines);
  }
}

// The folder keeps its separator or colon, so folder and last part joined give the path again. The
// extension is returned in upper case with its dot, and a dot in a folder name does not count.
TEST(CommandText, FoldersAndExtensions) {
  struct Case {
    const char* path;
    const char* folder;
    const char* last;
    const char* extension;
  };
  const Case cases[] = {
      {"system\\index.dat", "system\\", "index.dat", ".DAT"},
      {"C:search.bat", "C:", "search.bat", ".BAT"},
      {"a/b/c", "a/b/", "c", ""},
      {"dir.x\\name", "dir.x\\", "name", ""},
      {"archive.tar.gz", "", "archive.tar.gz", ".GZ"},
      {"\\", "\\", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SplitFolder(c.path), (std::pair<std::string, std::string>{c.folder, c.last}));
    EXPECT_EQ(Extension(c.path), c.extension);
  }
  EXPECT_TRUE(HasWildcard("a?.txt"));
  EXPECT_TRUE(HasWildcard("*.exe"));
  EXPECT_FALSE(HasWildcard("plain.exe"));
}

// A mask has to cover the whole name. In "mississippi" with "*sip*" the first "si" is followed by
// s, so the star must take more letters until "sip" fits at index 6.
TEST(CommandText, MatchesMasksByTheDosRules) {
  const std::string longName(200, 'a');
  struct Case {
    std::string name;
    std::string mask;
    bool matches;
  };
  const Case cases[] = {
      {"CALC.EXE", "*.exe", true},
      {"calc.exe", "*.EXE", true},
      {"calc.exe.bak", "*.exe", false},
      {"readme", "*.*", true},
      {"readme", "*", true},
      {"readme", "readme.*", true},
      {"readme.txt", "readme.*", true},
      {"readme", "read*.*", true},
      {"readmetxt", "*.txt", false},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"abc", "a?", false},
      {"APP.INF", "app.inf", true},
      {"x", "", false},
      {"", "*", true},
      {"abcabd", "*ab?", true},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*iss*ppi", true},
      {"mississippi", "m*iss*ppx", false},
      {"aaa", "a*a*a*a", false},
      {"aaaa", "a*a*a*a", true},
      // Many stars before a letter that never comes: an answer at once, not
      // after trying every way to share the name among the stars.
      {longName, "*a*a*a*a*b", false},
      {longName, "*a*a*a*a*a*a*b", false},
      {longName, "*a*a*a*a*a*a*a", true},
      {longName + "b", "*a*a*a*a*a*a*b", true},
  };
  for (const Case& c : cases) {
    // Shortened because some names are over 200 letters long.
    SCOPED_TRACE(c.name.substr(0, 20) + " / " + c.mask);
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches);
  }
}

}  // namespace
}  // namespace rarido::platform
