// Palette files: 768 bytes, red, green and blue of entries 0 to 255 as 6-bit
// DAC values. Loading sets the DAC and the palette copy (four times the file's
// values); saving writes the palette copy divided by 4. Both work in any mode.
//
// A file shorter than 768 bytes loads the whole entries it holds and leaves
// the others as they are; values above 63 are taken modulo 64, as the DAC
// keeps only six bits.

#include <array>
#include <memory>

#include "library/images/decoders.h"
#include "library/images/images.h"

namespace rarido {

namespace {
constexpr size_t kPaletteFileBytes = 768;
}  // namespace

void LoadPaletteFile(Library& lib, const std::string& fileName) {
  std::unique_ptr<platform::DosFile> file = OpenPresentFile(lib, fileName);
  if (!file) return;
  std::array<uint8_t, kPaletteFileBytes> values{};
  PictureFile reader(*file);
  size_t got = reader.ReadUpTo(0, values);
  for (size_t i = 0; i < got / 3; ++i) {
    SetDacColour(lib, static_cast<int>(i), values[3 * i], values[3 * i + 1], values[3 * i + 2]);
  }
  file->Close();
}

void SavePaletteFile(Library& lib, const std::string& fileName) {
  // An existing file is not shortened: its first 768 bytes are replaced and
  // the rest stays. The old file is kept until the new one is complete.
  std::unique_ptr<platform::DosSaveFile> file =
      lib.machine.drive().BeginSave(fileName, platform::SaveStart::OldBytes);
  std::array<uint8_t, kPaletteFileBytes> values{};
  for (size_t i = 0; i < kPaletteFileBytes; ++i) values[i] = lib.gs.palette[i] / 4;
  file->WriteAt(0, values);
  file->Commit();
}

}  // namespace rarido
