#pragma once
// The one reader through which the picture decoders see a file. Every read is
// checked against the file's length: a read that would run past the end
// reports it instead of inventing bytes, so a damaged or hostile file can only
// end the decoding early. Reads go through a small buffer so that byte-wise
// decoders do not call the DOS file for every byte.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dos_files.h"

namespace rarido {

class PictureFile {
 public:
  explicit PictureFile(platform::DosFile& file);

  int64_t Length() const { return length_; }

  // Reads exactly out.size() bytes at position; false when the file holds
  // fewer bytes there (out then holds only what was there).
  bool ReadAt(int64_t position, std::span<uint8_t> out);
  // Reads up to out.size() bytes at position; returns how many were there.
  size_t ReadUpTo(int64_t position, std::span<uint8_t> out);
  std::optional<uint8_t> ByteAt(int64_t position);
  std::optional<int16_t> Int16At(int64_t position);
  std::optional<uint16_t> Uint16At(int64_t position);
  std::optional<uint32_t> Uint32At(int64_t position);

  // Sequential reading from a current position.
  int64_t Position() const { return position_; }
  void Seek(int64_t position) { position_ = position; }
  bool AtEnd() const { return position_ >= length_; }
  std::optional<uint8_t> NextByte() {
    if (position_ >= bufferStart_ && position_ < bufferEnd_) {
      return buffer_[static_cast<size_t>(position_++ - bufferStart_)];
    }
    return NextByteSlow();
  }
  std::optional<int16_t> NextInt16();
  bool Next(std::span<uint8_t> out);
  size_t NextUpTo(std::span<uint8_t> out);

 private:
  std::optional<uint8_t> NextByteSlow();
  void Fill(int64_t position);

  static constexpr size_t kBufferSize = 16384;
  platform::DosFile& file_;
  int64_t length_;
  int64_t position_ = 0;
  int64_t bufferStart_ = 0;
  int64_t bufferEnd_ = 0;
  std::array<uint8_t, kBufferSize> buffer_{};
};

}  // namespace rarido
