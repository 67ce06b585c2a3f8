// The VGA DAC (digital-to-analogue converter) turns each pixel value, ANDed
// with the pixel mask, into a colour through 256 registers of 18 bits.
//   3C6h  pixel mask (read/write)
//   3C7h  write: read index; read: DAC state (00h writing, 03h reading)
//   3C8h  write index (read/write)
//   3C9h  data: three accesses per register, red, green, blue; 6 bits each
// Reads and writes keep their own index and component count; setting either
// index restarts its sequence at red. A written register changes when its blue
// arrives, as on the hardware, which latches the three values.

#include "platform/dac.h"

namespace rarido::platform {
namespace {

constexpr uint8_t kSixBits = 0x3F;

// clang-format off
// The 16 standard colours as 6-bit levels of 0, 21, 42, 63.
constexpr std::array<Rgb, 16> kStandardColours = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

// Grey ramp of entries 16..31.
constexpr std::array<uint8_t, 16> kGreys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The colour wheel blocks of entries 32..247: three brightnesses, each at
// three saturations, each 24 hues. A block has a low and a high level and
// three steps between them.
struct WheelBlock {
  uint8_t low;
  uint8_t steps[3];
  uint8_t high;
};
constexpr std::array<WheelBlock, 9> kWheelBlocks = {{
    {0, {16, 31, 47}, 63},  {31, {39, 47, 55}, 63}, {45, {49, 54, 58}, 63},
    {0, {7, 14, 21}, 28},   {14, {17, 21, 24}, 28}, {20, {22, 24, 26}, 28},
    {0, {4, 8, 12}, 16},    {8, {10, 12, 14}, 16},  {11, {12, 13, 15}, 16},
}};

// 24 hues from blue: red rises, blue falls, green rises, red falls, blue
// rises, green falls. Each hue names the level index (0 low, 1..3 steps, 4
// high) of red, green and blue.
constexpr std::array<std::array<uint8_t, 3>, 24> kWheelHues = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};
// clang-format on

uint8_t WheelLevel(const WheelBlock& block, uint8_t which) {
  if (which == 0) return block.low;
  if (which == 4) return block.high;
  return block.steps[which - 1];
}

}  // namespace

Rgb StandardColour(int index) { return kStandardColours[index & 0x0F]; }

Dac::Dac() { LoadEgaColours(); }

void Dac::SetEntry(int index, Rgb sixBit) {
  entries_[index & 0xFF] = {static_cast<uint8_t>(sixBit.red & kSixBits),
                            static_cast<uint8_t>(sixBit.green & kSixBits),
                            static_cast<uint8_t>(sixBit.blue & kSixBits)};
}

void Dac::WriteReadIndex(uint8_t index) {
  readIndex_ = index;
  readComponent_ = 0;
  lastIndexWasRead_ = true;
}

void Dac::WriteWriteIndex(uint8_t index) {
  writeIndex_ = index;
  writeComponent_ = 0;
  lastIndexWasRead_ = false;
}

uint8_t Dac::ReadData() {
  const Rgb& entry = entries_[readIndex_];
  const uint8_t value = readComponent_ == 0 ? entry.red : readComponent_ == 1 ? entry.green : entry.blue;
  if (++readComponent_ == 3) {
    readComponent_ = 0;
    ++readIndex_;  // wraps from 255 to 0 as the 8-bit register does
  }
  return value;
}

void Dac::WriteData(uint8_t value) {
  pendingWrite_[writeComponent_] = value & kSixBits;
  if (++writeComponent_ == 3) {
    writeComponent_ = 0;
    entries_[writeIndex_] = {pendingWrite_[0], pendingWrite_[1], pendingWrite_[2]};
    ++writeIndex_;
  }
}

void Dac::LoadEgaColours() {
  // Index bits 0..2 are blue, green, red at two thirds; bits 3..5 the same at
  // one third.
  entries_.fill({});
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int strong, int weak) {
      return static_cast<uint8_t>(((i >> strong) & 1) * 42 + ((i >> weak) & 1) * 21);
    };
    entries_[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  pixelMask_ = 0xFF;
}

void Dac::LoadDefault256() {
  entries_.fill({});
  for (int i = 0; i < 16; ++i) entries_[i] = kStandardColours[i];
  for (int i = 0; i < 16; ++i) entries_[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  int index = 32;
  for (const WheelBlock& block : kWheelBlocks) {
    for (const auto& hue : kWheelHues) {
      entries_[index++] = {WheelLevel(block, hue[0]), WheelLevel(block, hue[1]), WheelLevel(block, hue[2])};
    }
  }
  pixelMask_ = 0xFF;
}

}  // namespace rarido::platform
