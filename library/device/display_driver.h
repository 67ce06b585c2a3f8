#pragma once
// The display driver's routines (functions 0 to 9 of interrupt C2h) and the
// handler that dispatches to them through the dispatch table of the driver
// image in memory.

#include <cstdint>
#include <span>

#include "library/device/driver_image.h"
#include "platform/machine.h"

namespace rarido::driver {

using DriverRoutine = void (*)(platform::Machine& machine, platform::RegisterBlock& regs,
                               DriverVariant variant);

// The routine of function 0..9.
DriverRoutine FunctionRoutine(int function);

// BlitPicture with the picture string read from picture, which stands in for
// the bytes at DS:SI (bytes past its end read as 0), for a caller that knows
// nothing else could read them there.
void BlitHeldPicture(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant,
                     std::span<const uint8_t> picture);

// The routine whose body starts at image offset in the variant's layout, or
// nullptr where no function starts.
DriverRoutine RoutineAt(DriverVariant variant, uint16_t offset);

// The native handler for the image at buffer: reads the dispatch table entry
// of AH from memory and runs the routine at image offset entry + 3; the
// return stub, or an offset where no routine starts, returns at once.
platform::InterruptHandler MakeDriverHandler(platform::Machine& machine, platform::FarAddress buffer,
                                             DriverVariant variant);

// PackColour: 15-bit red << 10 | green << 5 | blue for depth 15, otherwise the
// 16-bit form red << 11 | green << 6 | blue.
uint16_t PackColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t depth);

}  // namespace rarido::driver
