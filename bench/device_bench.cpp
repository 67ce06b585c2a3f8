// Full-screen work of the display driver at 1024 x 768 beside memset and
// memcpy of the same bytes: a "BF" fill in 8 and 16 bits, and DrawPicture of
// the screen's own depth in pieces of at most 32,767 bytes (beside one memcpy
// of the whole screen and beside memcpy of the pieces' own pixel bytes).
// Single pixels: a 640 x 480 screen through PutPixel beside plain stores of
// the same pixels into video memory.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/library.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Both the header and the pixel bytes of a piece count against this limit, which is why
// ScreenPieces takes 5 off before dividing into rows.
constexpr size_t kMaxString = 32767;

// Each benchmark builds its own Screen before its timed loop, so setting up the machine, the
// library and the mode is not measured.
struct Screen {
  explicit Screen(int16_t mode) {
    rarido::platform::MachineSettings settings;
    settings.driveRoot = std::filesystem::temp_directory_path();
    machine = std::make_unique<rarido::platform::Machine>(settings);
    lib = std::make_unique<rarido::Library>(*machine);
    rarido::SetGraphicsMode(*lib, mode);
  }
  // Holds only for the 1024 x 768 modes of ModeOf, as the size is fixed here: 786,432 bytes with
  // extraPixelBytes 0, 1,572,864 with 1.
  size_t ScreenBytes() const { return static_cast<size_t>(kWidth) * kHeight * (lib->gs.extraPixelBytes + 1); }

  // Declared before lib, so it is destroyed after it: the library is built on a reference to this
  // machine.
  std::unique_ptr<rarido::platform::Machine> machine;
  std::unique_ptr<rarido::Library> lib;
};

// Any depth other than 8 selects the 16-bit mode.
int16_t ModeOf(int bits) { return bits == 8 ? 0x105 : 0x117; }

void FillBF(benchmark::State& state) {
  Screen screen(ModeOf(static_cast<int>(state.range(0))));
  int16_t colour = 1;
  for (auto _ : state) {
    rarido::DrawLine(*screen.lib, 0, 0, kWidth - 1, kHeight - 1, colour, "BF");
    // A new colour for each fill, so no pass repeats the values already on the screen.
    colour = static_cast<int16_t>(colour + 1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.ScreenBytes()));
}

