#pragma once
// A library on a test machine (temporary drive, virtual time) with helpers to
// write picture files, set a mode, read pixels and palette entries back, and
// build the small byte fixtures of the picture formats.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "tests/support/screen_probe.h"
#include "tests/support/test_machine.h"

namespace images_tests {

inline constexpr int16_t kMode320x200x8 = 19;
inline constexpr int16_t kMode640x480x4 = 18;
inline constexpr int16_t kVesa640x480x8 = 0x101;
inline constexpr int16_t kVesa800x600x8 = 0x103;
inline constexpr int16_t kVesa640x480x15 = 0x110;
inline constexpr int16_t kVesa640x480x16 = 0x111;

struct Rgb8 {
  int red, green, blue;
  bool operator==(const Rgb8&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb8& c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

struct ImagesLibrary {
  ImagesLibrary() : lib(*test.machine) {}
  explicit ImagesLibrary(int16_t mode) : lib(*test.machine) { rarido::SetGraphicsMode(lib, mode); }

  rarido::platform::Machine& Machine() { return *test.machine; }
  void Write(const std::string& name, const std::string& bytes) { test.drive.WriteFile(name, bytes); }
  std::string Read(const std::string& name) { return test.drive.ReadFile(name); }
  bool Exists(const std::string& name) { return test.drive.Exists(name); }
  void Load(const std::string& name, int x = 0, int y = 0) {
    rarido::LoadPicture(lib, static_cast<int16_t>(x), static_cast<int16_t>(y), name);
  }
  void LoadBytes(const std::string& name, const std::string& bytes, int x = 0, int y = 0) {
    Write(name, bytes);
    Load(name, x, y);
  }

  int16_t Pixel(int x, int y) { return testing_support::ScreenPixel(lib, x, y); }
  std::vector<int16_t> Row(int x, int y, int width) {
    std::vector<int16_t> values;
    for (int i = 0; i < width; ++i) values.push_back(Pixel(x + i, y));
    return values;
  }
  // Every pixel of the screen, row by row.
  std::vector<int16_t> Screen() {
    std::vector<int16_t> values;
    for (int y = 0; y < lib.gs.screenHeight; ++y)
      for (int x = 0; x < lib.gs.screenWidth; ++x) values.push_back(Pixel(x, y));
    return values;
  }
  void Fill(int x1, int y1, int x2, int y2, int16_t colour) {
    testing_support::FillScreenBox(lib, x1, y1, x2, y2, colour);
  }
  void FillScreen(int16_t colour) { Fill(0, 0, lib.gs.screenWidth - 1, lib.gs.screenHeight - 1, colour); }
  Rgb8 Palette(int index) const {
    const uint8_t* entry = lib.gs.palette + 3 * index;
    return {entry[0], entry[1], entry[2]};
  }
  Rgb8 Dac(int index) {
    rarido::platform::Rgb entry = Machine().video().DacEntry(index);
    return {entry.red, entry.green, entry.blue};
  }
  // Records every line printed on the console from now on.
  std::vector<std::string>& CapturePrints() {
    Machine().text().SetMirror([this](const std::string& text, uint8_t, bool) { printed.push_back(text); });
    return printed;
  }

  std::vector<std::string> printed;

  testing_support::TestMachine test;
  rarido::Library lib;
};

// Little-endian byte builders.
inline std::string U16(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
inline std::string U32(uint32_t value) { return U16(value & 0xFFFF) + U16(value >> 16); }
inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}
inline std::string Repeat(int value, size_t count) { return std::string(count, static_cast<char>(value)); }

// Packs LZW codes least significant bit first, tracking the code size the
// decoder will use: a clear code resets it, and every code after the first
// one following a clear adds a table entry.
class GifCodes {
 public:
  explicit GifCodes(int minimumCodeSize) : minimum_(minimumCodeSize) { Reset(); }
  int ClearCode() const { return 1 << minimum_; }
  int EndCode() const { return ClearCode() + 1; }
  int NextCode() const { return next_; }
  int CodeSize() const { return size_; }

  GifCodes& Clear() {
    Put(ClearCode());
    Reset();
    afterClear_ = true;
    return *this;
  }
  // Any code other than clear and end, as the decoder counts it.
  GifCodes& Code(int code) {
    Put(code);
    if (afterClear_) {
      afterClear_ = false;
      return *this;
    }
    if (next_ < 4096) {
      ++next_;
      if (next_ > (1 << size_) - 1 && size_ < 12) ++size_;
    }
    return *this;
  }
  GifCodes& End() {
    Put(EndCode());
    return *this;
  }
  GifCodes& Raw(int code, int bits) {
    for (int b = 0; b < bits; ++b) {
      if (bitCount_ % 8 == 0) bytes_.push_back(0);
      if ((code >> b) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (1 << (bitCount_ % 8)));
      ++bitCount_;
    }
    return *this;
  }
  const std::string& Packed() const { return bytes_; }
  // The packed codes as sub-blocks of up to 255 bytes and a terminating 0.
  std::string SubBlocks(bool terminated = true) const {
    std::string out;
    for (size_t at = 0; at < bytes_.size(); at += 255) {
      std::string part = bytes_.substr(at, 255);
      out.push_back(static_cast<char>(part.size()));
      out += part;
    }
    if (terminated) out.push_back('\0');
    return out;
  }

 private:
  void Put(int code) { Raw(code, size_); }
  void Reset() {
    size_ = minimum_ + 1;
    next_ = ClearCode() + 2;
  }
  int minimum_;
  int size_ = 0;
  int next_ = 0;
  bool afterClear_ = true;
  std::string bytes_;
  int bitCount_ = 0;
};

// Literal-only LZW data for the given pixel values: a clear code whenever the
// table would grow past 12 bits keeps every code a literal.
inline std::string GifLiteralData(int minimumCodeSize, const std::vector<int>& values) {
  GifCodes codes(minimumCodeSize);
  codes.Clear();
  for (int v : values) {
    if (codes.NextCode() >= 4000) codes.Clear();
    codes.Code(v);
  }
  codes.End();
  return std::string(1, static_cast<char>(minimumCodeSize)) + codes.SubBlocks();
}

// A GIF87a file: screen descriptor, global colour table of 2^depth entries
// (when given), then blocks.
inline std::string GifHeader(int depth, const std::vector<Rgb8>& table, int aspect = 0,
                             const std::string& signature = "GIF87a") {
  std::string out = signature + U16(640) + U16(480);
  out.push_back(static_cast<char>((table.empty() ? 0 : 0x80) | ((depth - 1) & 7)));
  out.push_back(0);  // background
  out.push_back(static_cast<char>(aspect));
  for (size_t i = 0; i < table.size(); ++i) {
    out.push_back(static_cast<char>(table[i].red));
    out.push_back(static_cast<char>(table[i].green));
    out.push_back(static_cast<char>(table[i].blue));
  }
  return out;
}

inline std::string GifImage(int left, int top, int width, int height, bool interlaced,
                            const std::string& data) {
  return "," + U16(left) + U16(top) + U16(width) + U16(height) + std::string(1, interlaced ? 0x40 : 0) + data;
}

// How a test bitmap lays out its header: the info header size (12 gives the
// core header with 3-byte colour entries; sizes from 16 hold the 40-byte
// header's fields as far as they reach, then zeros; smaller ones the whole
// 40-byte header), the compression and
// colours-used fields and the pixel data offset (-1: right after the table).
struct BmpLayout {
  int headerBytes = 40;
  int compression = 0;
  int coloursUsed = 0;
  int dataOffset = -1;
};

// A BMP file of the given depth with its colour table (blue, green, red and,
// past the core header, 0) and rows as given, bottom row first.
inline std::string BmpFile(int width, int height, int depth, const std::vector<Rgb8>& table,
                           const std::string& rows, const BmpLayout& layout = {}) {
  bool core = layout.headerBytes == 12;
  std::string info;
  if (core) {
    info = U32(12) + U16(width) + U16(height) + U16(1) + U16(depth);
  } else {
    info = U32(static_cast<uint32_t>(layout.headerBytes)) + U32(static_cast<uint32_t>(width)) +
           U32(static_cast<uint32_t>(height)) + U16(1) + U16(depth) +
           U32(static_cast<uint32_t>(layout.compression)) + U32(0) + U32(2834) + U32(2834) +
           U32(static_cast<uint32_t>(layout.coloursUsed)) + U32(0);
    if (layout.headerBytes >= 16) info.resize(static_cast<size_t>(layout.headerBytes), '\0');
  }
  std::string colours;
  for (const Rgb8& c : table)
    colours += core ? Bytes({c.blue, c.green, c.red}) : Bytes({c.blue, c.green, c.red, 0});
  size_t offset =
      layout.dataOffset >= 0 ? static_cast<size_t>(layout.dataOffset) : 14 + info.size() + colours.size();
  return "BM" + U32(0) + U32(0) + U32(static_cast<uint32_t>(offset)) + info + colours + rows;
}

// A colour table whose entry i has distinct, recognisable values.
inline std::vector<Rgb8> TestColours(int count) {
  std::vector<Rgb8> table;
  for (int i = 0; i < count; ++i)
    table.push_back({(i * 7 + 3) & 0xFF, (i * 13 + 5) & 0xFF, (255 - i) & 0xFF});
  return table;
}

}  // namespace images_tests
