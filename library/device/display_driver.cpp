/*
 * Carries out the functions of the display driver on interrupt C2h. The handler from
 * MakeDriverHandler takes the function number from AH, reads that function's entry in the dispatch
 * table in memory and runs the routine it leads to. Blit, grab and fill share one path:
 * ClipPrologue reads the picture header and cuts the rectangle to the clip window, then a
 * VideoCursor walks the visible rows, in byte runs where possible and pixel by pixel otherwise.
 * Settings are read through SS:BP during the call, and BlitHeldPicture enters the same path with a
 * string the caller holds instead of the bytes at DS:SI.
 */
#include "library/device/display_driver.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "library/device/driver_access.h"
#include "library/device/graphics_state.h"

namespace rarido::driver {

namespace {

// One depth byte, then width and height as 16-bit words: 1 + 2 + 2.
constexpr uint16_t kPictureHeaderSize = 5;

// One call of the driver: the caller's registers, the settings through SS:BP
// and the data segment of DS:SI.
struct DriverCall {
  // A DS of FFFFh stands for the machine's data segment; FrameRectangle resolves it in the same
  // way before it passes DS on. The registers are held by reference, so what a routine stores in
  // them reaches the caller.
  DriverCall(platform::Machine& m, platform::RegisterBlock& r, DriverVariant v)
      : machine(m),
        regs(r),
        variant(v),
        settings(m.memory(), m.StackSegment(), r.bp),
        data(m.memory(), r.ds != 0xFFFF ? r.ds : m.DataSegment()) {}

  int16_t Field(size_t offset) const { return settings.Get(offset); }
  int PixelSize() const { return PixelSizeOf(settings); }

  platform::Machine& machine;
  platform::RegisterBlock& regs;
  DriverVariant variant;
  DriverSettings settings;
  SegmentBytes data;
};

DriverSettings SettingsOf(platform::Machine& machine, const platform::RegisterBlock& regs) {
  return DriverSettings(machine.memory(), machine.StackSegment(), regs.bp);
}

void DriverIdentify(platform::Machine&, platform::RegisterBlock& regs, DriverVariant) { regs.ax = 0x0104; }

// Unlike WritePixel and ReadPixel this makes no check against the page, and it hands the bank back
// in DX instead of opening a cursor on it.
void PixelAddress(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant) {
  const WindowAddress address =
      PixelAddressOf(SettingsOf(machine, regs), static_cast<int16_t>(regs.bx), static_cast<int16_t>(regs.cx));
  regs.di = address.offset;
  regs.dx = address.bank;
  regs.es = platform::kVideoWindowSegment;
}

// A pixel off the page returns early with every register as it was, DI and ES included.
// WritePixelDirect and WritePixelsDirect in direct_pixels.h do the same work without the
// interrupt, so a change to the placement, the stored bytes or the final registers has to be made
// there too.
void WritePixel(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant) {
  DriverSettings settings = SettingsOf(machine, regs);
  const auto x = static_cast<int16_t>(regs.bx);
  const auto y = static_cast<int16_t>(regs.cx);
  if (!OnActivePage(settings, x, y)) return;
  const WindowAddress address = PixelAddressOf(settings, x, y);
  VideoCursor cursor(machine, settings, address.offset, address.bank);
  if (PixelSizeOf(settings) == 1) {
    cursor.WriteByte(regs.dl());
  } else {
    cursor.WriteWord(regs.dx);
  }
  regs.di = address.offset;
  regs.es = platform::kVideoWindowSegment;
}

// Off the page AX becomes 0, which a caller cannot tell from a pixel of colour 0, and DI and ES
// stay unchanged. A one-byte pixel is widened with a zero high byte. ReadPixelDirect has to end
// with the same registers.
void ReadPixel(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant) {
  DriverSettings settings = SettingsOf(machine, regs);
  const auto x = static_cast<int16_t>(regs.bx);
  const auto y = static_cast<int16_t>(regs.cx);
  if (!OnActivePage(settings, x, y)) {
    regs.ax = 0;
    return;
  }
  const WindowAddress address = PixelAddressOf(settings, x, y);
  const VideoCursor cursor(machine, settings, address.offset, address.bank);
  regs.ax = PixelSizeOf(settings) == 1 ? cursor.ReadByte() : cursor.ReadWord();
  regs.di = address.offset;
  regs.es = platform::kVideoWindowSegment;
}

// The visible part of a picture placed at (x, y), after the clipping prologue.
struct Clip {
  int depth;
  int width;
  int height;
  int visibleX;
  int visibleY;
  int visibleWidth;
  int visibleHeight;
  uint64_t firstPixel;  // index of the first visible pixel in the picture
  uint64_t sourceSkip;  // picture pixels skipped after each visible row
  uint16_t screenSkip;  // screen bytes skipped after each row
};

// The picture string of a call as the caller holds it, standing in for the
// bytes from DS:SI on. Offsets are those of the data segment, as the driver
// reads them; bytes past the string's end read as 0, as the library's zero
// fill after a short string makes them read in memory.
class HeldString {
 public:
  // The span does not own the bytes, so the caller's string must stay unchanged until the call
  // ends.
  HeldString(std::span<const uint8_t> bytes, uint16_t si) : bytes_(bytes), si_(si) {}

