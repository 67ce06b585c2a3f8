#pragma once
// GraphicsState: the library's one record describing the active mode and
// every drawing setting. Its first part is addressed by the display driver
// through BP (SS:BP, SS = the program's data segment), so it lives in machine
// memory with its fields in this order and width; every offset is fixed.

#include <cstddef>
#include <cstdint>

namespace rarido {

struct GraphicsState {
  uint8_t palette[768];  // R, G, B per entry in 8-bit scale
  int16_t mode;
  int16_t graphicsOn;
  int16_t screenWidth;
  int16_t screenHeight;
  int16_t bitsPerPixel;
  int16_t pageCount;
  int16_t windowGranularity;
  int16_t extraPixelBytes;
  int16_t visualPage;
  int16_t activePage;
  int16_t activePageTop;
  int16_t bankStep;
  int16_t bytesPerLine;
  int16_t currentBank;
  int16_t clipLeft;
  int16_t clipRight;
  int16_t clipTop;
  int16_t clipBottom;
  uint8_t driverScratch[32];  // display driver work area, fillColour inside
  int16_t transparencyOn;
  int16_t transparentColour;
  // The current BitmapFont and TextColours.
  int16_t glyphWidth;
  int16_t glyphHeight;
  int16_t fontSegment;
  int16_t fontOffset;
  int16_t textColour;
  int16_t textBackground;
  int16_t textOpaque;
  int16_t monoForeColour;
  int16_t monoBackColour;
};

static_assert(offsetof(GraphicsState, palette) == 0);
static_assert(offsetof(GraphicsState, mode) == 768);
static_assert(offsetof(GraphicsState, graphicsOn) == 770);
static_assert(offsetof(GraphicsState, screenWidth) == 772);
static_assert(offsetof(GraphicsState, screenHeight) == 774);
static_assert(offsetof(GraphicsState, bitsPerPixel) == 776);
static_assert(offsetof(GraphicsState, pageCount) == 778);
static_assert(offsetof(GraphicsState, windowGranularity) == 780);
static_assert(offsetof(GraphicsState, extraPixelBytes) == 782);
static_assert(offsetof(GraphicsState, visualPage) == 784);
static_assert(offsetof(GraphicsState, activePage) == 786);
static_assert(offsetof(GraphicsState, activePageTop) == 788);
static_assert(offsetof(GraphicsState, bankStep) == 790);
static_assert(offsetof(GraphicsState, bytesPerLine) == 792);
static_assert(offsetof(GraphicsState, currentBank) == 794);
static_assert(offsetof(GraphicsState, clipLeft) == 796);
static_assert(offsetof(GraphicsState, clipRight) == 798);
static_assert(offsetof(GraphicsState, clipTop) == 800);
static_assert(offsetof(GraphicsState, clipBottom) == 802);
static_assert(offsetof(GraphicsState, driverScratch) == 804);
static_assert(offsetof(GraphicsState, transparencyOn) == 836);
static_assert(offsetof(GraphicsState, transparentColour) == 838);
static_assert(offsetof(GraphicsState, glyphWidth) == 840);
static_assert(offsetof(GraphicsState, glyphHeight) == 842);
static_assert(offsetof(GraphicsState, fontSegment) == 844);
static_assert(offsetof(GraphicsState, fontOffset) == 846);
static_assert(offsetof(GraphicsState, textColour) == 848);
static_assert(offsetof(GraphicsState, textBackground) == 850);
static_assert(offsetof(GraphicsState, textOpaque) == 852);
static_assert(offsetof(GraphicsState, monoForeColour) == 854);
static_assert(offsetof(GraphicsState, monoBackColour) == 856);
static_assert(sizeof(GraphicsState) == 858);

// Layout of driverScratch, the display driver's work state: 16-bit words at
// these byte offsets inside the field.
inline constexpr size_t kScratchX = 0;  // picture position
inline constexpr size_t kScratchY = 2;
inline constexpr size_t kScratchDepth = 4;  // picture depth and size
inline constexpr size_t kScratchWidth = 6;
inline constexpr size_t kScratchHeight = 8;
inline constexpr size_t kScratchVisibleX = 10;  // visible start and size after clipping
inline constexpr size_t kScratchVisibleY = 12;
inline constexpr size_t kScratchVisibleWidth = 14;
inline constexpr size_t kScratchVisibleHeight = 16;
inline constexpr size_t kScratchSourceSkip = 18;  // source pixels skipped after each row
inline constexpr size_t kScratchScreenSkip = 20;  // screen bytes skipped after each row
inline constexpr size_t kScratchBitMask = 22;     // bit mask of packed sources
inline constexpr size_t kScratchFillColour = 24;  // fillColour
static_assert(kScratchFillColour + 2 <= sizeof(GraphicsState::driverScratch));

// Where the library lays out its data segment (offsets in the program's data
// segment).
inline constexpr uint16_t kGraphicsStateOffset = 0x0100;
inline constexpr uint16_t kDriverBufferOffset = 0x0800;  // 2500 bytes
inline constexpr uint16_t kDriverBufferSize = 2500;
inline constexpr uint16_t kFontTableOffset = 0x1200;  // 2048 words
inline constexpr uint16_t kVesaInfoOffset = 0x2200;   // 280 bytes
inline constexpr uint16_t kModeInfoOffset = 0x2400;   // 259 bytes
inline constexpr uint16_t kTransferOffset = 0x2600;   // strings for the driver
inline constexpr uint32_t kTransferSize = 0x10000 - kTransferOffset;

}  // namespace rarido
