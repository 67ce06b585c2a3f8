/*
 * Tells whether the displayed picture differs from the one last seen, and counts the differences.
 * A look first compares the inputs of the picture (mode, palettes, text cells, video memory) with
 * copies kept from the look before, and renders a page only when one of them differs. The rendered
 * frame is then compared with the last one, so an input change that leaves the picture alike does
 * not raise the count.
 */
#include "platform/picture_changes.h"

#include <algorithm>
#include <span>

#include "platform/memory.h"
#include "platform/renderer.h"
#include "platform/video_state.h"

namespace rarido::platform {

namespace {

constexpr uint32_t kTextCellBytes = 80 * 25 * 2;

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
  // The size test comes first because the comparisons after it read length bytes of the copy. With
  // 100 bytes of memory, start 90 and length 30, first is 10: bytes 90..99 are compared, then
  // 0..19.
  const bool same = copy.size() == length &&
                    std::equal(copy.begin(), copy.begin() + first, memory.begin() + start) &&
                    std::equal(copy.begin() + first, copy.end(), memory.begin());
  if (same) return false;
  copy.assign(memory.begin() + start, memory.begin() + start + first);
  copy.insert(copy.end(), memory.begin(), memory.begin() + (length - first));
  return true;
}

}  // namespace

bool SamePicture(const Frame& a, const Frame& b) {
  // The palette counts only for paletted frames.
  return a.width == b.width && a.height == b.height && a.paletted == b.paletted && a.indices == b.indices &&
         a.rgb == b.rgb && (!a.paletted || a.palette == b.palette);
}

bool PictureChanges::InputsChanged(const VideoState& state) {
  std::vector<uint8_t>& settings = looking_;
  settings.clear();
  Append(settings, state.mode.number);
  Append(settings, state.DisplayStart());
  settings.push_back(state.dac.PixelMask());
  for (int i = 0; i < 256; ++i) {
    const Rgb entry = state.dac.Entry(i);
    settings.insert(settings.end(), {entry.red, entry.green, entry.blue});
  }
  for (int i = 0; i < 16; ++i) settings.push_back(state.attributes.Entry(i));
  // The cells follow 793 bytes of settings and are compared in every mode.
  const size_t cells = settings.size();
  settings.resize(cells + kTextCellBytes);
  state.memory.ReadBlock(kTextMemoryStart, std::span<uint8_t>(settings).subspan(cells));

  // The planar modes show the four planes from the display start round in
  // each; the linear modes width x height pixels from it.
  size_t start = 0, length = 0;
  if (state.mode.layout == MemoryLayout::Planar) {
    length = static_cast<size_t>(kPlaneCount) * kPlaneSize;
  } else if (state.mode.layout == MemoryLayout::Linear) {
    start = state.DisplayStart();
    length = static_cast<size_t>(state.mode.width) * state.mode.height * state.mode.BytesPerPixel();
  }
  // Runs before the settings are judged and is not short-circuited, so both copies are up to date
  // after each look. In text modes length is 0 and the pixel copy becomes empty.
  const bool pixelsChanged = TakeIfDifferent(state.videoMemory, start, length, pixels_);
  const bool settingsChanged = settings != settings_;
  // Swapping keeps both buffers allocated for the next look.
  if (settingsChanged) settings_.swap(looking_);
  return pixelsChanged || settingsChanged;
}

uint64_t PictureChanges::Look(const VideoState& state) {
  // InputsChanged stands first because it also takes the copies, which the first look needs too.
  if (!InputsChanged(state) && looked_) return changes_;
  Frame picture = RenderPage(state);
  if (!looked_ || !SamePicture(picture, picture_)) {
    ++changes_;
    picture_ = std::move(picture);
  }
  looked_ = true;
  return changes_;
}

}  // namespace rarido::platform
