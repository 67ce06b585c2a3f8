#pragma once
// The device's own part beside its procedures (rarido/device.h): the mode
// work SetGraphicsMode starts with, and the display driver on interrupt C2h
// that the drawing procedures call in driver modes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/library.h"
#include "rarido/device.h"

namespace rarido {

// The device's part of SetGraphicsMode: the screen mode and the mode fields
// of GraphicsState, the display driver and the palette copy.
void EnterGraphicsMode(Library& lib, int16_t mode);
inline bool IsDriverMode(const GraphicsState& gs) { return gs.mode > 18; }

// The display driver. SetGraphicsMode puts kDriverInstallGuard into
// driverInstallMarker around its call of InstallDisplayDriver; any other
// caller ends the program with "Sub gesperrt!".
inline constexpr int16_t kDriverInstallGuard = 0x2C2B;
void InstallDisplayDriver(Library& lib);
// Raises interrupt C2h with the library's RegisterBlock (BP = GraphicsState).
void CallDisplayDriver(Library& lib);
// fillColour inside driverScratch.
int16_t FillColour(const Library& lib);
void SetFillColour(Library& lib, int16_t colour);
// Copies bytes into the transfer area of the data segment and points DS:SI at
// them; CopyFromTransfer reads them back after the driver wrote them.
// PointAtTransfer points DS:SI there for a string of size bytes without
// copying it. A string longer than the area takes ends the program.
void CopyToTransfer(Library& lib, const std::string& bytes);
void PointAtTransfer(Library& lib, size_t size);
void CopyFromTransfer(Library& lib, std::string& bytes);

}  // namespace rarido
