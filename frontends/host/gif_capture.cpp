/*
 * Turns the pictures of a running program into an animated GIF that holds only what changed
 * between them. OnPoll and End pass through Look, which drops a picture whose version it has
 * already seen, and Add, which compares the new page with the canvas and encodes the rectangle
 * that differs. The first page is kept unencoded, because the canvas may still grow. Bytes encodes
 * it at the final size, puts the stored frames after it and derives the delays from their ticks.
 * Ticks must not go down between looks, as a delay is an unsigned difference.
 */
#include "frontends/host/gif_capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/atomic_write.h"
#include "platform/clock.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

constexpr platform::Rgb kBlack{};
constexpr uint32_t kLongestDelay = 0xFFFF;

std::vector<platform::Rgb> Colours(const platform::Frame& page) {
  // The memcpy below needs three bytes to a colour with no padding.
  static_assert(sizeof(platform::Rgb) == 3);
  std::vector<uint8_t> bytes;
  platform::FrameToRgb(page, 3, bytes);
  std::vector<platform::Rgb> colours(bytes.size() / 3);
  std::memcpy(colours.data(), bytes.data(), bytes.size());
  return colours;
}

// Rounds to the nearest level; 127 is half of 255. With 6 levels, 128 gives (640 + 127) / 255 = 3
// and 127 gives 762 / 255 = 2.
uint8_t CubeLevel(uint8_t value, int levels) {
  return static_cast<uint8_t>((value * (levels - 1) + 127) / 255);
}

// The colours of a rectangle as indices into a table: the colours
// themselves when there are at most 256, else the 6 x 7 x 6 cube.
void Index(const std::vector<platform::Rgb>& colours, GifImage& image) {
  image.indices.resize(colours.size());
  image.table.clear();
  std::unordered_map<uint32_t, uint8_t> known;
  bool fits = true;
  for (size_t i = 0; fits && i < colours.size(); ++i) {
    const platform::Rgb c = colours[i];
    const uint32_t key = static_cast<uint32_t>(c.red) << 16 | c.green << 8 | c.blue;
    auto found = known.find(key);
    if (found == known.end()) {
      // The 257th distinct colour ends the search, so an index stays within 0 to 255. The indices
      // written so far are all overwritten by the cube below.
      fits = image.table.size() < 256;
      if (!fits) break;
      found = known.emplace(key, static_cast<uint8_t>(image.table.size())).first;
      image.table.push_back(c);
    }
    image.indices[i] = found->second;
  }
  if (fits) return;
  image.table.clear();
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        image.table.push_back({static_cast<uint8_t>(r * 255 / 5), static_cast<uint8_t>(g * 255 / 6),
                               static_cast<uint8_t>(b * 255 / 5)});
  for (size_t i = 0; i < colours.size(); ++i) {
    const platform::Rgb c = colours[i];
    // Weights follow the loop order above: a red step skips 7 * 6 = 42 entries, a green step 6.
    // White is 5 * 42 + 6 * 6 + 5 = 251, the last of the 252 entries.
    image.indices[i] =
        static_cast<uint8_t>(CubeLevel(c.red, 6) * 42 + CubeLevel(c.green, 7) * 6 + CubeLevel(c.blue, 6));
  }
}

GifColourTable PaletteTable(const platform::Frame& page) {
  return GifColourTable(page.palette.begin(), page.palette.end());
}

// Hundredths of a second at a tick of the run, rounded, so that the delays
// add up to the run's length.
uint32_t Hundredths(uint32_t tick) {
  return static_cast<uint32_t>(std::llround(tick * 100.0 / platform::kTicksPerSecond));
}

}  // namespace

void GifCapture::OnPoll(platform::Video& video, uint32_t tick) {
  if (lastLook_ == tick) return;
  Look(video, tick);
}

void GifCapture::End(platform::Video& video, uint32_t tick) {
  // Looks even when this tick was already polled, so a change made after that poll still gets its
  // frame.
  Look(video, tick);
  endTick_ = tick;
}

void GifCapture::Look(platform::Video& video, uint32_t tick) {
  lastLook_ = tick;
  const uint64_t version = video.PictureVersion();
  if (!canvas_.empty() && version == lastVersion_) return;
  lastVersion_ = version;
  Add(video.Picture(), tick);
}

