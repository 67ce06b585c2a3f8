// PNG screenshots without libpng, for the browser build: the same image as
// the native writer (paletted frames as 8-bit paletted PNGs with all 256 DAC
// colours, others as 8-bit RGB), its pixel data in stored (uncompressed)
// deflate blocks, which needs no compressor.

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace rarido::platform {
namespace {

// Builds a complete PNG in memory from a rendered frame and writes it to disk in one go. WritePng
// checks the frame, puts a filter byte before each pixel row and assembles the chunks in the order
// PNG demands. PutChunk adds the length and checksum to each chunk, while StoredZlib wraps the
// rows for IDAT. The output file is opened only after the image is finished, so a rejected frame
// leaves an existing file untouched.
constexpr size_t kMaxStoredBlock = 65535;

// Works a byte at a time through a table built on the first call. The polynomial is in its
// bit-reversed form, so the shifts run to the right.
uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Type and data go into the output before the checksum, so Crc32 can run from typeAt to the end.
// That leaves out the length field, as PNG requires.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out, typeAt));
}

// A zlib stream of stored blocks around the raw bytes.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  // The two bytes read as a big-endian number must be a multiple of 31: 7801h is 30721, or 31 *
  // 991.
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  // The test comes last so that even empty input yields one final block.
  do {
    // A 640 x 480 paletted frame has 480 * 641 = 307680 raw bytes: four full blocks and a last one
    // of 45540.
    const size_t length = std::min(kMaxStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    // The complement of the length follows the length, both low byte first, unlike the big-endian
    // PNG fields.
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes. Reducing at each step keeps both sums below 65536, so they
  // pack into one 32-bit value.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(out, b << 16 | a);
  return out;
}

}  // namespace

void WritePng(const Frame& frame, const std::filesystem::path& path) {
  if (frame.width <= 0 || frame.height <= 0) throw std::invalid_argument("PNG: the frame is empty");
  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // The row copy below trusts these sizes; a shorter buffer would be read past its end.
  if (frame.paletted ? frame.indices.size() != pixels : frame.rgb.size() != pixels * 3) {
    throw std::invalid_argument("PNG: the frame's pixels do not match its size");
  }
  const size_t rowBytes = static_cast<size_t>(frame.width) * (frame.paletted ? 1 : 3);
  const uint8_t* source = frame.paletted ? frame.indices.data() : frame.rgb.data();
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), source + y * rowBytes, source + (y + 1) * rowBytes);
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(frame.width));
  PutU32(header, static_cast<uint32_t>(frame.height));
  // Bit depth 8, colour type 3 (indexed) or 2 (RGB), then the standard compression and filter
  // methods and no interlacing.
  header.insert(header.end(), {8, static_cast<uint8_t>(frame.paletted ? 3 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", header);
  if (frame.paletted) {
    std::vector<uint8_t> palette;
    for (const Rgb& colour : frame.palette)
      palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
    PutChunk(png, "PLTE", palette);
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});

  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot create " + path.string());
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("PNG: cannot write " + path.string());
}

}  // namespace rarido::platform
