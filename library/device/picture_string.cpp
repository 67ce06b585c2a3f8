// CapturePicture and DrawPicture: screen rectangles as picture strings. The
// driver modes hand the string to the display driver (GrabRegion,
// BlitPicture); the standard modes convert between the packed string and the
// platform's planar block buffer.

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/device/device.h"
#include "library/device/direct_pixels.h"
#include "library/device/display_driver.h"

namespace rarido {

namespace {

constexpr size_t kHeaderSize = 5;

struct Header {
  int depth;
  int width;
  int height;
};

bool ReadHeader(const std::string& picture, Header& header) {
  if (picture.size() < kHeaderSize) return false;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(picture[i]); };
  header.depth = byte(0);
  header.width = static_cast<int16_t>(byte(1) | byte(2) << 8);
  header.height = static_cast<int16_t>(byte(3) | byte(4) << 8);
  return true;
}

// Bytes of pixel data the display driver reads for a whole picture of this
// header on the current screen.
uint64_t DriverPixelBytes(const Library& lib, const Header& header) {
  const uint64_t pixels = static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
  if (header.depth == 1) return (pixels + 7) / 8;
  if (header.depth == 4) return (pixels + 1) / 2;
  if (lib.gs.bitsPerPixel == 8) return pixels;
  if (header.depth == lib.gs.bitsPerPixel) return 2 * pixels;
  if (header.depth == 8) return pixels;
  if (header.depth == 24) return 3 * pixels;
  return 2 * pixels;
}

void DriverCapture(Library& lib, int16_t x1, int16_t y1, int width, int height, std::string& picture) {
  const int64_t pixelBytes =
      width > 0 && height > 0 ? int64_t{width} * height * (lib.gs.extraPixelBytes + 1) : 0;
  if (pixelBytes < 0 || static_cast<uint64_t>(pixelBytes) + kHeaderSize > kTransferSize) {
    lib.machine.EndProgram("Out of string space", 1);
  }
  std::string captured = PictureHeader(lib.gs.bitsPerPixel, width, height);
  captured.append(static_cast<size_t>(pixelBytes), '\0');
  CopyToTransfer(lib, captured);
  lib.regs.ax = 0x0500;
  lib.regs.bx = static_cast<uint16_t>(x1);
  lib.regs.cx = static_cast<uint16_t>(y1);
  CallDisplayDriver(lib);
  CopyFromTransfer(lib, captured);
  picture = std::move(captured);
}

// BlitPicture run in place of the interrupt call, straight from the caller's
// string, while the call would certainly reach the installed driver's own
// routine (as PutPixel's direct path checks) and runs none of the program's
// code: its bank changes reach the video BIOS alone. Then nothing but the
// driver could read the string in the transfer area, so it is not copied
// there and every pixel is copied once, from the string to the screen. DS:SI
// end on the area as the call leaves them. False when the call is needed.
bool DrawFromHeldString(Library& lib, const std::string& picture) {
  if (!lib.machine.VideoBiosInPlace() ||
      !driver::CallReachesOwnRoutine(driver::DirectPlaces(lib), driver::kBlitPictureFunction))
    return false;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(picture.data()), picture.size());
  lib.machine.RunAsInterrupt(lib.regs, [&lib, bytes](platform::RegisterBlock& regs) {
    driver::BlitHeldPicture(lib.machine, regs, driver::VariantFor(lib.driverBitsPerPixel), bytes);
  });
  return true;
}

void DriverDraw(Library& lib, int16_t x, int16_t y, const std::string& picture) {
  Header header{};
  if (!ReadHeader(picture, header)) return;
  PointAtTransfer(lib, picture.size());
  lib.regs.ax = 0x0400;
  lib.regs.bx = static_cast<uint16_t>(x);
  lib.regs.cx = static_cast<uint16_t>(y);
  // The bytes the driver reads from SI on; past the area's end it would read
  // the start of the data segment, which only the string in memory gives.
  const size_t room = kTransferSize - (lib.regs.si - kTransferOffset);
  const uint64_t read =
      header.width > 0 && header.height > 0 ? kHeaderSize + DriverPixelBytes(lib, header) : kHeaderSize;
  if (read <= room && DrawFromHeldString(lib, picture)) return;
  CopyToTransfer(lib, picture);
  // Pixels a short string lacks read as 0, not as what an earlier call left.
  const uint64_t needed = std::min<uint64_t>(read, room);
  if (needed > picture.size()) {
    const platform::FarAddress tail{platform::kProgramDataSegment,
                                    static_cast<uint16_t>(lib.regs.si + picture.size())};
    std::span<uint8_t> rest = lib.machine.memory().Ram(tail.Linear(), needed - picture.size());
    std::memset(rest.data(), 0, rest.size());
  }
  CallDisplayDriver(lib);
}

// Byte i of the planar buffer's data after its two header words.
uint8_t PlanarByte(const std::vector<uint16_t>& buffer, size_t i) {
  const size_t word = 2 + i / 2;
  if (word >= buffer.size()) return 0;
  return static_cast<uint8_t>(i % 2 == 0 ? buffer[word] & 0xFF : buffer[word] >> 8);
}

