#include "tools/gif_writer.h"

#include <stdexcept>

namespace assets {
namespace {

constexpr int kMinimumCodeSize = 8;
constexpr int kClearCode = 1 << kMinimumCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kFirstFreeCode = kClearCode + 2;
constexpr int kCodeLimit = 4096;
constexpr int kMaximumCodeSize = 12;

void AppendWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Packs codes least significant bit first into sub-blocks of up to 255 bytes.
class CodePacker {
 public:
  explicit CodePacker(std::string& out) : out_(out) {}

  void Put(int code, int size) {
    bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += size;
    while (bitCount_ >= 8) {
      PutByte(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
  }

  // Flushes the last bits and ends the data with an empty sub-block.
  void Finish() {
    if (bitCount_ > 0) PutByte(static_cast<char>(bits_ & 0xFF));
    FlushBlock();
    out_.push_back('\0');
  }

 private:
  void PutByte(char byte) {
    block_.push_back(byte);
    if (block_.size() == 255) FlushBlock();
  }
  void FlushBlock() {
    if (block_.empty()) return;
    out_.push_back(static_cast<char>(block_.size()));
    out_ += block_;
    block_.clear();
  }

  std::string& out_;
  std::string block_;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
};

// LZW as the GIF reader undoes it. The reader adds a string for every code
// but the first after a clear, so it runs one entry behind this table: each
// code is written with enough bits for the reader's next code, which is
// nextCode - 1 here.
class LzwEncoder {
 public:
  explicit LzwEncoder(CodePacker& packer) : packer_(packer), children_(kCodeLimit * 256, 0) {}

  void Encode(const std::vector<std::uint8_t>& pixels) {
    Reset();
    Emit(kClearCode);
    int current = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      const std::uint8_t pixel = pixels[i];
      const std::uint16_t child = children_[static_cast<std::size_t>(current) * 256 + pixel];
      if (child != 0) {
        current = child;
        continue;
      }
      Emit(current);
      children_[static_cast<std::size_t>(current) * 256 + pixel] = static_cast<std::uint16_t>(nextCode_++);
      if (nextCode_ == kCodeLimit) {
        // The table is full: start afresh rather than go on with old strings.
        Emit(kClearCode);
        Reset();
      }
      current = pixel;
    }
    Emit(current);
    // The reader adds a string for that last code too before it reads the end.
    ++nextCode_;
    Emit(kEndCode);
    packer_.Finish();
  }

 private:
  void Reset() {
    std::fill(children_.begin(), children_.end(), 0);
    nextCode_ = kFirstFreeCode;
    codeSize_ = kMinimumCodeSize + 1;
  }

  void Emit(int code) {
    while (codeSize_ < kMaximumCodeSize && (1 << codeSize_) <= nextCode_ - 1) ++codeSize_;
    packer_.Put(code, codeSize_);
  }

  CodePacker& packer_;
  std::vector<std::uint16_t> children_;  // code * 256 + pixel -> code of the longer string, 0 when none
  int nextCode_ = kFirstFreeCode;
  int codeSize_ = kMinimumCodeSize + 1;
};

}  // namespace

std::string EncodeGif87a(const IndexedImage& image, const ShellPalette& palette) {
  if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    throw std::invalid_argument("a GIF picture needs 1 to 65535 pixels in each direction");
  }
  std::string out = "GIF87a";
  AppendWord(out, image.width);
  AppendWord(out, image.height);
  out.push_back(static_cast<char>(0xF7));  // global table of 2^8 entries, 8 bits of colour resolution
  out.push_back('\0');                     // background colour index
  out.push_back('\0');                     // pixel aspect: none given
  for (const Rgb6& entry : palette) {
    out.push_back(static_cast<char>(entry.r * 4));
    out.push_back(static_cast<char>(entry.g * 4));
    out.push_back(static_cast<char>(entry.b * 4));
  }
  out.push_back(',');  // image descriptor
  AppendWord(out, 0);
  AppendWord(out, 0);
  AppendWord(out, image.width);
  AppendWord(out, image.height);
  out.push_back('\0');  // no local table, not interlaced
  out.push_back(static_cast<char>(kMinimumCodeSize));
  CodePacker packer(out);
  LzwEncoder(packer).Encode(image.pixels);
  out.push_back(';');  // trailer
  return out;
}

}  // namespace assets
