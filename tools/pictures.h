#pragma once
// The pictures of the sample drive, drawn here: the boot logo (a mountain
// lake at dusk under the word "Tarn") and the six 32 x 32 icons of the boot
// screen, all in the shell palette and on the grey of the boot window.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/indexed_image.h"
#include "tools/shell_palette.h"

namespace assets {

constexpr int kBootLogoWidth = 498;
constexpr int kBootLogoHeight = 140;
constexpr int kIconSize = 32;

enum class Icon { kConfig, kDisplay, kMouse, kAccess, kApps, kDesktop };

// Throws std::runtime_error when the font cannot be opened.
IndexedImage DrawBootLogo(const ShellPalette& palette, const std::filesystem::path& boldFont);
IndexedImage DrawIcon(Icon icon, const ShellPalette& palette);

struct DrivePicture {
  std::string fileName;  // in system/gfx
  IndexedImage image;
};

// boot.gif and the six icons, in the order the boot screen shows them.
std::vector<DrivePicture> DrawDrivePictures(const ShellPalette& palette,
                                            const std::filesystem::path& boldFont);

}  // namespace assets