void GifCapture::Add(const platform::Frame& page, uint32_t tick) {
  const std::vector<platform::Rgb> colours = Colours(page);
  if (canvas_.empty()) {
    width_ = page.width;
    height_ = page.height;
    canvas_ = colours;
    // Kept whole for Bytes, which pads it to the largest size reached later.
    firstPage_ = page;
    firstTick_ = tick;
    GifImage whole;
    Index(colours, whole);
    globalTable_ = page.paletted ? PaletteTable(page) : whole.table;
    return;
  }
  // The canvas grows to the largest mode; outside the page it is black.
  const int width = std::max(width_, page.width);
  const int height = std::max(height_, page.height);
  std::vector<platform::Rgb> next(static_cast<size_t>(width) * height, kBlack);
  for (int y = 0; y < page.height; ++y)
    std::copy_n(colours.begin() + static_cast<std::ptrdiff_t>(y) * page.width, page.width,
                next.begin() + static_cast<std::ptrdiff_t>(y) * width);
  // Starts inside out, so the first changed pixel sets all four edges and right stays -1 when
  // nothing changed.
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels beyond the old canvas count as changed even when black. Growing from 320 x 200 to
      // 640 x 480 therefore redraws the full 640 x 480.
      const bool before = x < width_ && y < height_;
      const platform::Rgb old = before ? canvas_[static_cast<size_t>(y) * width_ + x] : kBlack;
      if (old == next[static_cast<size_t>(y) * width + x] && before) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  width_ = width;
  height_ = height;
  canvas_ = std::move(next);
  if (right < 0) return;  // other indices, the same colours

  GifImage image;
  image.left = left;
  image.top = top;
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  // A smaller page after a larger one can blacken pixels outside itself. The page has no indices
  // for those, so the rectangle is then taken from the canvas by colour.
  const bool onPage = right < page.width && bottom < page.height;
  if (page.paletted && onPage) {
    image.table = PaletteTable(page);
    image.indices.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        image.indices.push_back(page.indices[static_cast<size_t>(y) * page.width + x]);
  } else {
    std::vector<platform::Rgb> part;
    part.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) part.push_back(canvas_[static_cast<size_t>(y) * width_ + x]);
    Index(part, image);
  }
  // The table is written with the image only when it differs from the global one. The corner is
  // the canvas's top left colour once this frame is drawn.
  frames_.push_back({EncodeGifImage(image, image.table != globalTable_), tick, canvas_[0]});
}

std::vector<uint8_t> GifCapture::Bytes() const {
  if (canvas_.empty()) throw std::logic_error("a capture with no frame");
  // The first frame covers the whole logical screen.
  GifImage first;
  first.width = width_;
  first.height = height_;
  const std::vector<platform::Rgb> firstColours = Colours(firstPage_);
  // Padding a paletted page needs an index that shows black. Without one the colours are indexed
  // afresh, with black among them if there is padding.
  const auto black = std::find(firstPage_.palette.begin(), firstPage_.palette.end(), kBlack);
  if (firstPage_.paletted && black != firstPage_.palette.end()) {
    first.table = globalTable_;
    first.indices.assign(static_cast<size_t>(width_) * height_,
                         static_cast<uint8_t>(black - firstPage_.palette.begin()));
    for (int y = 0; y < firstPage_.height; ++y)
      std::copy_n(firstPage_.indices.begin() + static_cast<std::ptrdiff_t>(y) * firstPage_.width,
                  firstPage_.width, first.indices.begin() + static_cast<std::ptrdiff_t>(y) * width_);
  } else {
    std::vector<platform::Rgb> whole(static_cast<size_t>(width_) * height_, kBlack);
    for (int y = 0; y < firstPage_.height; ++y)
      std::copy_n(firstColours.begin() + static_cast<std::ptrdiff_t>(y) * firstPage_.width, firstPage_.width,
                  whole.begin() + static_cast<std::ptrdiff_t>(y) * width_);
    Index(whole, first);
  }

  std::vector<Encoded> frames{{EncodeGifImage(first, first.table != globalTable_), firstTick_,
                               firstColours.empty() ? kBlack : firstColours[0]}};
  frames.insert(frames.end(), frames_.begin(), frames_.end());
  GifFile gif(width_, height_, globalTable_);
  for (size_t i = 0; i < frames.size(); ++i) {
    // The last frame lasts until the end tick; the maximum keeps an earlier end tick from wrapping
    // the subtraction.
    const uint32_t until = i + 1 < frames.size() ? frames[i + 1].tick : std::max(endTick_, frames[i].tick);
    // Rounding the times and not the differences stops errors from piling up: times of 0, 5.4,
    // 10.8 and 16.2 become 0, 5, 11 and 16, so the delays are 5, 6 and 5.
    uint32_t delay = Hundredths(until) - Hundredths(frames[i].tick);
    gif.AddFrame(frames[i].block, static_cast<uint16_t>(std::min(delay, kLongestDelay)));
    // A longer pause than one delay holds goes on in frames that draw the top
    // left pixel again.
    while (delay > kLongestDelay) {
      // A delay of 70000 becomes one of 65535 and one of 4465.
      delay -= kLongestDelay;
      GifImage pixel;
      pixel.width = pixel.height = 1;
      pixel.table = {frames[i].corner, kBlack};
      pixel.indices = {0};
      gif.AddFrame(EncodeGifImage(pixel, true), static_cast<uint16_t>(std::min(delay, kLongestDelay)));
    }
  }
  return gif.Finish();
}

void WriteWholeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  platform::WriteAtomically(path,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace rarido::host
