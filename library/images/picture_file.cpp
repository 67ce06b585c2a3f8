/*
 * Serves positioned and sequential reads of one file through a single buffered window, the bytes
 * from bufferStart_ up to but not including bufferEnd_. Fixed-size reads funnel into ReadUpTo,
 * which copies from the window, refills it or bypasses it. Sequential reads add position_, which
 * positioned reads never move, so the two kinds can be mixed at the cost of extra refills.
 */
#include "library/images/picture_file.h"

#include <algorithm>
#include <cstring>

namespace rarido {

// The length is taken once, a negative one counting as 0; file is kept by reference and must
// outlive the reader.
PictureFile::PictureFile(platform::DosFile& file)
    : file_(file), length_(std::max<int64_t>(file.Length(), 0)) {}

void PictureFile::Fill(int64_t position) {
  // Emptying the window first means a refused or failed read leaves no stale bytes to be served.
  bufferStart_ = position;
  bufferEnd_ = position;
  if (position < 0 || position >= length_) return;
  size_t wanted = static_cast<size_t>(std::min<int64_t>(kBufferSize, length_ - position));
  size_t got = file_.ReadAt(position, std::span<uint8_t>(buffer_.data(), wanted));
  bufferEnd_ = position + static_cast<int64_t>(std::min(got, wanted));
}

size_t PictureFile::ReadUpTo(int64_t position, std::span<uint8_t> out) {
  if (position < 0 || position >= length_ || out.empty()) return 0;
  size_t wanted =
      static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(out.size()), length_ - position));
  if (position >= bufferStart_ && position + static_cast<int64_t>(wanted) <= bufferEnd_) {
    std::memcpy(out.data(), buffer_.data() + (position - bufferStart_), wanted);
    return wanted;
  }
  // Requests up to 4096 bytes refill the window from position; larger ones go straight to the
  // caller and leave the window as it was.
  if (wanted <= kBufferSize / 4) {
    Fill(position);
    size_t got = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), bufferEnd_ - position));
    std::memcpy(out.data(), buffer_.data(), got);
    return got;
  }
  size_t got = file_.ReadAt(position, out.first(wanted));
  return std::min(got, wanted);
}

bool PictureFile::ReadAt(int64_t position, std::span<uint8_t> out) {
  // An empty out succeeds at any position, since 0 equals 0.
  return ReadUpTo(position, out) == out.size();
}

std::optional<uint8_t> PictureFile::ByteAt(int64_t position) {
  uint8_t value = 0;
  if (!ReadAt(position, std::span<uint8_t>(&value, 1))) return std::nullopt;
  return value;
}

std::optional<int16_t> PictureFile::Int16At(int64_t position) {
  std::optional<uint16_t> value = Uint16At(position);
  if (!value) return std::nullopt;
  return static_cast<int16_t>(*value);
}

std::optional<uint16_t> PictureFile::Uint16At(int64_t position) {
  uint8_t bytes[2];
  if (!ReadAt(position, bytes)) return std::nullopt;
  // Low byte first: 34h 12h gives 1234h.
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::optional<uint32_t> PictureFile::Uint32At(int64_t position) {
  uint8_t bytes[4];
  if (!ReadAt(position, bytes)) return std::nullopt;
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

std::optional<uint8_t> PictureFile::NextByteSlow() {
  if (position_ < 0 || position_ >= length_) return std::nullopt;
  Fill(position_);
  if (position_ >= bufferEnd_) return std::nullopt;
  return buffer_[static_cast<size_t>(position_++ - bufferStart_)];
}

std::optional<int16_t> PictureFile::NextInt16() {
  std::optional<int16_t> value = Int16At(position_);
  if (value) position_ += 2;
  return value;
}

bool PictureFile::Next(std::span<uint8_t> out) {
  // A short read still advances position_ by the bytes obtained, unlike NextInt16, which stays put
  // on failure.
  size_t got = NextUpTo(out);
  return got == out.size();
}

size_t PictureFile::NextUpTo(std::span<uint8_t> out) {
  size_t got = ReadUpTo(position_, out);
  position_ += static_cast<int64_t>(got);
  return got;
}

}  // namespace rarido
