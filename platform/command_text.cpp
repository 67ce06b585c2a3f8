// The command interpreter's text helpers. Wildcards are matched with one
// back-up point: on a mismatch after a "*", the "*" takes one more character
// and matching resumes behind it. Trying again from an earlier "*" can never
// help, as the later one can absorb anything the earlier one would have, so
// no other choice needs remembering.

#include "platform/command_text.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace rarido::platform {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimLeft(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

std::string Trim(const std::string& text) {
  std::string out = TrimLeft(text);
  while (!out.empty() && IsBlank(out.back())) out.pop_back();
  return out;
}

std::string Unquote(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"') out += c;
  return out;
}

std::vector<std::string> SplitWords(const std::string& text, const char* delimiters) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && std::strchr(delimiters, c) != nullptr) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string TakeWord(std::string& text) {
  text = TrimLeft(text);
  size_t end = 0;
  bool quoted = false;
  while (end < text.size() && (quoted || !IsBlank(text[end]))) {
    if (text[end] == '"') quoted = !quoted;
    ++end;
  }
  std::string word = text.substr(0, end);
  text = text.substr(end);
  return word;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == 0x1A) break;  // the DOS end-of-file mark
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::pair<std::string, std::string> SplitFolder(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) return {"", path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

std::string Extension(const std::string& name) {
  const std::string last = SplitFolder(name).second;
  const size_t dot = last.find_last_of('.');
  return dot == std::string::npos ? "" : AsciiUpper(last.substr(dot));
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

namespace {

bool Glob(std::string_view mask, std::string_view name) {
  constexpr size_t kNoStar = std::string_view::npos;
  size_t m = 0;
  size_t n = 0;
  size_t afterStar = kNoStar;  // the mask position behind the last "*"
  size_t starTaken = 0;        // where in the name that "*" ends for now
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      afterStar = ++m;
      starTaken = n;
    } else if (m < mask.size() && (mask[m] == '?' || AsciiUpper(mask[m]) == AsciiUpper(name[n]))) {
      ++m;
      ++n;
    } else if (afterStar != kNoStar) {
      m = afterStar;
      n = ++starTaken;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*" || mask == "*.*") return true;
  if (Glob(mask, name)) return true;
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return Glob(mask.substr(0, mask.size() - 2), name);
  return false;
}

}  // namespace rarido::platform
