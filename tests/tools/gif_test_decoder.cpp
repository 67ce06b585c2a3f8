/*
 * Decodes the first image of a GIF87a byte string in file order: signature, screen fields,
 * optional global table, image fields, data sub-blocks, trailer. A bounds-checked cursor supplies
 * the bytes, and running out of them ends the decode with nullopt, except at the trailer, which
 * only sets a flag. Sub-blocks are joined before decompression because a code may straddle two of
 * them. The LZW loop rebuilds the code table while it writes pixels, so code width, next free
 * entry and previous code must change in step.
 */
#include "tests/tools/gif_test_decoder.h"

#include <array>

namespace tools_test {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Byte(std::uint8_t& value) {
    if (position_ >= bytes_.size()) return false;
    value = static_cast<std::uint8_t>(bytes_[position_++]);
    return true;
  }
  bool Word(int& value) {
    std::uint8_t low = 0, high = 0;
    if (!Byte(low) || !Byte(high)) return false;
    // Low byte first: 0x40 then 0x01 gives 0x0140, which is 320.
    value = low | high << 8;
    return true;
  }
  bool Bytes(std::size_t count, std::vector<std::uint8_t>& out) {
    // Compares with the bytes left, since position_ + count could wrap; position_ never passes the
    // size, so the subtraction cannot.
    if (bytes_.size() - position_ < count) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return true;
  }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<DecodedGif> DecodeGif(const std::string& bytes) {
  Reader in(bytes);
  DecodedGif gif;
  std::vector<std::uint8_t> signature;
  if (!in.Bytes(6, signature) || std::string(signature.begin(), signature.end()) != "GIF87a")
    return std::nullopt;
  std::uint8_t packed = 0, background = 0, aspect = 0;
  if (!in.Word(gif.screenWidth) || !in.Word(gif.screenHeight) || !in.Byte(packed) || !in.Byte(background) ||
      !in.Byte(aspect)) {
    return std::nullopt;
  }
  gif.aspect = aspect;
  gif.colourBits = (packed & 7) + 1;
  if (packed & 0x80) {
    // A packed byte of 0xF7 gives 8 colour bits, so 3 << 8 = 768 bytes are read.
    if (!in.Bytes(3u << gif.colourBits, gif.globalTable)) return std::nullopt;
  }
  std::uint8_t introducer = 0;
  if (!in.Byte(introducer) || introducer != 0x2C) return std::nullopt;
  std::uint8_t imagePacked = 0, minimumSize = 0;
  if (!in.Word(gif.left) || !in.Word(gif.top) || !in.Word(gif.width) || !in.Word(gif.height) ||
      !in.Byte(imagePacked) || !in.Byte(minimumSize) || minimumSize < 2 || minimumSize > 8) {
    return std::nullopt;
  }
  gif.localTable = imagePacked & 0x80;
  gif.interlaced = imagePacked & 0x40;

  // All data sub-blocks joined.
  std::vector<std::uint8_t> data;
  for (;;) {
    std::uint8_t length = 0;
    std::vector<std::uint8_t> block;
    if (!in.Byte(length)) return std::nullopt;
    if (length == 0) break;
    if (!in.Bytes(length, block)) return std::nullopt;
    data.insert(data.end(), block.begin(), block.end());
  }
  std::uint8_t trailer = 0;
  gif.trailerSeen = in.Byte(trailer) && trailer == 0x3B;

  // With minimumSize 8, clear is 256, end is 257, the first free entry is 258 and codes start 9
  // bits wide.
  const int clear = 1 << minimumSize;
  const int end = clear + 1;
  std::array<int, 4096> prefix{};
  std::array<std::uint8_t, 4096> suffix{};
  std::array<int, 4096> length{};
  for (int i = 0; i < clear; ++i) {
    suffix[i] = static_cast<std::uint8_t>(i);
    length[i] = 1;
  }
  int size = minimumSize + 1;
  int next = clear + 2;
  int previous = -1;
  std::size_t bitPosition = 0;
  const std::size_t pixelCount = static_cast<std::size_t>(gif.width) * gif.height;

  // The string of a code, written out by walking its prefixes backwards.
  const auto expand = [&](int code, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> string(length[code]);
    for (int i = length[code] - 1; i >= 0; --i) {
      string[i] = suffix[code];
      code = prefix[code];
    }
    out.insert(out.end(), string.begin(), string.end());
    return string.front();
  };

  while (bitPosition + size <= data.size() * 8) {
    int code = 0;
    for (int bit = 0; bit < size; ++bit, ++bitPosition) {
      code |= ((data[bitPosition / 8] >> (bitPosition % 8)) & 1) << bit;
    }
    if (code == end) {
      gif.endCodeSeen = true;
      break;
    }
    if (code == clear) {
      size = minimumSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      // The first code after a clear must be a plain index; it adds no entry, having no
      // predecessor to extend.
      if (code >= clear) return std::nullopt;
      expand(code, gif.pixels);
    } else if (code < next) {
      const std::uint8_t first = expand(code, gif.pixels);
      if (next < 4096) {
        prefix[next] = previous;
        suffix[next] = first;
        length[next] = length[previous] + 1;
        ++next;
      }
    } else if (code == next && next < 4096) {
      // The string being defined: the previous one and its own first value.
      std::vector<std::uint8_t> before;
      const std::uint8_t first = expand(previous, before);
      // For a run of 7s, code 7 is followed by 258 while next is still 258: the entry becomes 7, 7
      // and must be stored before expand can walk it.
      prefix[next] = previous;
      suffix[next] = first;
      length[next] = length[previous] + 1;
      ++next;
      expand(code, gif.pixels);
    } else {
      return std::nullopt;
    }
    // Codes widen once next no longer fits: at 512, 9 bits become 10. Twelve bits is the limit,
    // even with a full table.
    if (next > (1 << size) - 1 && size < 12) ++size;
    previous = code;
    // Only a surplus is refused here; a short raster is returned as it is.
    if (gif.pixels.size() > pixelCount) return std::nullopt;
  }
  return gif;
}

}  // namespace tools_test
