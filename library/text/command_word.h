#pragma once
// Command words and the names of fonts and cursors are compared after
// upper-casing the letters a to z only; every other byte stays as it is.

#include <string>

namespace rarido {

inline std::string UpperCaseWord(const std::string& word) {
  std::string upper = word;
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

}  // namespace rarido