  uint8_t Read(uint16_t offset) const {
    // The 16-bit subtraction undoes a wrap of the segment offset: with SI at FFFEh, offset 0003h
    // is byte 5 of the string.
    const auto at = static_cast<uint16_t>(offset - si_);
    return at < bytes_.size() ? bytes_[at] : 0;
  }
  uint16_t Read16(uint16_t offset) const {
    return static_cast<uint16_t>(Read(offset) | Read(static_cast<uint16_t>(offset + 1)) << 8);
  }
  const uint8_t* Contiguous(uint16_t offset, size_t length) const {
    const auto at = static_cast<uint16_t>(offset - si_);
    // The sum is made in size_t so that it cannot wrap at 64K. A nullptr sends the caller to its
    // pixel loop, where Read supplies zeros for the missing bytes.
    return size_t{at} + length <= bytes_.size() ? bytes_.data() + at : nullptr;
  }

 private:
  std::span<const uint8_t> bytes_;
  uint16_t si_;
};

// Works on the segment's bytes or on a HeldString alike. Grab and fill use it as well, since they
// too describe their rectangle with a picture header. When nothing is visible it returns nullopt
// before it writes any scratch word, so those of an earlier call remain.
template <typename Bytes>
std::optional<Clip> ClipPrologue(DriverCall& call, const Bytes& data) {
  const auto x = static_cast<int16_t>(call.regs.bx);
  const auto y = static_cast<int16_t>(call.regs.cx);
  const uint16_t si = call.regs.si;
  Clip clip{};
  clip.depth = data.Read(si);
  clip.width = static_cast<int16_t>(data.Read16(static_cast<uint16_t>(si + 1)));
  clip.height = static_cast<int16_t>(data.Read16(static_cast<uint16_t>(si + 3)));
  // A negative size is as empty as a zero one.
  if (clip.width <= 0 || clip.height <= 0) return std::nullopt;
  const int clipLeft = call.Field(offsetof(GraphicsState, clipLeft));
  const int clipRight = call.Field(offsetof(GraphicsState, clipRight));
  const int clipTop = call.Field(offsetof(GraphicsState, clipTop));
  const int clipBottom = call.Field(offsetof(GraphicsState, clipBottom));
  // Computed as int, because the sum can leave the 16-bit range: x = 32000 with a width of 1000
  // ends at 32999.
  const int right = x + clip.width - 1;
  const int bottom = y + clip.height - 1;
  if (bottom < clipTop || right < clipLeft || x > clipRight || y > clipBottom) return std::nullopt;
  clip.visibleX = std::max<int>(x, clipLeft);
  clip.visibleY = std::max<int>(y, clipTop);
  clip.visibleWidth = std::min(right, clipRight) - clip.visibleX + 1;
  clip.visibleHeight = std::min(bottom, clipBottom) - clip.visibleY + 1;
  // An inverted clip window leaves nothing visible.
  if (clip.visibleWidth <= 0 || clip.visibleHeight <= 0) return std::nullopt;
  // A picture 100 pixels wide at (-10, -2), with the clip window starting at (0, 0) and reaching
  // far enough right, shows 90 pixels per row. Its first visible pixel is 2 * 100 + 10 = 210, and
  // 10 picture pixels are skipped after each row. On a 320-pixel screen with one byte per pixel
  // the screen skip is 320 - 90 = 230 bytes.
  clip.firstPixel = static_cast<uint64_t>(clip.visibleY - y) * static_cast<uint64_t>(clip.width) +
                    static_cast<uint64_t>(clip.visibleX - x);
  clip.sourceSkip = static_cast<uint64_t>(clip.width - clip.visibleWidth);
  const int screenWidth = call.Field(offsetof(GraphicsState, screenWidth));
  clip.screenSkip = static_cast<uint16_t>((screenWidth - clip.visibleWidth) * call.PixelSize());

  // The words kScratchX to kScratchScreenSkip, in their order.
  const std::array<int16_t, 11> scratch = {x,
                                           y,
                                           static_cast<int16_t>(clip.depth),
                                           static_cast<int16_t>(clip.width),
                                           static_cast<int16_t>(clip.height),
                                           static_cast<int16_t>(clip.visibleX),
                                           static_cast<int16_t>(clip.visibleY),
                                           static_cast<int16_t>(clip.visibleWidth),
                                           static_cast<int16_t>(clip.visibleHeight),
                                           static_cast<int16_t>(clip.sourceSkip),
                                           static_cast<int16_t>(clip.screenSkip)};
  // A word added to or dropped from the list without moving the offsets stops the build here.
  static_assert(kScratchScreenSkip == kScratchX + 2 * (scratch.size() - 1));
  // The drawing continues from clip, whose fields are wider; the scratch words hold only the low
  // 16 bits of each value.
  call.settings.SetScratchWords(kScratchX, scratch);
  return clip;
}

// A cursor on the first visible pixel.
VideoCursor CursorAtVisibleStart(DriverCall& call, const Clip& clip) {
  // The casts lose nothing, as each coordinate is the larger of two 16-bit values.
  const WindowAddress start =
      PixelAddressOf(call.settings, static_cast<int16_t>(clip.visibleX), static_cast<int16_t>(clip.visibleY));
  return VideoCursor(call.machine, call.settings, start.offset, start.bank);
}

// Whole rows may be moved as byte runs when no word pixel can straddle a
// window wrap: byte pixels, or word pixels on an even line length.
bool RowsAreRuns(const DriverCall& call) {
  return call.PixelSize() == 1 || call.Field(offsetof(GraphicsState, bytesPerLine)) % 2 == 0;
}

// Whole rows with no skip on screen or in the picture form one run.
bool IsOneBlock(const Clip& clip) { return clip.sourceSkip == 0 && clip.screenSkip == 0; }

// Source pixels of a picture as screen colour values.
enum class SourceKind { Bits, Nibbles, Bytes, Words, PaletteNibbles, PaletteBytes, BlueGreenRed };

// The eight-bit variant treats every depth other than 1 and 4 as one byte per pixel. In the other
// variant a depth equal to the screen's needs no conversion and is tested first; a depth not
// listed, such as 15 on a 16-bit screen, is also copied as plain words, without repacking its
// colour bits.
SourceKind SourceKindFor(DriverVariant variant, int depth, int bitsPerPixel) {
  if (variant == DriverVariant::EightBit) {
    if (depth == 1) return SourceKind::Bits;
    if (depth == 4) return SourceKind::Nibbles;
    return SourceKind::Bytes;
  }
  if (depth == bitsPerPixel) return SourceKind::Words;
  if (depth == 1) return SourceKind::Bits;
  if (depth == 4) return SourceKind::PaletteNibbles;
  if (depth == 8) return SourceKind::PaletteBytes;
  if (depth == 24) return SourceKind::BlueGreenRed;
  return SourceKind::Words;
}

// Bytes per source pixel for the kinds that have whole bytes per pixel.
uint32_t SourceUnitBytes(SourceKind kind) {
  switch (kind) {
    case SourceKind::Bytes:
    case SourceKind::PaletteBytes:
      return 1;
    case SourceKind::Words:
      return 2;
    case SourceKind::BlueGreenRed:
      return 3;
    default:
      // Bits and nibbles share a byte between pixels. Their 0 equals no pixel size, which keeps
      // them out of the run copies.
      return 0;
  }
}

template <typename Bytes>
class SourceReader {
 public:
  SourceReader(DriverCall& call, const Bytes& data, SourceKind kind) : data_(data), kind_(kind) {
    const uint16_t si = call.regs.si;
    pixels_ = static_cast<uint16_t>(si + kPictureHeaderSize);
    const int bitsPerPixel = call.Field(offsetof(GraphicsState, bitsPerPixel));
    depthOut_ = static_cast<uint8_t>(bitsPerPixel);
    const auto fore = static_cast<uint16_t>(call.Field(offsetof(GraphicsState, monoForeColour)));
    const auto back = static_cast<uint16_t>(call.Field(offsetof(GraphicsState, monoBackColour)));
    if (call.variant == DriverVariant::EightBit) {
      // Only the low byte reaches a one-byte pixel. Cutting it here means the transparency test
      // sees the same value that would be drawn.
      fore_ = fore & 0xFF;
      back_ = back & 0xFF;
    } else {
      fore_ = fore;
      back_ = back;
    }
    if (kind == SourceKind::PaletteNibbles || kind == SourceKind::PaletteBytes) {
      // The palette is converted once per picture, so each pixel costs only a table lookup. An
      // entry takes three bytes in the order red, green, blue: entry 5 starts at byte 15.
      const int entries = kind == SourceKind::PaletteNibbles ? 16 : 256;
      for (int i = 0; i < entries; ++i) {
        const size_t at = offsetof(GraphicsState, palette) + 3 * static_cast<size_t>(i);
        packed_[static_cast<size_t>(i)] = PackColour(call.settings.GetByte(at), call.settings.GetByte(at + 1),
                                                     call.settings.GetByte(at + 2), depthOut_);
      }
    }
  }

