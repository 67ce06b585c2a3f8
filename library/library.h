#pragma once
// The library-wide state of RARIDO, bound to one machine: GraphicsState (its
// driver-addressed part in the machine's memory, the rest here), the
// RegisterBlock of every software-interrupt call, the control and form tables
// and the blink time. A program makes one Library and passes it to every
// library procedure.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/device/graphics_state.h"
#include "library/forms/records.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/registers.h"
#include "rarido/library.h"

namespace rarido {

class Library {
 public:
  // Binds the library to the machine and runs InitGraphicsLibrary.
  explicit Library(platform::Machine& machine);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  platform::Machine& machine;
  platform::RegisterBlock regs;  // the RegisterBlock
  GraphicsState& gs;             // lives at DS:kGraphicsStateOffset

  // GraphicsState fields not addressed by the driver.
  int16_t cursorVisible = 0;
  int16_t driverInstallMarker = 0;
  int16_t focusIndex = 0;
  int16_t focusColour = 0;
  int16_t lightColour = 0;
  int16_t shadowColour = 0;
  int16_t faceColour = 0;
  int16_t captionColour = 0;
  int16_t lineStyleOn = 0;
  int16_t lineStylePattern = 0;
  std::string cursorImage;
  std::string cursorBackground;
  int16_t cursorX = 0;
  int16_t cursorY = 0;
  int16_t cursorWidth = 0;
  int16_t cursorHeight = 0;
  int16_t cursorTransparent = 0;
  int16_t cursorDepth = 0;
  int16_t clickLatch = 0;
  int16_t mouseMaxX = 0;
  int16_t mouseMaxY = 0;

  // The machine's handler generation right after InstallDisplayDriver
  // registered the driver (none before): PutPixel and GetPixel do the
  // driver's work without the interrupt call only while it is current.
  static constexpr uint64_t kNoDriverGeneration = UINT64_MAX;
  uint64_t driverGeneration = kNoDriverGeneration;
  int16_t driverBitsPerPixel = 0;  // bitsPerPixel when it was installed, which chose its variant

  // Text and keyboard.
  float NextBlinkTime = 0;

  // Forms and controls: slot 0 of each table is the permanent dummy.
  std::vector<ControlRecord> Controls;
  std::vector<FormRecord> Forms;
  int16_t pressedIndex = 0;
  int16_t controlTextColour = 0;
  int16_t ControlCount() const { return static_cast<int16_t>(Controls.size() - 1); }
  int16_t FormCount() const { return static_cast<int16_t>(Forms.size() - 1); }

  // The fontTable of GraphicsState: 2048 words at DS:kFontTableOffset.
  platform::FarAddress FontTable() const { return {platform::kProgramDataSegment, kFontTableOffset}; }
};

// InitGraphicsLibrary: the font table, the control table and the form table.
void InitGraphicsLibrary(Library& lib);

// Opens a file of the drive for reading at byte positions when it holds any
// bytes, else gives null. An empty file is deleted: looking for a file leaves
// no file of that name behind, as the probe that creates a missing file and
// deletes an empty one does.
std::unique_ptr<platform::DosFile> OpenPresentFile(Library& lib, const std::string& name);

}  // namespace rarido