void MemsetScreen(benchmark::State& state) {
  Screen screen(ModeOf(static_cast<int>(state.range(0))));
  std::span<uint8_t> memory = screen.machine->video().VideoMemory();
  const size_t bytes = screen.ScreenBytes();
  int colour = 1;
  for (auto _ : state) {
    std::memset(memory.data(), colour++ & 0xFF, bytes);
    // Makes the compiler treat the stores as observed; without it, a memset overwritten by the
    // next pass could be dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Whole rows of the screen's depth, as many as fit one string.
std::vector<std::pair<int16_t, std::string>> ScreenPieces(const Screen& screen) {
  const int bitsPerPixel = screen.lib->gs.bitsPerPixel;
  const size_t rowBytes = static_cast<size_t>(kWidth) * (screen.lib->gs.extraPixelBytes + 1);
  // Rounds down to whole rows: 32,762 / 1024 gives 31 rows in 8 bits, 32,762 / 2048 gives 15 in 16
  // bits.
  const int rowsPerPiece = static_cast<int>((kMaxString - 5) / rowBytes);
  std::vector<std::pair<int16_t, std::string>> pieces;
  for (int top = 0; top < kHeight; top += rowsPerPiece) {
    // The last piece is shorter: in 8 bits, 24 pieces of 31 rows reach row 744 and the 25th has 24
    // rows; in 16 bits the 52nd has 3.
    const int rows = std::min(rowsPerPiece, kHeight - top);
    std::string picture = rarido::PictureHeader(bitsPerPixel, kWidth, rows);
    // Adding top makes the pieces start with different bytes: the one at row 31 begins 31, 38, 45.
    for (size_t i = 0; i < rowBytes * rows; ++i) picture += static_cast<char>((i * 7 + top) & 0xFF);
    pieces.emplace_back(static_cast<int16_t>(top), std::move(picture));
  }
  return pieces;
}

void DrawScreenPicture(benchmark::State& state) {
  Screen screen(ModeOf(static_cast<int>(state.range(0))));
  const auto pieces = ScreenPieces(screen);
  for (auto _ : state) {
    for (const auto& [top, picture] : pieces) rarido::DrawPicture(*screen.lib, 0, top, picture);
  }
  // The pieces cover each row once, so this counts pixel bytes and leaves their headers out.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.ScreenBytes()));
}

void MemcpyScreen(benchmark::State& state) {
  Screen screen(ModeOf(static_cast<int>(state.range(0))));
  std::span<uint8_t> memory = screen.machine->video().VideoMemory();
  const size_t bytes = screen.ScreenBytes();
  std::vector<uint8_t> source(bytes);
  for (size_t i = 0; i < bytes; ++i) source[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    std::memcpy(memory.data(), source.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The pixel bytes of the same pieces copied straight to their scan lines.
void MemcpyPieces(benchmark::State& state) {
  Screen screen(ModeOf(static_cast<int>(state.range(0))));
  std::span<uint8_t> memory = screen.machine->video().VideoMemory();
  const auto pieces = ScreenPieces(screen);
  const size_t rowBytes = screen.ScreenBytes() / kHeight;
  for (auto _ : state) {
    for (const auto& [top, picture] : pieces) {
      // Skips the 5 header bytes, the same length ScreenPieces reserves; the two must change
      // together. The 8-bit piece at row 31 lands at offset 31,744.
      std::memcpy(memory.data() + static_cast<size_t>(top) * rowBytes, picture.data() + 5,
                  picture.size() - 5);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.ScreenBytes()));
}

constexpr int kPixelWidth = 640;
constexpr int kPixelHeight = 480;

int16_t PixelModeOf(int bits) { return bits == 8 ? 0x101 : 0x111; }

// A colour that changes from pixel to pixel, so that no loop turns into a fill.
int16_t PixelColour(int x, int y, int frame) { return static_cast<int16_t>((x + 3 * y + frame) & 0xFF); }

void PutPixelLoop(benchmark::State& state) {
  Screen screen(PixelModeOf(static_cast<int>(state.range(0))));
  rarido::Library& lib = *screen.lib;
  int frame = 0;
  for (auto _ : state) {
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < kPixelWidth; ++x)
        rarido::PutPixel(lib, static_cast<int16_t>(x), static_cast<int16_t>(y), PixelColour(x, y, frame));
    }
    // Shifts every colour by one, so the next pass writes different values to the same pixels.
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * kPixelWidth * kPixelHeight);
}

void RawStoreLoop(benchmark::State& state) {
  // Must agree with PixelModeOf, which also treats everything but 8 as 16-bit.
  const bool words = state.range(0) != 8;
  Screen screen(PixelModeOf(static_cast<int>(state.range(0))));
  uint8_t* memory = screen.machine->video().VideoMemory().data();
  int frame = 0;
  for (auto _ : state) {
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < kPixelWidth; ++x) {
        const auto colour = static_cast<uint16_t>(PixelColour(x, y, frame));
        if (words) {
          // Two bytes a pixel: x = 10, y = 2 gives 2 * (2 * 640 + 10) = 2580.
          const size_t at = 2 * (static_cast<size_t>(y) * kPixelWidth + x);
          // Low byte first, whatever the host's byte order. PixelColour stays within 0 to 255, so
          // the high byte is 0 but is still stored.
          memory[at] = static_cast<uint8_t>(colour & 0xFF);
          memory[at + 1] = static_cast<uint8_t>(colour >> 8);
        } else {
          memory[static_cast<size_t>(y) * kPixelWidth + x] = static_cast<uint8_t>(colour);
        }
      }
    }
    benchmark::ClobberMemory();
    ++frame;
  }
  // Items are pixels, 307,200 a pass, so both depths compare directly with PutPixelLoop.
  state.SetItemsProcessed(state.iterations() * kPixelWidth * kPixelHeight);
}

// The argument is the depth in bits, read back as state.range(0).
BENCHMARK(FillBF)->Arg(8)->Arg(16);
BENCHMARK(MemsetScreen)->Arg(8)->Arg(16);
BENCHMARK(DrawScreenPicture)->Arg(8)->Arg(16);
BENCHMARK(MemcpyScreen)->Arg(8)->Arg(16);
BENCHMARK(MemcpyPieces)->Arg(8)->Arg(16);
BENCHMARK(PutPixelLoop)->Arg(8)->Arg(16);
BENCHMARK(RawStoreLoop)->Arg(8)->Arg(16);

}  // namespace