  // The colour value of picture pixel index p.
  uint16_t Value(uint64_t p) const {
    switch (kind_) {
      // The leftmost pixel is in the top bit. Pixels are numbered through the whole picture
      // without padding at the row ends, so a row may start inside a byte: with a width of 10, the
      // second row starts at pixel 10, which is byte 1 under mask 80h >> 2 = 20h.
      case SourceKind::Bits: {
        const uint8_t byte = Byte(p >> 3);
        return (byte & (0x80 >> (p & 7))) != 0 ? fore_ : back_;
      }
      case SourceKind::Nibbles:
        // Even pixels are in the high half: pixel 2 is the high half of byte 1 and pixel 3 its low
        // half.
        return (p & 1) == 0 ? Byte(p >> 1) >> 4 : Byte(p >> 1) & 0x0F;
      case SourceKind::PaletteNibbles:
        return packed_[(p & 1) == 0 ? Byte(p >> 1) >> 4 : Byte(p >> 1) & 0x0F];
      case SourceKind::Bytes:
        return Byte(p);
      case SourceKind::PaletteBytes:
        return packed_[Byte(p)];
      case SourceKind::Words:
        return static_cast<uint16_t>(Byte(2 * p) | Byte(2 * p + 1) << 8);
      case SourceKind::BlueGreenRed:
        // The picture stores blue first while PackColour takes red first: pixel 2 has its blue at
        // byte 6, green at 7 and red at 8.
        return PackColour(Byte(3 * p + 2), Byte(3 * p + 1), Byte(3 * p), depthOut_);
    }
    return 0;
  }

