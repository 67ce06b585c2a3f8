// The GIF87a reader as it was when PutPixels began to store runs, kept only
// to check the library's reader against: however that is made faster, it
// must draw the same pixels and print the same messages for every file,
// damaged or not. This one draws each pixel with PutPixel, the rule
// PutPixels keeps.

#include "tests/images/reference_gif_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "library/device/device.h"
#include "library/images/decoders.h"
#include "platform/text_screen.h"

namespace images_tests {

using rarido::ApplyColourTable;
using rarido::Library;
using rarido::PictureFile;
using rarido::PutPixel;

namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxCodeSize = 12;
constexpr int kLastDrawnRow = 479;

constexpr uint8_t kImageIntroducer = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;

struct GifTables {
  std::array<uint16_t, kTableSize> prefix{};
  std::array<uint16_t, kTableSize> suffix{};
  // The length of each code's string as the entries were made; 0 for none.
  std::array<uint16_t, kTableSize> length{};
  // A string is written backwards from the end, one more than the longest
  // chain the table allows, so that it comes out in drawing order.
  std::array<uint16_t, kTableSize + 1> run{};
};

// The unread bytes of the data sub-block in hand.
struct ByteRange {
  const uint8_t* next;
  const uint8_t* end;
};

// ReadGifCode: codes packed least significant bit first, taken from a 32-bit
// bit buffer that is refilled from the sub-block in hand, and from the next
// sub-block only when this one is used up.
template <typename NextSubBlock>
class GifCodeReader {
 public:
  explicit GifCodeReader(NextSubBlock& nextSubBlock) : nextSubBlock_(nextSubBlock) {}

  // The next code of size bits, or -1 when the image data has ended.
  int ReadGifCode(int size, uint32_t mask) {
    if (count_ < size && bytes_.end - bytes_.next >= 2) {
      // Fewer than 12 bits are left, so two bytes always fit and suffice.
      buffer_ |= static_cast<uint32_t>(bytes_.next[0] | bytes_.next[1] << 8) << count_;
      bytes_.next += 2;
      count_ += 16;
    } else if (count_ < size) {
      while (count_ <= 24) {
        if (bytes_.next == bytes_.end) {
          if (count_ >= size) break;
          bytes_ = nextSubBlock_();
          if (bytes_.next == bytes_.end) return -1;
        }
        buffer_ |= static_cast<uint32_t>(*bytes_.next++) << count_;
        count_ += 8;
      }
    }
    const auto code = static_cast<int>(buffer_ & mask);
    buffer_ >>= size;
    count_ -= size;
    return code;
  }

 private:
  NextSubBlock& nextSubBlock_;
  ByteRange bytes_{nullptr, nullptr};
  uint32_t buffer_ = 0;
  int count_ = 0;  // bits in the buffer
};

class GifContext {
 public:
  GifContext(Library& lib, int16_t x, int16_t y, PictureFile& file)
      : lib_(lib),
        file_(file),
        x_(x),
        y_(y),
        screenWidth_(lib.gs.screenWidth),
        screenHeight_(lib.gs.screenHeight) {}

  void Run();

 private:
  bool ReadHeader();
  bool SkipToImage();
  void DecodeImage();
  void DecodeCodes();
  bool StartImage();
  // The next data sub-block, empty when the image data has ended.
  ByteRange NextSubBlock();
  void NextGifRow();
  // Puts the values at the output position, row by row, until the image is
  // done.
  void Output(const uint16_t* values, const uint16_t* end) {
    while (!done_) {
      const int32_t room = endColumn_ - column_;
      const auto count = static_cast<int32_t>(end - values);
      if (count < room) {
        std::copy(values, end, rowValues_.data() + (column_ - left_));
        column_ += count;
        return;
      }
      std::copy(values, values + room, rowValues_.data() + (column_ - left_));
      values += room;
      column_ = endColumn_;
      EndRow();
      if (values == end) return;
    }
  }
  // Puts one value, as most codes of a busy picture give.
  void OutputOne(uint16_t value) {
    if (done_) return;
    rowValues_[static_cast<size_t>(column_ - left_)] = value;
    if (++column_ == endColumn_) EndRow();
  }
  void EndRow() {
    DrawRow();
    NextGifRow();
  }
  // Draws the values of the current row up to the output position. A pixel
  // is on the screen where its coordinates, taken unsigned, lie below the
  // screen's size taken unsigned: one span of the row, or two when a negative
  // width lets negative columns through as well.
  void DrawRow() {
    const int32_t sy = y_ + row_;
    if (static_cast<uint32_t>(sy) >= static_cast<uint32_t>(screenHeight_)) return;
    const int32_t first = x_ + left_;
    const int32_t end = x_ + column_;
    if (screenWidth_ < 0) DrawSpan(first, std::min(end, screenWidth_), sy);
    DrawSpan(std::max(first, 0), screenWidth_ < 0 ? end : std::min(end, screenWidth_), sy);
  }
  // Draws the row's values for screen columns [from, to).
  void DrawSpan(int32_t from, int32_t to, int32_t sy) {
    if (from >= to) return;
    for (int32_t sx = from; sx < to; ++sx)
      PutPixel(lib_, static_cast<int16_t>(sx), static_cast<int16_t>(sy),
               static_cast<int16_t>(rowValues_[static_cast<size_t>(sx - x_ - left_)]));
  }
  void Print(const char* message) { lib_.machine.text().Print(message); }

