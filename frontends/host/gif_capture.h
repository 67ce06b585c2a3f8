#pragma once
// The capture of a run as an animated GIF: a frame whenever the visible page
// changed, looked at once a tick; each frame only the rectangle that changed,
// shown until the next frame by the machine's clock. Paletted pages keep their
// palette (a local colour table when it is not the first frame's); pages of
// 15 and 16 bits keep their colours where a rectangle holds at most 256 and
// are quantized to a 6 x 7 x 6 colour cube where it holds more. The logical
// screen is the largest mode of the run; smaller modes are at its top left,
// black round them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "frontends/host/gif_writer.h"
#include "platform/frame.h"
#include "platform/video.h"

namespace rarido::host {

class GifCapture {
 public:
  // Looks at the page at the first poll of every tick.
  void OnPoll(platform::Video& video, uint32_t tick);
  // Takes the page's last change; tick is the end of the run.
  void End(platform::Video& video, uint32_t tick);
  // The GIF of what was taken until End.
  std::vector<uint8_t> Bytes() const;

 private:
  struct Encoded {
    std::vector<uint8_t> block;
    uint32_t tick;
    platform::Rgb corner;  // the top left pixel after the frame
  };
  void Look(platform::Video& video, uint32_t tick);
  void Add(const platform::Frame& page, uint32_t tick);

  std::optional<uint32_t> lastLook_;
  // What the GIF shows so far, in true colour, as large as the largest mode.
  int width_ = 0, height_ = 0;
  std::vector<platform::Rgb> canvas_;
  uint64_t lastVersion_ = 0;  // the picture's version at the last frame
  // The first frame is encoded at the end, over the whole logical screen.
  platform::Frame firstPage_;
  uint32_t firstTick_ = 0;
  GifColourTable globalTable_;
  std::vector<Encoded> frames_;
  uint32_t endTick_ = 0;
};

// Writes bytes as the whole file, under a temporary name renamed when
// complete, so a failure leaves an earlier file as it was. Throws
// std::runtime_error on a host error.
void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace rarido::host
