#include "frontends/host/page_watch.h"

#include <algorithm>
#include <span>

#include "platform/planar.h"
#include "platform/video.h"

namespace rarido::host {

namespace {

constexpr uint32_t kTextCells = 0xB8000;  // B800:0000, 80 x 25 cells of two bytes
constexpr uint32_t kTextCellBytes = 80 * 25 * 2;
constexpr uint16_t kPixelMaskPort = 0x3C6;

void Append(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Compares the part of video memory with the copy and takes it when it
// differs; the part may wrap round the end of video memory. True when it
// differed.
bool TakeIfDifferent(std::span<const uint8_t> memory, size_t start, size_t length,
                     std::vector<uint8_t>& copy) {
  if (memory.empty()) {
    const bool differed = !copy.empty();
    copy.clear();
    return differed;
  }
  start %= memory.size();
  length = std::min(length, memory.size());
  const size_t first = std::min(length, memory.size() - start);
  const bool same = copy.size() == length &&
                    std::equal(copy.begin(), copy.begin() + first, memory.begin() + start) &&
                    std::equal(copy.begin() + first, copy.end(), memory.begin());
  if (same) return false;
  copy.assign(memory.begin() + start, memory.begin() + start + first);
  copy.insert(copy.end(), memory.begin(), memory.begin() + (length - first));
  return true;
}

}  // namespace

bool PageWatch::Changed() {
  platform::Video& video = machine_.video();
  std::vector<uint8_t>& settings = looking_;
  settings.clear();
  Append(settings, video.Mode());
  Append(settings, video.DisplayStart());
  settings.push_back(video.In(kPixelMaskPort));
  for (int i = 0; i < 256; ++i) {
    const platform::Rgb entry = video.DacEntry(i);
    settings.insert(settings.end(), {entry.red, entry.green, entry.blue});
  }
  for (int i = 0; i < 16; ++i) settings.push_back(video.AttributePalette(i));
  const size_t cells = settings.size();
  settings.resize(cells + kTextCellBytes);
  machine_.memory().ReadBlock(kTextCells, std::span<uint8_t>(settings).subspan(cells));

  // The planar modes show the four planes from the display start round in
  // each; the linear modes width x height pixels from it.
  size_t start = 0, length = 0;
  if (!video.IsTextMode()) {
    if (video.BitsPerPixel() == 4) {
      length = static_cast<size_t>(platform::kPlaneCount) * platform::kPlaneSize;
    } else {
      start = video.DisplayStart();
      length = static_cast<size_t>(video.Width()) * video.Height() * ((video.BitsPerPixel() + 7) / 8);
    }
  }
  const bool pixelsChanged = TakeIfDifferent(video.VideoMemory(), start, length, pixels_);
  const bool settingsChanged = settings != settings_;
  if (settingsChanged) settings_.swap(looking_);
  const bool first = !looked_;
  looked_ = true;
  return first || pixelsChanged || settingsChanged;
}

}  // namespace rarido::host
