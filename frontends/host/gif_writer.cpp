#include "frontends/host/gif_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace rarido::host {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kLastCode = 4095;  // no entry is made for it: a clear code follows

void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// The exponent n of a table of 2^(n + 1) entries that holds count colours.
int TableBits(size_t count) {
  int bits = 0;
  while ((size_t{2} << bits) < count) ++bits;
  return bits;
}

void PutTable(std::vector<uint8_t>& out, const GifColourTable& table) {
  const size_t entries = size_t{2} << TableBits(table.size());
  for (size_t i = 0; i < entries; ++i) {
    const platform::Rgb colour = i < table.size() ? table[i] : platform::Rgb{};
    out.insert(out.end(), {colour.red, colour.green, colour.blue});
  }
}

// Codes packed from the lowest bit up.
class BitPacker {
 public:
  void Put(int code, int bits) {
    buffer_ |= static_cast<uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  std::vector<uint8_t> Flush() {
    if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(buffer_ & 0xFF));
    buffer_ = 0;
    count_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t buffer_ = 0;
  int count_ = 0;
};

// The string table: (prefix code, next index) to code, open addressing.
class CodeTable {
 public:
  CodeTable() { Clear(); }
  void Clear() { keys_.fill(kEmpty); }
  int Find(int prefix, uint8_t index) const {
    for (size_t slot = Slot(prefix, index);; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == kEmpty) return -1;
      if (keys_[slot] == Key(prefix, index)) return codes_[slot];
    }
  }
  void Add(int prefix, uint8_t index, int code) {
    size_t slot = Slot(prefix, index);
    while (keys_[slot] != kEmpty) slot = (slot + 1) % kSlots;
    keys_[slot] = Key(prefix, index);
    codes_[slot] = static_cast<uint16_t>(code);
  }

 private:
  static constexpr size_t kSlots = 8191;  // under half full with 4096 codes
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  static uint32_t Key(int prefix, uint8_t index) { return static_cast<uint32_t>(prefix) << 8 | index; }
  static size_t Slot(int prefix, uint8_t index) { return (Key(prefix, index) * 2654435761u) % kSlots; }
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint16_t, kSlots> codes_{};
};

std::vector<uint8_t> CompressLzw(const std::vector<uint8_t>& indices, int minimumCodeSize) {
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  int next = end + 1;
  int bits = minimumCodeSize + 1;
  CodeTable table;
  BitPacker out;
  out.Put(clear, bits);
  // The code size grows once a code of the next size could follow, which is
  // when the decoder, one entry behind, grows it too.
  auto put = [&](int code) {
    out.Put(code, bits);
    if (next >= (1 << bits) && bits < kMaxCodeBits) ++bits;
  };
  int prefix = indices.empty() ? -1 : indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    const uint8_t index = indices[i];
    if (const int code = table.Find(prefix, index); code >= 0) {
      prefix = code;
      continue;
    }
    put(prefix);
    if (next >= kLastCode) {
      out.Put(clear, bits);
      table.Clear();
      next = end + 1;
      bits = minimumCodeSize + 1;
    } else {
      table.Add(prefix, index, next++);
    }
    prefix = index;
  }
  if (prefix >= 0) put(prefix);
  out.Put(end, bits);
  return out.Flush();
}

}  // namespace

std::vector<uint8_t> EncodeGifImage(const GifImage& image, bool localTable) {
  if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.indices.size() != static_cast<size_t>(image.width) * image.height || image.table.empty() ||
      image.table.size() > 256)
    throw std::invalid_argument("a GIF image needs a size, one index a pixel and 1 to 256 colours");
  const int bits = TableBits(image.table.size());
  if (std::any_of(image.indices.begin(), image.indices.end(),
                  [&](uint8_t index) { return index >= (2 << bits); }))
    throw std::invalid_argument("a GIF image's index lies outside its colour table");
  std::vector<uint8_t> out{0x2C};
  Put16(out, image.left);
  Put16(out, image.top);
  Put16(out, image.width);
  Put16(out, image.height);
  out.push_back(static_cast<uint8_t>(localTable ? 0x80 | bits : 0));
  if (localTable) PutTable(out, image.table);
  // The LZW code size is at least 2, even for two colours.
  const int minimumCodeSize = std::max(2, bits + 1);
  out.push_back(static_cast<uint8_t>(minimumCodeSize));
  const std::vector<uint8_t> data = CompressLzw(image.indices, minimumCodeSize);
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t length = std::min<size_t>(255, data.size() - at);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  out.push_back(0);
  return out;
}

GifFile::GifFile(int width, int height, const GifColourTable& globalTable) {
  const char signature[] = "GIF89a";
  bytes_.assign(signature, signature + 6);
  Put16(bytes_, width);
  Put16(bytes_, height);
  // A global table, 8 bits of colour resolution, background 0, square pixels.
  bytes_.push_back(static_cast<uint8_t>(0x80 | 0x70 | TableBits(globalTable.size())));
  bytes_.push_back(0);
  bytes_.push_back(0);
  PutTable(bytes_, globalTable);
  // The application extension that asks viewers to loop for ever.
  const char loop[] = "NETSCAPE2.0";
  bytes_.insert(bytes_.end(), {0x21, 0xFF, 0x0B});
  bytes_.insert(bytes_.end(), loop, loop + 11);
  bytes_.insert(bytes_.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
}

void GifFile::AddFrame(const std::vector<uint8_t>& imageBlock, uint16_t delay) {
  // Disposal 1: the frame stays under the next one; no transparent colour.
  bytes_.insert(bytes_.end(), {0x21, 0xF9, 0x04, 0x04});
  Put16(bytes_, delay);
  bytes_.insert(bytes_.end(), {0x00, 0x00});
  bytes_.insert(bytes_.end(), imageBlock.begin(), imageBlock.end());
}

std::vector<uint8_t> GifFile::Finish() {
  bytes_.push_back(0x3B);
  return std::move(bytes_);
}

}  // namespace rarido::host
