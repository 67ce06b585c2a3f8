#pragma once
// Little-endian words, the byte order of the PC's memory and of the file
// formats written on it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rarido::platform {

// Writes value at bytes[at] (low byte) and bytes[at + 1] of a byte array or
// string.
template <typename Bytes>
void StoreUint16(Bytes& bytes, size_t at, uint16_t value) {
  using Byte = typename Bytes::value_type;
  bytes[at] = static_cast<Byte>(value & 0xFF);
  bytes[at + 1] = static_cast<Byte>(value >> 8);
}

// Appends value to a byte string.
inline void PutUint16(std::string& bytes, uint16_t value) {
  bytes.resize(bytes.size() + 2);
  StoreUint16(bytes, bytes.size() - 2, value);
}

inline void PutUint32(std::string& bytes, uint32_t value) {
  PutUint16(bytes, static_cast<uint16_t>(value & 0xFFFF));
  PutUint16(bytes, static_cast<uint16_t>(value >> 16));
}

}  // namespace rarido::platform
