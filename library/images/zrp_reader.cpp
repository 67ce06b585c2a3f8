// ZRP pictures, the library's own 8-bit format, in two variants told apart by
// the first byte: 01h, run-length tokens read in chunks of 640 bytes, one
// chunk per row; 02h, a text variant whose palette and rows are characters in
// lines of text, rows ended by 08h.
//
// Run-length decisions: a run token cut off by the end of a chunk is not
// taken; the next row starts with it. A row that the chunk does not fill is
// drawn with the pixels it holds and the next row starts right after the
// chunk. A row whose carry-back would leave the read position where the row
// began ends the decoding, so every row moves on through the file. Rows are
// read for as long as the file has bytes left: stopping after the first chunk
// that reaches the end would lose the rows after the first one in it.
//
// Text decisions: a first line without a row terminator sets nothing and
// draws nothing; palette entries past 255 are not set; a palette character
// outside the alphabet (value 64 or 65) is taken modulo 64; a repeat-token
// digit that is not a decimal digit counts as 0; the character after a block
// character is the pixel value whatever it is; text after the last row
// terminator of a line, or of the file, is not part of a row; a row is cut at
// the widest picture string.

#include <string>
#include <string_view>
#include <vector>

#include "library/images/decoders.h"
#include "library/images/images.h"
#include "library/images/picture_rows.h"

