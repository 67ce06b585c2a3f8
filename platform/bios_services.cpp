// The resident services installed at power-on: the video BIOS (INT 10h,
// handled by the video card), the keyboard BIOS (INT 16h), the timer BIOS
// (INT 1Ah), DOS (INT 21h) and the mouse driver (INT 33h). Each has its own
// entry address in the F000 segment; every other vector points at an address
// with no handler, where a call returns at once.
//
// INT 16h: AH = 00h/10h wait for a key (AX = scan code, character);
//          AH = 01h/11h peek (ZF set when none, else AX = the key);
//          AH = 02h shift flags in AL.
// INT 1Ah: AH = 00h tick count in CX:DX, AL = midnight flag (cleared).
// INT 21h: AH = 25h set vector AL to DS:DX; AH = 35h vector AL into ES:BX;
//          AH = 2Ch time (CH hours, CL minutes, DH seconds, DL hundredths);
//          AH = 4Ch end the program with status AL.

#include <cmath>

#include "platform/host_sleep.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace rarido::platform {

namespace {

constexpr uint16_t kZeroFlag = 0x0040;
constexpr uint32_t kShiftFlagsAddress = kBiosDataSegment * 16 + 0x17;
// A program that waits for a key no host will ever send would hang a
// headless run for ever; under virtual time it ends after this long.
constexpr double kVirtualKeyWaitLimit = 3600.0;

uint16_t KeyWord(Key key) { return static_cast<uint16_t>(key.scanCode << 8 | key.character); }

}  // namespace

void Machine::InstallBios() {
  for (int number = 0; number < 256; ++number) SetVector(static_cast<uint8_t>(number), kUnhandledEntry);

  RegisterHandler(kVideoBiosEntry, [this](RegisterBlock& regs) { video_->HandleInt10(regs); });
  videoBiosReplaced_ = false;
  SetVector(0x10, kVideoBiosEntry);

  RegisterHandler(kKeyboardBiosEntry, [this](RegisterBlock& regs) { HandleKeyboard(regs); });
  SetVector(0x16, kKeyboardBiosEntry);

  RegisterHandler(kTimerBiosEntry, [this](RegisterBlock& regs) {
    if (regs.ah() != 0x00) return;
    NotifyPoll(PollKind::Clock);
    const uint32_t ticks = clock_->ReadTicks();
    regs.cx = static_cast<uint16_t>(ticks >> 16);
    regs.dx = static_cast<uint16_t>(ticks & 0xFFFF);
    regs.SetAl(clock_->TakeMidnightFlag() ? 1 : 0);
  });
  SetVector(0x1A, kTimerBiosEntry);

  RegisterHandler(kDosEntry, [this](RegisterBlock& regs) { HandleDos(regs); });
  SetVector(0x21, kDosEntry);

  RegisterHandler(kMouseDriverEntry, [this](RegisterBlock& regs) {
    if (regs.ax == 0x0003) NotifyPoll(PollKind::Mouse);
    mouse_->Handle(regs);
  });
  SetVector(0x33, kMouseDriverEntry);
}

void Machine::HandleKeyboard(RegisterBlock& regs) {
  switch (regs.ah()) {
    case 0x00:
    case 0x10: {
      // Under virtual time each poll lets kVirtualPollStep pass.
      const auto pollLimit = static_cast<int64_t>(kVirtualKeyWaitLimit / kVirtualPollStep);
      for (int64_t polls = 0;; ++polls) {
        NotifyPoll(PollKind::Keyboard);
        if (const std::optional<Key> key = keyboard_->Take()) {
          regs.ax = KeyWord(*key);
          return;
        }
        if (clock_->Source() == ClockSource::Real) {
          HostSleep(0.001);
        } else if (polls >= pollLimit) {
          EndProgram("No key was pressed while the program waited for one", 1);
        }
      }
    }
    case 0x01:
    case 0x11:
      NotifyPoll(PollKind::Keyboard);
      if (const std::optional<Key> key = keyboard_->Peek()) {
        regs.ax = KeyWord(*key);
        regs.flags = static_cast<uint16_t>(regs.flags & ~kZeroFlag);
      } else {
        regs.flags = static_cast<uint16_t>(regs.flags | kZeroFlag);
      }
      return;
    case 0x02:
      regs.SetAl(memory_.Read8(kShiftFlagsAddress));
      return;
    default:
      return;
  }
}

void Machine::HandleDos(RegisterBlock& regs) {
  switch (regs.ah()) {
    case 0x25:
      SetVector(regs.al(), FarAddress{regs.ds, regs.dx});
      return;
    case 0x35: {
      const FarAddress vector = Vector(regs.al());
      regs.es = vector.segment;
      regs.bx = vector.offset;
      return;
    }
    case 0x2C: {
      NotifyPoll(PollKind::Clock);
      const double now = clock_->Now();
      const auto whole = static_cast<int>(now) % 86400;
      regs.SetCh(static_cast<uint8_t>(whole / 3600));
      regs.SetCl(static_cast<uint8_t>(whole / 60 % 60));
      regs.SetDh(static_cast<uint8_t>(whole % 60));
      regs.SetDl(static_cast<uint8_t>(std::fmod(now, 1.0) * 100));
      return;
    }
    case 0x4C:
      EndProgram("", regs.al());
    default:
      return;
  }
}

}  // namespace rarido::platform
