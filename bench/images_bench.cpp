// Picture decoding: GIF87a pictures of 256 colours at 320 x 200, 640 x 480 and
// 1024 x 768, each loaded onto an 8-bit screen of its own size (every pixel
// through PutPixel; of the 1024 x 768 one the decoder draws the first 480
// rows, as the format's reader stops there), and an 8-bit BMP of 640 x 480
// (every row through DrawPicture), beside giflib (DGifSlurp and a copy of the
// raster into a buffer) and stb_image decoding the same files.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_pictures.h"
#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int16_t kVesa640x480x8 = 0x101;

// The GIF sizes and the 8-bit mode of each one's own screen size.
struct GifSize {
  int width;
  int height;
  int16_t mode;
};
constexpr GifSize kGifSizes[] = {{320, 200, 19}, {640, 480, kVesa640x480x8}, {1024, 768, 0x105}};

const GifSize& GifSizeOf(const benchmark::State& state) {
  for (const GifSize& size : kGifSizes) {
    if (size.width == state.range(0) && size.height == state.range(1)) return size;
  }
  throw std::invalid_argument("no GIF of this size");
}

// An 8.3 name by the width, which tells the sizes apart.
std::string GifName(const GifSize& size) {
  char name[16];
  std::snprintf(name, sizeof name, "G%d.GIF", size.width);
  return name;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteBmp(const fs::path& path, const std::vector<uint8_t>& pixels) {
  std::string out = "BM";
  PutLe(out, 54 + 1024 + kWidth * kHeight, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54 + 1024, 4);
  PutLe(out, 40, 4);
  PutLe(out, kWidth, 4);
  PutLe(out, kHeight, 4);
  PutLe(out, 1, 2);
  PutLe(out, 8, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, i >= 2 && i < 4 ? 2834 : 0, 4);
  for (int i = 0; i < 256; ++i) PutLe(out, static_cast<uint32_t>(i * 7 % 256 | (255 - i) << 8 | i << 16), 4);
  for (int y = kHeight - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(pixels.data() + y * kWidth), kWidth);
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// A machine on the drive and a library on it in one mode.
struct Screen {
  Screen(const fs::path& root, int16_t mode) {
    rarido::platform::MachineSettings settings;
    settings.driveRoot = root;
    settings.clockSource = rarido::platform::ClockSource::Virtual;
    machine = std::make_unique<rarido::platform::Machine>(settings);
    lib = std::make_unique<rarido::Library>(*machine);
    rarido::SetGraphicsMode(*lib, mode);
  }
  std::unique_ptr<rarido::platform::Machine> machine;
  std::unique_ptr<rarido::Library> lib;
};

// The picture files on a temporary drive, and a screen for each picture size.
class Setup {
 public:
  Setup() {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    for (const GifSize& size : kGifSizes) {
      bench::WriteGif(root_ / GifName(size), size.width, size.height,
                      bench::TestPixels(size.width, size.height));
      screens_.push_back(std::make_unique<Screen>(root_, size.mode));
    }
    WriteBmp(root_ / "BENCH.BMP", bench::TestPixels(kWidth, kHeight));
  }
  ~Setup() {
    screens_.clear();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The library on a screen of the GIF size's own size.
  rarido::Library& Lib(const GifSize& size) {
    return *screens_[static_cast<size_t>(&size - std::begin(kGifSizes))]->lib;
  }
  rarido::Library& Lib() { return Lib(kGifSizes[1]); }
  std::string Host(const std::string& name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
  std::vector<std::unique_ptr<Screen>> screens_;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// The pixels of each GIF, for items per second.
int64_t GifPixels(const GifSize& size) { return int64_t{size.width} * size.height; }

void GifSizes(benchmark::internal::Benchmark* benchmark) {
  for (const GifSize& size : kGifSizes) benchmark->Args({size.width, size.height});
  benchmark->Unit(benchmark::kMillisecond);
}

void BM_LoadPictureGif(benchmark::State& state) {
  const GifSize& size = GifSizeOf(state);
  rarido::Library& lib = TheSetup().Lib(size);
  const std::string name = GifName(size);
  for (auto _ : state) rarido::LoadPicture(lib, 0, 0, name);
  int16_t pixel = 0;
  rarido::GetPixel(lib, static_cast<int16_t>(size.width - 1),
                   static_cast<int16_t>(std::min(size.height, 480) - 1), pixel);
  benchmark::DoNotOptimize(pixel);
  state.SetItemsProcessed(state.iterations() * GifPixels(size));
}
BENCHMARK(BM_LoadPictureGif)->Apply(GifSizes);

void BM_GiflibSlurpAndCopy(benchmark::State& state) {
  const GifSize& size = GifSizeOf(state);
  Setup& setup = TheSetup();
  std::vector<uint8_t> screen(static_cast<size_t>(GifPixels(size)));
  std::string path = setup.Host(GifName(size));
  for (auto _ : state) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib failed");
      break;
    }
    std::memcpy(screen.data(), gif->SavedImages[0].RasterBits, screen.size());
    DGifCloseFile(gif, &error);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetItemsProcessed(state.iterations() * GifPixels(size));
}
BENCHMARK(BM_GiflibSlurpAndCopy)->Apply(GifSizes);

// stb_image decoding one of the files into a buffer of its own.
void StbImageLoad(benchmark::State& state, const std::string& name, int64_t pixelCount) {
  const std::string path = TheSetup().Host(name);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetItemsProcessed(state.iterations() * pixelCount);
}

void BM_StbImageGif(benchmark::State& state) {
  const GifSize& size = GifSizeOf(state);
  StbImageLoad(state, GifName(size), GifPixels(size));
}
BENCHMARK(BM_StbImageGif)->Apply(GifSizes);

void BM_LoadPictureBmp(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) rarido::LoadPicture(setup.Lib(), 0, 0, "BENCH.BMP");
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_LoadPictureBmp)->Unit(benchmark::kMillisecond);

void BM_StbImageBmp(benchmark::State& state) { StbImageLoad(state, "BENCH.BMP", kWidth * kHeight); }
BENCHMARK(BM_StbImageBmp)->Unit(benchmark::kMillisecond);

}  // namespace
