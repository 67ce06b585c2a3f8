// The BIOS character tables. A VGA BIOS carries 8 x 8 and 8 x 16 glyph tables
// for code page 437 in its ROM; ours are picked out of the Unicode console
// fonts of the host at start, character by character through the fonts'
// Unicode tables, so no character ROM is copied.
//
// PSF1: magic 36h 04h, mode byte (bit 0: 512 glyphs, bit 1: Unicode table),
// bytes per glyph (= height, 8 pixels wide); the table follows the glyphs as
// 16-bit characters per glyph, FFFEh starting sequences, FFFFh ending a glyph.
// PSF2: magic 72h B5h 4Ah 86h, then 32-bit version, header size, flags (bit
// 0: Unicode table), glyph count, bytes per glyph, height, width; the table
// holds UTF-8 characters per glyph, FEh starting sequences, FFh ending one.

#include "platform/bios_fonts.h"

#ifdef __EMSCRIPTEN__
#include <fstream>
#else
#include <zlib.h>
#endif

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "platform/cp437.h"

namespace rarido::platform {
namespace {

constexpr size_t kMaxFontFileBytes = 4u << 20;
constexpr int kMaxGlyphHeight = 64;
constexpr uint32_t kMaxGlyphs = 65536;

// Bounds-checked little-endian reads; every failure names the font.
class FontReader {
 public:
  FontReader(std::span<const uint8_t> bytes, const std::string& name) : bytes_(bytes), name_(name) {}

  size_t Size() const { return bytes_.size(); }
  uint8_t U8(size_t at) const {
    Need(at, 1);
    return bytes_[at];
  }
  uint16_t U16(size_t at) const {
    Need(at, 2);
    return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  uint32_t U32(size_t at) const {
    Need(at, 4);
    return static_cast<uint32_t>(bytes_[at]) | static_cast<uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<uint32_t>(bytes_[at + 2]) << 16 | static_cast<uint32_t>(bytes_[at + 3]) << 24;
  }
  void Need(size_t at, size_t length) const {
    if (at > bytes_.size() || length > bytes_.size() - at) Fail("is truncated");
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("console font " + name_ + " " + what);
  }

 private:
  std::span<const uint8_t> bytes_;
  const std::string& name_;
};

// Copies the leftmost eight columns of each glyph row.
std::vector<uint8_t> ReadGlyphRows(const FontReader& in, size_t start, uint32_t count, int height,
                                   size_t bytesPerRow) {
  const size_t glyphBytes = bytesPerRow * static_cast<size_t>(height);
  in.Need(start, glyphBytes * count);
  std::vector<uint8_t> rows(static_cast<size_t>(count) * height);
  for (uint32_t g = 0; g < count; ++g) {
    for (int r = 0; r < height; ++r) {
      rows[g * height + r] = in.U8(start + g * glyphBytes + r * bytesPerRow);
    }
  }
  return rows;
}

ConsoleFont ParsePsf1(const FontReader& in) {
  const uint8_t mode = in.U8(2);
  const int height = in.U8(3);
  if (height == 0 || height > kMaxGlyphHeight) in.Fail("has an unusable glyph height");
  if (!(mode & 0x02)) in.Fail("has no Unicode table");
  const uint32_t count = (mode & 0x01) ? 512 : 256;
  ConsoleFont font;
  font.height = height;
  font.rows = ReadGlyphRows(in, 4, count, height, 1);
  size_t at = 4 + static_cast<size_t>(count) * height;
  for (uint32_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      const uint16_t ch = in.U16(at);
      at += 2;
      if (ch == 0xFFFF) break;
      if (ch == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        font.glyphOf.try_emplace(ch, g);
      }
    }
  }
  return font;
}

// Decodes one UTF-8 character starting at `at`, which it advances.
char32_t ReadUtf8(const FontReader& in, size_t& at) {
  const uint8_t lead = in.U8(at++);
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    in.Fail("has a bad UTF-8 character in its Unicode table");
  }
  for (int i = 0; i < extra; ++i) {
    const uint8_t next = in.U8(at++);
    if ((next & 0xC0) != 0x80) in.Fail("has a bad UTF-8 character in its Unicode table");
    ch = ch << 6 | (next & 0x3F);
  }
  return ch;
}

ConsoleFont ParsePsf2(const FontReader& in) {
  const uint32_t headerSize = in.U32(8);
  const uint32_t flags = in.U32(12);
  const uint32_t count = in.U32(16);
  const uint32_t glyphBytes = in.U32(20);
  const uint32_t height = in.U32(24);
  const uint32_t width = in.U32(28);
  if (!(flags & 0x01)) in.Fail("has no Unicode table");
  if (count == 0 || count > kMaxGlyphs) in.Fail("has an unusable glyph count");
  if (height == 0 || height > kMaxGlyphHeight || width == 0 || width > 64) {
    in.Fail("has an unusable glyph size");
  }
  const size_t bytesPerRow = (width + 7) / 8;
  if (glyphBytes != bytesPerRow * height)
    in.Fail("has a glyph size that does not match its width and height");
  ConsoleFont font;
  font.height = static_cast<int>(height);
  font.rows = ReadGlyphRows(in, headerSize, count, font.height, bytesPerRow);
  size_t at = headerSize + static_cast<size_t>(count) * glyphBytes;
  for (uint32_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      const uint8_t next = in.U8(at);
      if (next == 0xFF) {
        ++at;
        break;
      }
      if (next == 0xFE) {
        ++at;
        inSequence = true;
        continue;
      }
      const char32_t ch = ReadUtf8(in, at);
      if (!inSequence) font.glyphOf.try_emplace(ch, g);
    }
  }
  return font;
}

