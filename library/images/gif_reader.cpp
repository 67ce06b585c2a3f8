// The GIF87a reader: the global colour table goes to the palette, then the
// first image is decoded from its LZW code stream (codes of m + 1 up to 12
// bits, least significant bit first, carried in length-prefixed sub-blocks)
// and drawn pixel by pixel through PutPixel.
//
// Damaged input ends the decoding quietly, keeping what was drawn: a file that
// ends early, a sub-block of length 0 before the end code, a minimum code size
// above 11, a code above the next free code, a string chain longer than the
// table. An image of zero or negative width or height draws nothing. Pixels
// outside the screen are skipped, since PutPixel does not clip in driver
// modes.

#include <array>
#include <memory>

#include "library/device/device.h"
#include "library/images/decoders.h"
#include "platform/text_screen.h"

namespace rarido {

namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxCodeSize = 12;
constexpr int kLastDrawnRow = 479;

constexpr uint8_t kImageIntroducer = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;

struct GifTables {
  std::array<uint16_t, kTableSize> prefix{};
  std::array<uint16_t, kTableSize> suffix{};
  std::array<uint16_t, kTableSize> stack{};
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
  bool StartImage();
  bool NextDataByte(uint32_t& byte);
  // The next code, or -1 when the image data has ended.
  int ReadGifCode();
  void NextGifRow();
  void Output(int value) {
    if (done_) return;
    int32_t sx = x_ + column_;
    int32_t sy = y_ + row_;
    if (static_cast<uint32_t>(sx) < static_cast<uint32_t>(screenWidth_) &&
        static_cast<uint32_t>(sy) < static_cast<uint32_t>(screenHeight_)) {
      PutPixel(lib_, static_cast<int16_t>(sx), static_cast<int16_t>(sy), static_cast<int16_t>(value));
    }
    if (++column_ == endColumn_) NextGifRow();
  }
  void Print(const char* message) { lib_.machine.text().Print(message); }

  Library& lib_;
  PictureFile& file_;
  int32_t x_, y_;
  int32_t screenWidth_, screenHeight_;

  // Code parameters.
  int minCodeSize_ = 0;
  int clearCode_ = 0, endCode_ = 0, firstFree_ = 0, nextCode_ = 0;
  int codeSize_ = 0, codeMask_ = 0;

  // Bit reader and sub-block.
  int bitsLeft_ = 0;
  uint32_t lastByte_ = 0;
  std::array<uint8_t, 255> block_{};
  int blockLength_ = 0;
  int blockPosition_ = 0;
  bool dataEnded_ = false;

  // Output position in image coordinates.
  int32_t left_ = 0, top_ = 0, column_ = 0, row_ = 0, endColumn_ = 0, endRow_ = 0;
  bool interlaced_ = false;
  int pass_ = 0, rowStep_ = 8;
  bool done_ = false;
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
  clearCode_ = 1 << minCodeSize_;
  endCode_ = clearCode_ + 1;
  firstFree_ = clearCode_ + 2;
  nextCode_ = firstFree_;
  codeSize_ = minCodeSize_ + 1;
  codeMask_ = (1 << codeSize_) - 1;
  column_ = left_;
  row_ = top_;
  return true;
}

bool GifContext::NextDataByte(uint32_t& byte) {
  if (blockPosition_ >= blockLength_) {
    if (dataEnded_) return false;
    std::optional<uint8_t> length = file_.NextByte();
    // The sub-blocks end before the end code: no further data is read.
    if (!length || *length == 0) {
      dataEnded_ = true;
      return false;
    }
    blockLength_ = static_cast<int>(file_.NextUpTo(std::span<uint8_t>(block_.data(), *length)));
    blockPosition_ = 0;
    if (blockLength_ < *length) dataEnded_ = true;
    if (blockLength_ == 0) return false;
  }
  byte = block_[static_cast<size_t>(blockPosition_++)];
  return true;
}

int GifContext::ReadGifCode() {
  if (bitsLeft_ == 0) {
    if (!NextDataByte(lastByte_)) return -1;
    bitsLeft_ = 8;
  }
  uint32_t work = lastByte_ >> (8 - bitsLeft_);
  while (bitsLeft_ < codeSize_) {
    if (!NextDataByte(lastByte_)) return -1;
    work |= lastByte_ << bitsLeft_;
    bitsLeft_ += 8;
  }
  bitsLeft_ -= codeSize_;
  return static_cast<int>(work & static_cast<uint32_t>(codeMask_));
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
  auto tables = std::make_unique<GifTables>();
  uint16_t* prefix = tables->prefix.data();
  uint16_t* suffix = tables->suffix.data();
  uint16_t* stack = tables->stack.data();
  int previousCode = 0;
  int firstValue = 0;

  while (!done_) {
    int code = ReadGifCode();
    if (code < 0 || code == endCode_) return;
    if (code == clearCode_) {
      nextCode_ = firstFree_;
      codeSize_ = minCodeSize_ + 1;
      codeMask_ = (1 << codeSize_) - 1;
      code = ReadGifCode();
      if (code < 0 || code == endCode_) return;
      previousCode = firstValue = code;
      Output(code);
      continue;
    }
    if (code > nextCode_) return;
    int current = code;
    int depth = 0;
    if (code == nextCode_) {
      current = previousCode;
      stack[depth++] = static_cast<uint16_t>(firstValue);
    }
    while (current >= firstFree_) {
      // Only a damaged table makes a chain longer than the table itself.
      if (depth == kTableSize) return;
      stack[depth++] = suffix[current];
      current = prefix[current];
    }
    firstValue = current;
    Output(current);
    while (depth > 0) Output(stack[--depth]);

    if (nextCode_ < kTableSize) {
      prefix[nextCode_] = static_cast<uint16_t>(previousCode);
      suffix[nextCode_] = static_cast<uint16_t>(firstValue);
      ++nextCode_;
      if (nextCode_ > codeMask_ && codeSize_ < kMaxCodeSize) {
        ++codeSize_;
        codeMask_ = 2 * codeMask_ + 1;
      }
    }
    previousCode = code;
  }
}

}  // namespace

void ReadGif(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  GifContext context(lib, x, y, file);
  context.Run();
}

}  // namespace rarido
