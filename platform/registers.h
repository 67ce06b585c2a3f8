#pragma once
// The register block of a software-interrupt call: the ten 16-bit words
// AX BX CX DX BP SI DI FLAGS DS ES, in this order, with the byte halves of
// AX..DX reachable as on the 8086.

#include <cstdint>

namespace rarido::platform {

struct RegisterBlock {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t bp = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  uint16_t flags = 0;
  uint16_t ds = 0;
  uint16_t es = 0;

  uint8_t ah() const { return HighByte(ax); }
  uint8_t al() const { return LowByte(ax); }
  uint8_t bh() const { return HighByte(bx); }
  uint8_t bl() const { return LowByte(bx); }
  uint8_t ch() const { return HighByte(cx); }
  uint8_t cl() const { return LowByte(cx); }
  uint8_t dh() const { return HighByte(dx); }
  uint8_t dl() const { return LowByte(dx); }

  void SetAh(uint8_t v) { SetHigh(ax, v); }
  void SetAl(uint8_t v) { SetLow(ax, v); }
  void SetBh(uint8_t v) { SetHigh(bx, v); }
  void SetBl(uint8_t v) { SetLow(bx, v); }
  void SetCh(uint8_t v) { SetHigh(cx, v); }
  void SetCl(uint8_t v) { SetLow(cx, v); }
  void SetDh(uint8_t v) { SetHigh(dx, v); }
  void SetDl(uint8_t v) { SetLow(dx, v); }

  bool operator==(const RegisterBlock&) const = default;

 private:
  static uint8_t HighByte(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
  static uint8_t LowByte(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
  static void SetHigh(uint16_t& w, uint8_t v) { w = static_cast<uint16_t>((w & 0x00FF) | (v << 8)); }
  static void SetLow(uint16_t& w, uint8_t v) { w = static_cast<uint16_t>((w & 0xFF00) | v); }
};

// The 16-bit carry flag bit of FLAGS, used by DOS to report errors.
inline constexpr uint16_t kCarryFlag = 0x0001;

}  // namespace rarido::platform
