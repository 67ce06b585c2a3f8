#pragma once
// The text work of the command interpreter: blanks, words, quotes, the lines
// of a batch file and DOS wildcard masks.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rarido::platform {

bool IsBlank(char c);  // a blank or a tab
std::string TrimLeft(const std::string& text);
std::string Trim(const std::string& text);
// The text without its double quotes.
std::string Unquote(const std::string& text);

// Splits at the delimiters outside double quotes; quotes stay in the words,
// empty words are dropped.
std::vector<std::string> SplitWords(const std::string& text, const char* delimiters);
// One word from the start of text (quotes group blanks); text keeps the rest.
std::string TakeWord(std::string& text);

// The lines of a batch or text file: CR LF or LF ends a line, a last line
// without an end counts, and the DOS end-of-file mark 1Ah ends the text.
std::vector<std::string> SplitLines(const std::string& bytes);

// The folder part (with its separator) and the last component of a DOS path.
std::pair<std::string, std::string> SplitFolder(const std::string& path);
// The extension of the last component with its dot, upper-cased; "" for none.
std::string Extension(const std::string& name);

bool HasWildcard(const std::string& name);
// DOS wildcard matching, letters in any case: "*" any run of characters, "?"
// one character; "*" and "*.*" match every name, and "NAME.*" also a name
// without an extension. The time taken grows with the lengths of mask and
// name multiplied, never faster, whatever the mask holds.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace rarido::platform
