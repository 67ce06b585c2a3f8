#pragma once
// A machine with a Library on it for the graphics device tests, with helpers
// to read the screen in driver modes and to count the VESA bank calls.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/library.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "tests/support/test_machine.h"

namespace device_test {

struct DeviceMachine {
  explicit DeviceMachine(rarido::platform::VideoSettings video = {})
      : test(std::move(video)), lib(*test.machine) {}

  rarido::platform::Machine& machine() { return *test.machine; }
  rarido::platform::Video& video() { return test.machine->video(); }

  // Byte of the whole video memory.
  uint8_t VideoByte(size_t offset) { return video().VideoMemory()[offset]; }
  uint16_t VideoWord(size_t offset) {
    return static_cast<uint16_t>(VideoByte(offset) | VideoByte(offset + 1) << 8);
  }
  // Pixel of the active page 0 in a driver mode, read from video memory.
  uint16_t ScreenPixel(int x, int y) {
    const size_t bytes = lib.gs.extraPixelBytes == 0 ? 1 : 2;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(lib.gs.bytesPerLine) + x * bytes;
    return bytes == 1 ? VideoByte(at) : VideoWord(at);
  }

  // Counts INT 10h calls with AX = 4F05h from now on: vector 10h is pointed
  // at a handler that counts and passes the call on to the BIOS.
  void CountBankCalls() {
    const rarido::platform::FarAddress bios = machine().Vector(0x10);
    const rarido::platform::FarAddress counter{0x9000, 0x0000};
    rarido::platform::Machine* host = &machine();
    int* calls = &bankCalls;
    machine().RegisterHandler(counter, [host, bios, counter, calls](rarido::platform::RegisterBlock& regs) {
      if (regs.ax == 0x4F05) ++*calls;
      host->SetVector(0x10, bios);
      host->CallInterrupt(0x10, regs);
      host->SetVector(0x10, counter);
    });
    machine().SetVector(0x10, counter);
  }

  testing_support::TestMachine test;
  rarido::Library lib;
  int bankCalls = 0;
};

// Where a program's own interrupt routine lives in the tests, and the
// driver's buffer, whose address vector C2h holds.
inline constexpr rarido::platform::FarAddress kOwnRoutine{0x3000, 0x0010};
inline constexpr rarido::platform::FarAddress kDriverBuffer{rarido::platform::kProgramDataSegment,
                                                            rarido::kDriverBufferOffset};

// What a program's own interrupt routine saw: how often it ran, the registers
// of its last call and the first five bytes at DS:SI then (a picture's
// header). It answers with AX = kOwnResult.
inline constexpr uint16_t kOwnResult = 0x1234;

struct OwnCalls {
  int count = 0;
  rarido::platform::RegisterBlock last;
  std::string header;
};

inline void RegisterOwnRoutine(DeviceMachine& m, rarido::platform::FarAddress at, OwnCalls& calls) {
  rarido::platform::Machine* host = &m.machine();
  m.machine().RegisterHandler(at, [&calls, host](rarido::platform::RegisterBlock& regs) {
    ++calls.count;
    calls.last = regs;
    calls.header.clear();
    for (uint16_t i = 0; i < 5; ++i)
      calls.header += static_cast<char>(host->memory().Read8({regs.ds, static_cast<uint16_t>(regs.si + i)}));
    regs.ax = kOwnResult;
  });
}

// The dispatch table entry of a driver function in memory.
inline rarido::platform::FarAddress DispatchEntry(int function) {
  return {rarido::platform::kProgramDataSegment,
          static_cast<uint16_t>(rarido::kDriverBufferOffset + 9 + 2 * function)};
}

// Points function's dispatch entry where function to's entry points.
inline void Redirect(DeviceMachine& m, int function, int to) {
  rarido::platform::Memory& memory = m.machine().memory();
  memory.Write16(DispatchEntry(function), memory.Read16(DispatchEntry(to)));
}

// Vector C2h set to target through DOS function 25h, or by storing into the
// vector table.
inline void PointVectorByDos(DeviceMachine& m, rarido::platform::FarAddress target) {
  rarido::platform::RegisterBlock regs;
  regs.ax = 0x25C2;
  regs.ds = target.segment;
  regs.dx = target.offset;
  m.machine().CallInterrupt(0x21, regs);
}

inline void PointVectorByPoking(DeviceMachine& m, rarido::platform::FarAddress target) {
  m.machine().memory().Write16(0xC2 * 4, target.offset);
  m.machine().memory().Write16(0xC2 * 4 + 2, target.segment);
}

// BP pointed at a copy of the library's GraphicsState at 8000h whose
// activePageTop is 200, so that a driver call reads its settings there.
inline void PointBpAtCopyOfTheSettings(DeviceMachine& m) {
  constexpr uint16_t kCopy = 0x8000;
  rarido::GraphicsState copy = m.lib.gs;
  copy.activePageTop = 200;
  const rarido::platform::FarAddress at{rarido::platform::kProgramDataSegment, kCopy};
  std::memcpy(m.machine().memory().Ram(at.Linear(), sizeof copy).data(), &copy, sizeof copy);
  m.lib.regs.bp = kCopy;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v & 0xFF);
  return bytes;
}

}  // namespace device_test
