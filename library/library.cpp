#include "library/library.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/ascii_case.h"

namespace rarido {

namespace {

// GraphicsState lives in the program's data segment, where the display driver
// finds it through SS:BP; it starts zeroed (graphicsOn = 0, mode = 0).
GraphicsState& PlaceGraphicsState(platform::Machine& machine) {
  const platform::FarAddress address{platform::kProgramDataSegment, kGraphicsStateOffset};
  std::span<uint8_t> bytes = machine.memory().Ram(address.Linear(), sizeof(GraphicsState));
  std::memset(bytes.data(), 0, bytes.size());
  return *new (bytes.data()) GraphicsState{};
}

}  // namespace

Library::Library(platform::Machine& boundMachine)
    : machine(boundMachine), gs(PlaceGraphicsState(boundMachine)) {
  // FFFFh in DS and ES means "keep the current segment" to the interrupt call.
  regs.ds = 0xFFFF;
  regs.es = 0xFFFF;
  InitGraphicsLibrary(*this);
}

void InitGraphicsLibrary(Library& lib) {
  const platform::FarAddress table = lib.FontTable();
  std::span<uint8_t> font = lib.machine.memory().Ram(table.Linear(), 2048 * sizeof(uint16_t));
  std::memset(font.data(), 0, font.size());
  lib.Controls.assign(1, ControlRecord{});
  lib.Forms.assign(1, FormRecord{});
}

std::unique_ptr<platform::DosFile> OpenPresentFile(Library& lib, const std::string& name) {
  // A read-only open: reading needs no write permission, and a missing file
  // is left missing instead of being created and deleted again.
  std::unique_ptr<platform::DosFile> file = lib.machine.drive().OpenExisting(name);
  if (!file || file->Length() != 0) return file;
  file->Close();
  // An empty file is removed as the probe always did; where the drive does
  // not allow that it stays, and counts as missing all the same.
  try {
    lib.machine.drive().Delete(name);
  } catch (const platform::DosError& error) {
    if (error.Code() != platform::DosErrorCode::PermissionDenied) throw;
  }
  return nullptr;
}

int16_t ScreenWidth(const Library& lib) { return lib.gs.screenWidth; }
int16_t ScreenHeight(const Library& lib) { return lib.gs.screenHeight; }
int16_t BitsPerPixel(const Library& lib) { return lib.gs.bitsPerPixel; }
bool CursorVisible(const Library& lib) { return lib.cursorVisible == 1; }

// The name as the control poll gives it: trimmed of spaces at both ends.
std::string FocusedControl(const Library& lib) {
  if (lib.focusIndex <= 0 || lib.focusIndex > lib.ControlCount()) return "";
  const ControlRecord& control = lib.Controls[lib.focusIndex];
  return platform::TrimSpaces(std::string(control.NAME, sizeof(control.NAME)));
}

}  // namespace rarido