  Library& lib_;
  PictureFile& file_;
  int32_t x_, y_;
  int32_t screenWidth_, screenHeight_;
  int minCodeSize_ = 0;

  std::array<uint8_t, 255> block_{};
  bool dataEnded_ = false;

  // Output position in image coordinates.
  int32_t left_ = 0, top_ = 0, column_ = 0, row_ = 0, endColumn_ = 0, endRow_ = 0;
  bool interlaced_ = false;
  int pass_ = 0, rowStep_ = 8;
  bool done_ = false;
  // The decoded values of the current row, drawn when it is complete or the
  // data ends.
  std::vector<uint16_t> rowValues_;
};

void GifContext::Run() {
  if (!ReadHeader()) return;
  if (!SkipToImage()) return;
  DecodeImage();
}

bool GifContext::ReadHeader() {
  std::array<uint8_t, 6> signature{};
  if (!file_.Next(signature)) return false;
  if (std::string_view(reinterpret_cast<const char*>(signature.data()), 6) != "GIF87a") {
    Print("Not a GIF87a file.");
    return false;
  }
  std::array<uint8_t, 7> descriptor{};  // width, height, packed, background, aspect
  if (!file_.Next(descriptor)) return false;
  uint8_t packed = descriptor[4];
  if (descriptor[6] != 0) {
    Print("Bad screen descriptor.");
    return false;
  }
  if (packed & 0x80) {
    size_t entries = size_t{1} << ((packed & 7) + 1);
    std::array<uint8_t, 3 * 256> table{};
    size_t got = file_.NextUpTo(std::span<uint8_t>(table.data(), 3 * entries));
    ApplyColourTable(lib_, std::span<const uint8_t>(table.data(), got), 3, 0, 1, 2);
    if (got < 3 * entries) return false;
  }
  return true;
}

bool GifContext::SkipToImage() {
  while (true) {
    std::optional<uint8_t> introducer = file_.NextByte();
    if (!introducer) return false;
    if (*introducer == kImageIntroducer) return true;
    if (*introducer != kExtensionIntroducer) {
      Print("Unbekannter Erweiterungstyp");
      return false;
    }
    if (!file_.NextByte()) return false;  // label
    while (true) {
      std::optional<uint8_t> length = file_.NextByte();
      if (!length) return false;
      if (*length == 0) break;
      file_.Seek(file_.Position() + *length);
    }
  }
}

bool GifContext::StartImage() {
  std::array<uint8_t, 9> descriptor{};  // left, top, width, height, packed
  if (!file_.Next(descriptor)) return false;
  auto word = [&](int at) { return static_cast<int16_t>(descriptor[at] | (descriptor[at + 1] << 8)); };
  left_ = word(0);
  top_ = word(2);
  int32_t width = word(4);
  int32_t height = word(6);
  endColumn_ = left_ + width;
  endRow_ = top_ + height;
  uint8_t packed = descriptor[8];
  if (packed & 0x80) {
    Print("Can't handle local colormaps.");
    return false;
  }
  interlaced_ = (packed & 0x40) != 0;
  std::optional<uint8_t> minimum = file_.NextByte();
  if (!minimum) return false;
  // A code size above 12 bits cannot be decoded; an empty image has nothing
  // to draw.
  if (*minimum >= kMaxCodeSize || width <= 0 || height <= 0) return false;
  minCodeSize_ = *minimum;
  column_ = left_;
  row_ = top_;
  rowValues_.resize(static_cast<size_t>(width));
  return true;
}

ByteRange GifContext::NextSubBlock() {
  if (dataEnded_) return {nullptr, nullptr};
  std::optional<uint8_t> length = file_.NextByte();
  // The sub-blocks end before the end code: no further data is read.
  if (!length || *length == 0) {
    dataEnded_ = true;
    return {nullptr, nullptr};
  }
  const size_t got = file_.NextUpTo(std::span<uint8_t>(block_.data(), *length));
  if (got < *length) dataEnded_ = true;
  return {block_.data(), block_.data() + got};
}

void GifContext::NextGifRow() {
  column_ = left_;
  if (!interlaced_) {
    ++row_;
  } else {
    row_ += rowStep_;
    // A pass that has no rows in a short image is passed over, so rows of
    // images under five rows high keep their places.
    while (row_ >= endRow_ && pass_ < 3) {
      ++pass_;
      static constexpr int kPassStart[] = {0, 4, 2, 1};
      static constexpr int kPassStep[] = {8, 8, 4, 2};
      row_ = top_ + kPassStart[pass_];
      rowStep_ = kPassStep[pass_];
    }
    if (row_ >= endRow_) pass_ = 4;
  }
  done_ = row_ > kLastDrawnRow;
}

void GifContext::DecodeImage() {
  if (!StartImage()) return;
  DecodeCodes();
  // The data may end inside a row: what was decoded of it is drawn.
  if (!done_) DrawRow();
}

void GifContext::DecodeCodes() {
  auto tables = std::make_unique<GifTables>();
  uint16_t* const prefix = tables->prefix.data();
  uint16_t* const suffix = tables->suffix.data();
  uint16_t* const length = tables->length.data();
  uint16_t* const runEnd = tables->run.data() + tables->run.size();
  auto nextSubBlock = [this] { return NextSubBlock(); };
  GifCodeReader reader(nextSubBlock);

  const int clearCode = 1 << minCodeSize_;
  const int endCode = clearCode + 1;
  const int firstFree = clearCode + 2;
  int nextCode = firstFree;
  int codeSize = minCodeSize_ + 1;
  uint32_t codeMask = (1u << codeSize) - 1;
  int previousCode = 0;
  int firstValue = 0;
  std::fill(length, length + firstFree, 1);
  // The entry a code makes: the previous string and this one's first value.
  auto addEntry = [&](int code) {
    if (nextCode < kTableSize) {
      prefix[nextCode] = static_cast<uint16_t>(previousCode);
      suffix[nextCode] = static_cast<uint16_t>(firstValue);
      length[nextCode] = static_cast<uint16_t>(std::min(length[previousCode] + 1, kTableSize + 1));
      ++nextCode;
      if (nextCode > static_cast<int>(codeMask) && codeSize < kMaxCodeSize) {
        ++codeSize;
        codeMask = 2 * codeMask + 1;
      }
    }
    previousCode = code;
  };

  while (!done_) {
    int code = reader.ReadGifCode(codeSize, codeMask);
    if (code < 0 || code == endCode) return;
    if (code == clearCode) {
      nextCode = firstFree;
      codeSize = minCodeSize_ + 1;
      codeMask = (1u << codeSize) - 1;
      code = reader.ReadGifCode(codeSize, codeMask);
      if (code < 0 || code == endCode) return;
      previousCode = firstValue = code;
      OutputOne(static_cast<uint16_t>(code));
      continue;
    }
    if (code > nextCode) return;
    int current = code;
    const int32_t room = endColumn_ - column_;
    if (code < nextCode && length[code] > 1 && length[code] <= room) {
      // The string goes backwards straight into the row, where the chain is
      // as long as its entry says; a damaged table can make it otherwise.
      uint16_t* to = rowValues_.data() + (column_ - left_);
      int k = length[code] - 1;
      for (; k > 0 && current >= firstFree; --k) {
        to[k] = suffix[current];
        current = prefix[current];
      }
      if (k == 0 && current < firstFree) {
        to[0] = static_cast<uint16_t>(current);
        firstValue = current;
        column_ += length[code];
        if (column_ == endColumn_) EndRow();
        addEntry(code);
        continue;
      }
      current = code;
    }
    uint16_t* run = runEnd;
    if (code == nextCode) {
      current = previousCode;
      *--run = static_cast<uint16_t>(firstValue);
    }
    while (current >= firstFree) {
      // Only a damaged table makes a chain longer than the table itself.
      if (runEnd - run == kTableSize) return;
      *--run = suffix[current];
      current = prefix[current];
    }
    firstValue = current;
    if (run == runEnd) {
      OutputOne(static_cast<uint16_t>(current));
    } else {
      *--run = static_cast<uint16_t>(current);
      Output(run, runEnd);
    }
    addEntry(code);
  }
}

}  // namespace

void ReferenceReadGif(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  GifContext context(lib, x, y, file);
  context.Run();
}

}  // namespace images_tests