  // The bytes of count pixels from index p on, when they lie in one block and
  // are copied unconverted; otherwise nullptr.
  const uint8_t* Run(uint64_t p, uint32_t count) const {
    const uint32_t unit = SourceUnitBytes(kind_);
    // The palette and 24-bit kinds do have whole bytes per pixel, but each value must be
    // converted, so their bytes cannot go to the screen as they are.
    if (unit == 0 || kind_ == SourceKind::PaletteBytes || kind_ == SourceKind::BlueGreenRed) return nullptr;
    return data_.Contiguous(static_cast<uint16_t>(pixels_ + p * unit), static_cast<size_t>(count) * unit);
  }

 private:
  // Offsets wrap inside the data segment as SI does.
  uint8_t Byte(uint64_t index) const { return data_.Read(static_cast<uint16_t>(pixels_ + index)); }

  // Held by reference: the byte source must outlive the reader, as it does in BlitPictureFrom,
  // where the reader ends with the call.
  const Bytes& data_;
  SourceKind kind_;
  uint16_t pixels_ = 0;
  uint8_t depthOut_ = 16;
  uint16_t fore_ = 0;
  uint16_t back_ = 0;
  std::array<uint16_t, 256> packed_;  // set for the palette kinds only, which read it
};

// Tries the whole picture as one run, then each row as a run, then single pixels. The run paths
// are shortcuts and must leave the same screen as the pixel loop, so a new rule for drawing a
// pixel has to be added to the loop and must also switch runs off where it applies.
template <typename Bytes>
void BlitPictureFrom(DriverCall& call, const Bytes& data) {
  const DriverVariant variant = call.variant;
  const std::optional<Clip> clip = ClipPrologue(call, data);
  if (!clip) return;
  call.settings.SetScratch(kScratchBitMask, 0x80);
  const int bitsPerPixel = call.Field(offsetof(GraphicsState, bitsPerPixel));
  const SourceKind kind = SourceKindFor(variant, clip->depth, bitsPerPixel);
  const SourceReader<Bytes> source(call, data, kind);
  const bool transparent = call.Field(offsetof(GraphicsState, transparencyOn)) != 0;
  // An 8-bit value is compared with the whole 16-bit transparent colour, so
  // one above 255 never matches.
  const auto transparentColour =
      static_cast<uint16_t>(call.Field(offsetof(GraphicsState, transparentColour)));
  // A run copies picture bytes straight to the screen. It therefore needs equal bytes per pixel on
  // both sides and no transparency, which has to be tested for each pixel.
  const int pixelSize = call.PixelSize();
  const bool runs =
      !transparent && RowsAreRuns(call) && SourceUnitBytes(kind) == static_cast<uint32_t>(pixelSize);

  VideoCursor cursor = CursorAtVisibleStart(call, *clip);
  uint64_t p = clip->firstPixel;
  if (runs && IsOneBlock(*clip)) {
    // Rows follow each other without a gap on screen and in the picture.
    const uint64_t count =
        static_cast<uint64_t>(clip->visibleWidth) * static_cast<uint64_t>(clip->visibleHeight);
    // A 320 x 200 picture has 64000 pixels and may go as one run; a 320 x 240 one has 76800 and
    // goes row by row.
    const uint8_t* run = count <= 0xFFFF ? source.Run(p, static_cast<uint32_t>(count)) : nullptr;
    if (run != nullptr) {
      cursor.WriteRun(run, static_cast<size_t>(count) * static_cast<size_t>(pixelSize));
      return;
    }
  }
  const auto visibleWidth = static_cast<uint32_t>(clip->visibleWidth);
  for (int row = 0; row < clip->visibleHeight; ++row) {
    // Decided anew for each row, because one row may run past the end of the picture's bytes while
    // others do not. Both branches move p on by visibleWidth, so they can alternate freely.
    const uint8_t* run = runs ? source.Run(p, visibleWidth) : nullptr;
    if (run != nullptr) {
      // WriteRun leaves the cursor behind the run, so this branch has no Advance of its own;
      // WriteByte and WriteWord leave it on the pixel.
      cursor.WriteRun(run, static_cast<size_t>(visibleWidth) * static_cast<size_t>(pixelSize));
      p += visibleWidth;
    } else {
      for (uint32_t i = 0; i < visibleWidth; ++i, ++p) {
        const uint16_t value = source.Value(p);
        if (!transparent || value != transparentColour) {
          if (pixelSize == 1) {
            cursor.WriteByte(static_cast<uint8_t>(value));
          } else {
            cursor.WriteWord(value);
          }
        }
        // Done for a transparent pixel too, or the rest of the row would shift left.
        cursor.Advance(static_cast<uint32_t>(pixelSize));
      }
    }
    p += clip->sourceSkip;
    cursor.Advance(clip->screenSkip);
  }
}

void BlitPicture(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant) {
  DriverCall call(machine, regs, variant);
  BlitPictureFrom(call, call.data);
}

// The caller must have put the width and height into the header at DS:SI; the pixels go behind it.
// They are stored in the screen's own format whatever the depth byte says, and the places of
// pixels outside the clip window keep their old contents.
void GrabRegion(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant) {
  DriverCall call(machine, regs, variant);
  const std::optional<Clip> clip = ClipPrologue(call, call.data);
  if (!clip) return;
  const int pixelSize = call.PixelSize();
  const auto pixels = static_cast<uint16_t>(regs.si + kPictureHeaderSize);
  const bool runs = RowsAreRuns(call);
  VideoCursor cursor = CursorAtVisibleStart(call, *clip);
  uint64_t p = clip->firstPixel;
  const auto visibleWidth = static_cast<uint32_t>(clip->visibleWidth);
  const size_t rowBytes = static_cast<size_t>(visibleWidth) * static_cast<size_t>(pixelSize);
  for (int row = 0; row < clip->visibleHeight; ++row) {
    // For a picture 100 pixels wide with two bytes per pixel, the second row starts at SI + 5 +
    // 200. The offset is cut to 16 bits and so wraps inside the segment.
    const auto target = static_cast<uint16_t>(pixels + p * static_cast<uint64_t>(pixelSize));
    uint8_t* block = runs ? call.data.Contiguous(target, rowBytes) : nullptr;
    if (block != nullptr) {
      cursor.ReadRun(block, rowBytes);
      p += visibleWidth;
    } else {
      for (uint32_t i = 0; i < visibleWidth; ++i, ++p) {
        const auto at = static_cast<uint16_t>(pixels + p * static_cast<uint64_t>(pixelSize));
        if (pixelSize == 1) {
          call.data.Write(at, cursor.ReadByte());
        } else {
          call.data.Write16(at, cursor.ReadWord());
        }
        cursor.Advance(static_cast<uint32_t>(pixelSize));
      }
    }
    p += clip->sourceSkip;
    cursor.Advance(clip->screenSkip);
  }
}

// Of the bytes at DS:SI only the width and height matter. The depth is read by ClipPrologue but
// has no effect on the fill.
void FillRegion(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant) {
  DriverCall call(machine, regs, variant);
  const std::optional<Clip> clip = ClipPrologue(call, call.data);
  if (!clip) return;
  const int pixelSize = call.PixelSize();
  // The caller sets this word before the call. It is read after ClipPrologue has stored its own
  // words, so it must lie outside the range kScratchX to kScratchScreenSkip.
  const auto colour = static_cast<uint16_t>(call.settings.GetScratch(kScratchFillColour));
  const bool runs = RowsAreRuns(call);
  VideoCursor cursor = CursorAtVisibleStart(call, *clip);
  const auto visibleWidth = static_cast<uint32_t>(clip->visibleWidth);
  if (runs && IsOneBlock(*clip)) {
    // The length is in bytes, not pixels. No limit on the count is needed as in the blit, since no
    // source has to lie in one block.
    cursor.FillRun(colour, static_cast<size_t>(pixelSize),
                   static_cast<size_t>(visibleWidth) * static_cast<size_t>(clip->visibleHeight) * pixelSize);
    return;
  }
  for (int row = 0; row < clip->visibleHeight; ++row) {
    if (runs) {
      cursor.FillRun(colour, static_cast<size_t>(pixelSize), static_cast<size_t>(visibleWidth) * pixelSize);
    } else {
      // Only word pixels on an odd line length get here.
      for (uint32_t i = 0; i < visibleWidth; ++i) {
        cursor.WriteWord(colour);
        cursor.Advance(2);
      }
    }
    cursor.Advance(clip->screenSkip);
  }
}

// Four FillRegion calls through the driver's own interrupt, with the block's
// first five bytes as their header: top, bottom, left, right side.
void FrameRectangle(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant) {
  DriverCall call(machine, regs, variant);
  const uint16_t si = regs.si;
  auto field = [&](uint16_t offset) { return call.data.Read16(static_cast<uint16_t>(si + offset)); };
  // Behind the header come the two corners and then the lengths of the horizontal and vertical
  // sides. The lengths are used as given and not worked out from the corners.
  const uint16_t x1 = field(5);
  const uint16_t y1 = field(7);
  const uint16_t x2 = field(9);
  const uint16_t y2 = field(11);
  const uint16_t sideX = field(13);
  const uint16_t sideY = field(15);
  auto fill = [&](uint16_t width, uint16_t height, uint16_t x, uint16_t y) {
    // This overwrites the width and height in the caller's own block, which afterwards hold those
    // of the last side, 1 and sideY. The words from offset 5 on are not touched.
    call.data.Write16(static_cast<uint16_t>(si + 1), width);
    call.data.Write16(static_cast<uint16_t>(si + 3), height);
    // A copy keeps the caller's AX, BX and CX intact, while SI and BP carry over, so each side
    // uses the same block and settings.
    platform::RegisterBlock side = regs;
    side.ax = 0x0600;
    side.bx = x;
    side.cx = y;
    side.ds = regs.ds != 0xFFFF ? regs.ds : machine.DataSegment();
    // Going through the interrupt means that a replaced handler or a changed dispatch entry for
    // function 6 applies to the sides as well.
    machine.CallInterrupt(0xC2, side);
  };
  fill(sideX, 1, x1, y1);
  fill(sideX, 1, x1, y2);
  fill(1, sideY, x1, y1);
  fill(1, sideY, x2, y1);
}

void PaletteLookup(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant) {
  DriverCall call(machine, regs, variant);
  // The index is taken from AL before AX is overwritten with red. Red and green clear the high
  // bytes of AX and BX, whereas blue changes only CL and leaves CH alone.
  const size_t at = offsetof(GraphicsState, palette) + 3 * static_cast<size_t>(regs.al());
  regs.ax = call.settings.GetByte(at);
  regs.bx = call.settings.GetByte(at + 1);
  regs.SetCl(call.settings.GetByte(at + 2));
}

// Takes red in AL, green in BL, blue in CL and the depth in BH.
void PackColourRoutine(platform::Machine&, platform::RegisterBlock& regs, DriverVariant) {
  regs.ax = PackColour(regs.al(), regs.bl(), regs.cl(), regs.bh());
}

constexpr std::array<DriverRoutine, kFunctionCount> kRoutines = {
    DriverIdentify, PixelAddress, WritePixel,     ReadPixel,     BlitPicture,
    GrabRegion,     FillRegion,   FrameRectangle, PaletteLookup, PackColourRoutine};

}  // namespace

// Each part keeps its top five bits. Any depth other than 15 gets the 16-bit layout, where green
// has six bits and the lowest stays 0. Red 255, green 128, blue 64 become 7E08h at depth 15 and
// FC08h at 16.
uint16_t PackColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t depth) {
  if (depth == 15) return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
  return static_cast<uint16_t>((red >> 3) << 11 | (green >> 3) << 6 | (blue >> 3));
}

