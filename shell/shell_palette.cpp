// The shell palette: system/palette.pal holds 256 entries of red, green,
// blue and a zero byte; ApplyShellPalette writes all of them to the VGA DAC
// at the start of one vertical retrace so that the change shows at once.
//
// VGA ports: 3DAh input status 1 (bit 3 set during the vertical retrace),
// 3C8h DAC write index, 3C9h DAC data (red, green, blue, 6 bits each).

#include <array>
#include <vector>

#include "platform/dos_files.h"
#include "shell/shell.h"

namespace tarn {

namespace {

constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr int kEntryBytes = 4;

}  // namespace

// Entries that the file does not reach, and all of them when there is no
// file, are 0 (black).
void Shell::LoadShellPalette(const std::string& fileName) {
  if (fileName.empty()) return;
  std::vector<uint8_t> bytes(paletteTable.size() * kEntryBytes, 0);
  if (auto file = rarido::OpenPresentFile(lib, fileName)) {
    file->ReadAt(0, bytes);
    file->Close();
  }
  for (size_t i = 0; i < paletteTable.size(); ++i) {
    const uint8_t* entry = &bytes[i * kEntryBytes];
    paletteTable[i] = static_cast<int32_t>(
        static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 8) |
        (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[3]) << 24));
  }
}

void Shell::ApplyShellPalette() {
  struct Components {
    int32_t red, green, blue;
  };
  std::array<Components, 256> components{};
  for (size_t i = 0; i < paletteTable.size(); ++i) {
    int32_t value = paletteTable[i];
    const int32_t blue = value / 65536;
    value -= blue * 65536;
    const int32_t green = value / 256;
    components[i] = {value - green * 256, green, blue};
  }
  // Let a retrace in progress pass, then start with the next one.
  while ((ports_.In(kInputStatusPort) & kVerticalRetrace) != 0) {
  }
  while ((ports_.In(kInputStatusPort) & kVerticalRetrace) == 0) {
  }
  for (size_t i = 0; i < components.size(); ++i) {
    ports_.Out(kDacWriteIndexPort, static_cast<uint8_t>(i));
    ports_.Out(kDacDataPort, static_cast<uint8_t>(components[i].red));
    ports_.Out(kDacDataPort, static_cast<uint8_t>(components[i].green));
    ports_.Out(kDacDataPort, static_cast<uint8_t>(components[i].blue));
  }
}

}  // namespace tarn