namespace rarido {

namespace {

constexpr uint8_t kRunLengthType = 0x01;
constexpr uint8_t kTextType = 0x02;
constexpr uint8_t kRowEnd = 0x08;
constexpr int kChunkBytes = 640;
constexpr int kRowSpan = 319;
constexpr size_t kMaxRowPixels = kMaxPictureStringBytes - kPictureHeaderBytes;
// A row's text after its first pass never needs more than two characters per
// pixel (a block character and its pixel).
constexpr size_t kMaxRowText = 2 * kMaxRowPixels;

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789:;@.";

uint8_t CharValue(uint8_t character) {
  size_t at = kAlphabet.find(static_cast<char>(character));
  return at == std::string_view::npos ? 65 : static_cast<uint8_t>(at);
}

void ReadRunLength(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::array<uint8_t, 5> header{};  // L, R, T, K, P
  if (!file.ReadAt(1, header)) return;
  int32_t carryColumns = header[0];
  int32_t rowWidth = kRowSpan - header[1];
  int32_t rowCounter = header[2];
  uint8_t threshold = header[3];
  size_t entries = size_t{header[4]} + 1;

  std::vector<uint8_t> palette(3 * entries);
  size_t got = file.ReadUpTo(6, palette);
  for (size_t i = 0; i < got / 3; ++i) {
    SetDacColour(lib, static_cast<int>(i), palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  }
  if (got < palette.size()) return;

  int64_t position = 6 + static_cast<int64_t>(palette.size());
  std::array<uint8_t, kChunkBytes + 1> chunk{};  // chunk[1..count], as the format counts
  std::vector<uint8_t> row;
  row.reserve(kRowSpan + 256);
  while (position < file.Length()) {
    int count = static_cast<int>(file.ReadUpTo(position, std::span<uint8_t>(chunk.data() + 1, kChunkBytes)));
    row.clear();
    bool lastWasRun = false;
    int i = 1;
    int advance = count;  // the row did not fill: the next row starts after the chunk
    for (; i <= count; ++i) {
      uint8_t c = chunk[static_cast<size_t>(i)];
      if (c < threshold) {
        if (i + 1 > count) {
          advance = i - 1;  // a run token cut off: the next row starts with it
          break;
        }
        row.insert(row.end(), chunk[static_cast<size_t>(i + 1)], c);
        ++i;
        lastWasRun = true;
      } else {
        row.push_back(c);
        lastWasRun = false;
      }
      if (static_cast<int32_t>(row.size()) > rowWidth) {
        ++rowCounter;
        advance = i;
        break;
      }
    }
    int32_t drawn = std::min<int32_t>(static_cast<int32_t>(row.size()), rowWidth);
    DrawPixels(lib, x, int32_t{y} + rowCounter, 8, drawn, 1, row);
    if (static_cast<int32_t>(row.size()) > 321 - carryColumns - header[1]) {
      advance -= lastWasRun ? 2 : 1;
    }
    if (advance <= 0) return;
    position += advance;
  }
}

// Reads a file as lines of text: a line ends at a carriage return, a line
// feed, or a carriage return followed by a line feed.
class TextLines {
 public:
  explicit TextLines(PictureFile& file) : file_(file) { file_.Seek(0); }
  // The next character of the current line; nullopt at its end (then
  // NextLine moves on) or at the end of the file.
  std::optional<uint8_t> NextInLine() {
    if (lineEnded_) return std::nullopt;
    std::optional<uint8_t> c = file_.NextByte();
    if (!c) {
      lineEnded_ = true;
      return std::nullopt;
    }
    if (*c == '\r' || *c == '\n') {
      if (*c == '\r') {
        std::optional<uint8_t> next = file_.NextByte();
        if (next && *next != '\n') file_.Seek(file_.Position() - 1);
      }
      lineEnded_ = true;
      return std::nullopt;
    }
    return c;
  }
  // Skips the rest of the current line; false when the file has no more lines.
  bool NextLine() {
    while (NextInLine()) {
    }
    lineEnded_ = false;
    return !file_.AtEnd();
  }

 private:
  PictureFile& file_;
  bool lineEnded_ = false;
};

// The two passes over a row's characters, with the state that carries from
// one row to the next.
class ZrpTextRows {
 public:
  // First pass: expands repeat tokens "#" to "+" hundreds digit, tens, units,
  // character.
  void Expand(std::string_view text, std::string& expanded) {
    for (char ch : text) {
      uint8_t c = static_cast<uint8_t>(ch);
      switch (tokenStage_) {
        case 0:
          if (c >= 0x23 && c <= 0x2B) {
            repeatCount_ = (c - 0x23) * 100;
            tokenStage_ = 1;
          } else {
            Append(expanded, c, 1);
          }
          break;
        case 1:
          repeatCount_ += 10 * Digit(c);
          tokenStage_ = 2;
          break;
        case 2:
          repeatCount_ += Digit(c);
          tokenStage_ = 3;
          break;
        default:
          Append(expanded, c, repeatCount_);
          tokenStage_ = 0;
          break;
      }
    }
  }

  // Second pass: characters to pixel values.
  void Pixels(std::string_view expanded, std::vector<uint8_t>& pixels) {
    for (char ch : expanded) {
      uint8_t c = static_cast<uint8_t>(ch);
      uint8_t value;
      if (blockPending_) {
        blockPending_ = false;
        value = c;
      } else if (c >= 0x03 && c <= 0x06) {
        blockPending_ = true;
        continue;
      } else {
        value = static_cast<uint8_t>(c ^ 0x80);  // c - 80h from 80h up, c + 80h below
      }
      if (pixels.size() < kMaxRowPixels) pixels.push_back(value);
    }
  }

 private:
  static int Digit(uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
  static void Append(std::string& expanded, uint8_t c, int count) {
    size_t room = kMaxRowText - std::min(expanded.size(), kMaxRowText);
    expanded.append(std::min<size_t>(room, static_cast<size_t>(count)), static_cast<char>(c));
  }

  int tokenStage_ = 0;
  int repeatCount_ = 0;
  bool blockPending_ = false;
};

void ReadText(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  TextLines lines(file);
  lines.NextInLine();  // the type character
  std::vector<uint8_t> paletteText;
  while (true) {
    std::optional<uint8_t> c = lines.NextInLine();
    if (!c) return;  // no row terminator in the first line
    if (*c == kRowEnd) break;
    // Entries past 255 are not set, so later characters are not needed.
    if (paletteText.size() < 3 * 257 + 3) paletteText.push_back(*c);
  }
  size_t n = paletteText.size();
  for (size_t k = 0; k < 256 && 3 * k + 4 <= n; ++k) {
    SetDacColour(lib, static_cast<int>(k), CharValue(paletteText[3 * k]), CharValue(paletteText[3 * k + 1]),
                 CharValue(paletteText[3 * k + 2]));
  }

  ZrpTextRows rows;
  std::string text;
  std::string expanded;
  std::string previousExpanded;
  std::vector<uint8_t> pixels;
  int32_t rowCounter = 0;
  while (true) {
    std::optional<uint8_t> c = lines.NextInLine();
    if (!c) {
      text.clear();  // text after the last terminator of a line is no row
      if (!lines.NextLine()) return;
      continue;
    }
    if (*c != kRowEnd) {
      if (text.size() < kMaxRowText) text.push_back(static_cast<char>(*c));
      continue;
    }
    if (text.empty()) {
      expanded = previousExpanded;
    } else {
      expanded.clear();
      rows.Expand(text, expanded);
      previousExpanded = expanded;
    }
    text.clear();
    pixels.clear();
    rows.Pixels(expanded, pixels);
    DrawPixels(lib, x, int32_t{y} + rowCounter, 8, static_cast<int32_t>(pixels.size()), 1, pixels);
    ++rowCounter;
  }
}

}  // namespace

int16_t ZrpCharValue(const std::string& character) {
  if (character.size() != 1) return 65;
  return CharValue(static_cast<uint8_t>(character[0]));
}

void ReadZrp(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::optional<uint8_t> type = file.ByteAt(0);
  if (type == kRunLengthType) {
    ReadRunLength(lib, x, y, file);
  } else if (type == kTextType) {
    ReadText(lib, x, y, file);
  }
}

}  // namespace rarido