// A number outside the table, negative ones included, makes at() throw std::out_of_range.
DriverRoutine FunctionRoutine(int function) { return kRoutines.at(static_cast<size_t>(function)); }

// DS is not used to find the picture, but SI still counts: it is the offset that the string's
// first byte stands for, and the wrapping of offsets starts from it.
void BlitHeldPicture(platform::Machine& machine, platform::RegisterBlock& regs, DriverVariant variant,
                     std::span<const uint8_t> picture) {
  DriverCall call(machine, regs, variant);
  BlitPictureFrom(call, HeldString(picture, regs.si));
}

// Gives nullptr for an offset at which no routine of the variant starts, so a jump into the middle
// of a routine is not followed.
DriverRoutine RoutineAt(DriverVariant variant, uint16_t offset) {
  for (int function = 0; function < kFunctionCount; ++function) {
    if (FunctionOffset(variant, function) == offset) return FunctionRoutine(function);
  }
  return nullptr;
}

namespace {

// The driver's native handler. The routine offsets of its variant are looked
// up once; an entry that still leads to the function of its own number is
// found at once, any other one by a search.
class DriverHandler {
 public:
  DriverHandler(platform::Machine& machine, platform::FarAddress buffer, DriverVariant variant)
      : machine_(&machine), buffer_(buffer), variant_(variant) {
    for (int function = 0; function < kFunctionCount; ++function)
      offsets_[static_cast<size_t>(function)] = FunctionOffset(variant, function);
  }

