// The control and form tables: append, remove, and control files (one
// ControlRecord, byte for byte, at the start of a file).

#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "library/forms/forms.h"
#include "library/forms/text_fields.h"
#include "platform/dos_files.h"

namespace rarido {

// Records are written to control files as they lie in memory, which is the
// little-endian layout of the file format.
static_assert(std::endian::native == std::endian::little);

int16_t AppendControl(Library& lib) {
  if (lib.ControlCount() >= kMaxControls) {
    lib.machine.EndProgram("Too many controls: at most " + std::to_string(kMaxControls) + " can exist", 1);
  }
  lib.Controls.push_back(ControlRecord{});
  return lib.ControlCount();
}

void RemoveControl(Library& lib, int16_t index) {
  const int16_t last = lib.ControlCount();
  if (index < 1 || index > last) return;
  if (lib.focusIndex == index) lib.focusIndex = 0;
  if (lib.pressedIndex == index) lib.pressedIndex = 0;
  if (index != last) {
    lib.Controls[index] = lib.Controls[last];
    // The last control now lives at index; the shared indices follow it.
    if (lib.focusIndex == last) lib.focusIndex = index;
    if (lib.pressedIndex == last) lib.pressedIndex = index;
  }
  lib.Controls.pop_back();
}

int16_t AppendForm(Library& lib) {
  if (lib.FormCount() >= kMaxForms) {
    lib.machine.EndProgram("Too many forms: at most " + std::to_string(kMaxForms) + " can exist", 1);
  }
  lib.Forms.push_back(FormRecord{});
  return lib.FormCount();
}

void RemoveForm(Library& lib, int16_t index) {
  const int16_t last = lib.FormCount();
  if (index < 1 || index > last) return;
  if (index != last) lib.Forms[index] = lib.Forms[last];
  lib.Forms.pop_back();
}

void SaveControl(Library& lib, const std::string& name, const std::string& fileName) {
  const int16_t index = FindControl(lib, name);
  if (index == 0) return;
  std::array<uint8_t, sizeof(ControlRecord)> bytes;
  std::memcpy(bytes.data(), &lib.Controls[index], bytes.size());
  // Bytes past the record in a longer old file stay; the old file is kept
  // until the new one is complete.
  auto file = lib.machine.drive().BeginSave(fileName, platform::SaveStart::OldBytes);
  file->WriteAt(0, bytes);
  file->Commit();
}

void LoadControl(Library& lib, const std::string& fileName) {
  auto file = OpenPresentFile(lib, fileName);
  if (!file) return;
  // A file shorter than a record leaves the rest of the record zero.
  std::array<uint8_t, sizeof(ControlRecord)> bytes{};
  file->ReadAt(0, bytes);
  file->Close();
  const int16_t index = AppendControl(lib);
  std::memcpy(&lib.Controls[index], bytes.data(), bytes.size());
}

}  // namespace rarido