void StandardCapture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int width, int height,
                     std::string& picture) {
  picture = PictureHeader(4, width, height);
  if (width <= 0 || height <= 0) return;
  std::vector<uint16_t> buffer(platform::PlanarBufferWords(width, height), 0);
  buffer[0] = static_cast<uint16_t>(width);
  buffer[1] = static_cast<uint16_t>(height);
  lib.machine.video().Primitives().GetBlock(x1, y1, x2, y2, buffer);

  const size_t planeBytes = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> values;
  values.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) + 1);
  for (int row = 0; row < height; ++row) {
    const size_t rowStart = static_cast<size_t>(row) * 4 * planeBytes;
    for (int column = 0; column < width; ++column) {
      const size_t byte = static_cast<size_t>(column) / 8;
      const int bit = 7 - column % 8;
      uint8_t value = 0;
      for (size_t plane = 0; plane < 4; ++plane) {
        const uint8_t planeByte = PlanarByte(buffer, rowStart + plane * planeBytes + byte);
        value = static_cast<uint8_t>(value | ((planeByte >> bit) & 1) << plane);
      }
      values.push_back(value);
    }
  }
  if (values.size() % 2 == 1) values.push_back(0);
  for (size_t i = 0; i < values.size(); i += 2) picture += static_cast<char>(values[i] << 4 | values[i + 1]);
}

// One value per pixel of a 1-, 4- or 8-bit picture; bytes the string lacks
// read as 0.
bool ExpandPixels(const Library& lib, const std::string& picture, const Header& header,
                  std::vector<uint16_t>& values) {
  const size_t count = static_cast<size_t>(header.width) * static_cast<size_t>(header.height);
  auto byte = [&](size_t i) -> uint8_t {
    return kHeaderSize + i < picture.size() ? static_cast<uint8_t>(picture[kHeaderSize + i]) : 0;
  };
  values.resize(count);
  switch (header.depth) {
    case 8:
      for (size_t i = 0; i < count; ++i) values[i] = byte(i);
      return true;
    case 4:
      for (size_t i = 0; i < count; ++i) values[i] = i % 2 == 0 ? byte(i / 2) >> 4 : byte(i / 2) & 0x0F;
      return true;
    case 1:
      for (size_t i = 0; i < count; ++i) {
        const bool set = (byte(i / 8) & (0x80 >> (i % 8))) != 0;
        values[i] = static_cast<uint16_t>(set ? lib.gs.monoForeColour : lib.gs.monoBackColour);
      }
      return true;
    default:
      return false;
  }
}

void StandardDraw(Library& lib, int16_t x, int16_t y, const std::string& picture) {
  Header header{};
  if (!ReadHeader(picture, header) || header.width <= 0 || header.height <= 0) return;
  // A picture larger than any string could hold is not drawn.
  const uint64_t pixels = static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
  if (pixels > 8 * uint64_t{kTransferSize}) return;
  std::vector<uint16_t> values;
  if (!ExpandPixels(lib, picture, header, values)) return;

  if (lib.gs.transparencyOn == 1) {
    std::string under;
    CapturePicture(lib, x, y, static_cast<int16_t>(x + header.width - 1),
                   static_cast<int16_t>(y + header.height - 1), under);
    std::vector<uint16_t> screen;
    Header underHeader{};
    ReadHeader(under, underHeader);
    ExpandPixels(lib, under, underHeader, screen);
    const auto transparent = static_cast<uint16_t>(lib.gs.transparentColour);
    for (size_t i = 0; i < values.size() && i < screen.size(); ++i) {
      if (values[i] == transparent) values[i] = screen[i];
    }
  }

  const auto width = static_cast<size_t>(header.width);
  const size_t planeBytes = (width + 7) / 8;
  std::vector<uint8_t> data;
  data.reserve(4 * planeBytes * static_cast<size_t>(header.height) + 1);
  std::vector<uint8_t> planes(4 * planeBytes);
  for (int row = 0; row < header.height; ++row) {
    std::fill(planes.begin(), planes.end(), 0);
    for (size_t column = 0; column < width; ++column) {
      const uint16_t value = values[static_cast<size_t>(row) * width + column];
      const auto weight = static_cast<uint8_t>(0x80 >> (column % 8));
      for (size_t plane = 0; plane < 4; ++plane) {
        if ((value >> plane) & 1) planes[plane * planeBytes + column / 8] |= weight;
      }
    }
    data.insert(data.end(), planes.begin(), planes.end());
  }
  // Four planes of a row always make an even number of bytes.
  std::vector<uint16_t> buffer(platform::PlanarBufferWords(header.width, header.height), 0);
  buffer[0] = static_cast<uint16_t>(header.width);
  buffer[1] = static_cast<uint16_t>(header.height);
  for (size_t i = 0; 2 * i + 1 < data.size(); ++i) {
    buffer[2 + i] = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  lib.machine.video().Primitives().PutBlock(x, y, buffer);
}

}  // namespace

void CapturePicture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string& picture) {
  if (lib.gs.graphicsOn == 0) return;
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  if (IsDriverMode(lib.gs)) {
    DriverCapture(lib, x1, y1, width, height, picture);
  } else {
    StandardCapture(lib, x1, y1, x2, y2, width, height, picture);
  }
}

void DrawPicture(Library& lib, int16_t x, int16_t y, const std::string& picture) {
  if (lib.gs.graphicsOn == 0) return;
  if (IsDriverMode(lib.gs)) {
    DriverDraw(lib, x, y, picture);
  } else {
    StandardDraw(lib, x, y, picture);
  }
}

}  // namespace rarido