  void operator()(platform::RegisterBlock& regs) const {
    const uint8_t function = regs.ah();
    // The entry is read from memory on every call, so a program that rewrites the table redirects
    // the function at once: if entry 6 leads to the routine of function 2, a call with AH = 6 runs
    // WritePixel.
    const platform::FarAddress entryAddress{
        buffer_.segment, static_cast<uint16_t>(buffer_.offset + kDispatchTableOffset + 2 * function)};
    const auto target = static_cast<uint16_t>(machine_->memory().Read16(entryAddress) + kJumpBias);
    // An entry leading to the return stub makes the function do nothing and leaves the registers
    // as they are.
    if (target == kReturnStubOffset) return;
    // The range check has to come first, because AH can be up to 255 while offsets_ and kRoutines
    // end at kFunctionCount. Beyond that, whatever word follows the table is searched for like a
    // changed entry.
    const DriverRoutine routine = function < kFunctionCount && offsets_[function] == target
                                      ? kRoutines[function]
                                      : RoutineAt(variant_, target);
    if (routine != nullptr) routine(*machine_, regs, variant_);
  }

 private:
  // Not owned; the machine must outlive each copy of the handler.
  platform::Machine* machine_;
  platform::FarAddress buffer_;
  DriverVariant variant_;
  std::array<uint16_t, kFunctionCount> offsets_{};
};

}  // namespace

// The variant must match the driver image in the buffer, since the offsets found in its table are
// compared with those of this variant. The buffer is read only when a call comes in, not here.
platform::InterruptHandler MakeDriverHandler(platform::Machine& machine, platform::FarAddress buffer,
                                             DriverVariant variant) {
  return DriverHandler(machine, buffer, variant);
}

}  // namespace rarido::driver