std::optional<size_t> FindGlyph(const ConsoleFont& font, uint8_t code) {
  for (auto ch : {Cp437ToUnicode(code), Cp437Alternative(code)}) {
    if (!ch) continue;
    if (auto it = font.glyphOf.find(*ch); it != font.glyphOf.end()) return it->second;
  }
  return std::nullopt;
}

// Writes glyph g of the font into `out` (height rows), scaling its rows: each
// target row ORs the source rows it covers, so thin strokes survive a
// reduction, and an enlargement repeats rows.
void CopyGlyph(const ConsoleFont& font, size_t glyph, std::span<uint8_t> out) {
  const int target = static_cast<int>(out.size());
  for (int r = 0; r < target; ++r) {
    const int first = r * font.height / target;
    const int last = std::max(first, (r + 1) * font.height / target - 1);
    uint8_t bits = 0;
    for (int s = first; s <= last; ++s) bits |= font.rows[glyph * font.height + s];
    out[r] = bits;
  }
}

template <size_t N>
void FillTable(std::array<uint8_t, N>& table, int height, const ConsoleFont& preferred,
               const ConsoleFont& other) {
  for (int code = 0; code < kGlyphCount; ++code) {
    std::span<uint8_t> out(table.data() + code * height, height);
    if (auto g = FindGlyph(preferred, static_cast<uint8_t>(code))) {
      CopyGlyph(preferred, *g, out);
    } else if (auto h = FindGlyph(other, static_cast<uint8_t>(code))) {
      CopyGlyph(other, *h, out);
    }
  }
}

#ifdef __EMSCRIPTEN__
std::vector<uint8_t> ReadFontFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open BIOS font file " + path.string());
  std::vector<uint8_t> bytes;
  std::array<char, 16384> chunk;
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    if (bytes.size() + got > kMaxFontFileBytes)
      throw std::runtime_error("BIOS font file " + path.string() + " is too large");
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  if (in.bad()) throw std::runtime_error("cannot read BIOS font file " + path.string());
  return bytes;
}
#else
std::vector<uint8_t> ReadFontFileBytes(const std::filesystem::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open BIOS font file " + path.string());
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 16384> chunk;
  for (;;) {
    const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      gzclose(file);
      throw std::runtime_error("cannot read BIOS font file " + path.string());
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<size_t>(got) > kMaxFontFileBytes) {
      gzclose(file);
      throw std::runtime_error("BIOS font file " + path.string() + " is too large");
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return bytes;
}
#endif

}  // namespace

ConsoleFont ParseConsoleFont(std::span<const uint8_t> bytes, const std::string& name) {
  const FontReader in(bytes, name);
  if (in.Size() >= 2 && in.U8(0) == 0x36 && in.U8(1) == 0x04) return ParsePsf1(in);
  if (in.Size() >= 4 && in.U32(0) == 0x864AB572) return ParsePsf2(in);
  in.Fail("is not a PSF font");
}

ConsoleFont ReadConsoleFont(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw std::runtime_error("BIOS font file " + path.string() +
                             " is missing (the console-setup-linux package installs it)");
  }
  return ParseConsoleFont(ReadFontFileBytes(path), path.filename().string());
}

BiosFontTables BuildBiosFonts(const ConsoleFont& font8, const ConsoleFont& font16) {
  BiosFontTables tables;
  FillTable(tables.font8x8, 8, font8, font16);
  FillTable(tables.font8x16, 16, font16, font8);
  return tables;
}

BiosFontTables LoadBiosFonts(const std::filesystem::path& folder) {
  return BuildBiosFonts(ReadConsoleFont(folder / kFont8FileName), ReadConsoleFont(folder / kFont16FileName));
}

}  // namespace rarido::platform
