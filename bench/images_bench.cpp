// Picture decoding: a 640 x 480 GIF87a of 256 colours and an 8-bit BMP of the
// same size loaded onto a 640 x 480 x 8 screen (every GIF pixel through
// PutPixel, every BMP row through DrawPicture), beside giflib (DGifSlurp and
// a copy of the raster into a buffer) and stb_image decoding the same files.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int16_t kVesa640x480x8 = 0x101;

// A picture with smooth areas and noise, so that LZW finds work of both kinds.
std::vector<uint8_t> TestPixels() {
  std::vector<uint8_t> pixels(kWidth * kHeight);
  uint32_t noise = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245 + 12345;
      int value = (x / 5 + y / 3) & 0xFF;
      if ((x / 40 + y / 40) % 3 == 0) value = (noise >> 16) & 0xFF;
      pixels[y * kWidth + x] = static_cast<uint8_t>(value);
    }
  }
  return pixels;
}

// Writes the GIF with giflib's encoder, as version 87a.
void WriteGif(const fs::path& path, const std::vector<uint8_t>& pixels) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) throw std::runtime_error("cannot write the GIF");
  EGifSetGifVersion(gif, false);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                  static_cast<GifByteType>(i * 7)};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
  for (int y = 0; y < kHeight; ++y) {
    EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data() + y * kWidth), kWidth);
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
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

// The picture files on a temporary drive, and a library in mode 101h on it.
class Setup {
 public:
  Setup() {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    std::vector<uint8_t> pixels = TestPixels();
    WriteGif(root_ / "BENCH.GIF", pixels);
    WriteBmp(root_ / "BENCH.BMP", pixels);
    platform::MachineSettings settings;
    settings.driveRoot = root_;
    settings.clockSource = platform::ClockSource::Virtual;
    machine_ = std::make_unique<platform::Machine>(settings);
    lib_ = std::make_unique<rarido::Library>(*machine_);
    rarido::SetGraphicsMode(*lib_, kVesa640x480x8);
  }
  ~Setup() {
    lib_.reset();
    machine_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  rarido::Library& Lib() { return *lib_; }
  std::string Host(const char* name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<rarido::Library> lib_;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_LoadPictureGif(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) rarido::LoadPicture(setup.Lib(), 0, 0, "BENCH.GIF");
  int16_t pixel = 0;
  rarido::GetPixel(setup.Lib(), 639, 479, pixel);
  benchmark::DoNotOptimize(pixel);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_LoadPictureGif)->Unit(benchmark::kMillisecond);

void BM_GiflibSlurpAndCopy(benchmark::State& state) {
  Setup& setup = TheSetup();
  std::vector<uint8_t> screen(kWidth * kHeight);
  std::string path = setup.Host("BENCH.GIF");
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
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GiflibSlurpAndCopy)->Unit(benchmark::kMillisecond);

// stb_image decoding one of the files into a buffer of its own.
void StbImageLoad(benchmark::State& state, const char* name) {
  const std::string path = TheSetup().Host(name);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_StbImageGif(benchmark::State& state) { StbImageLoad(state, "BENCH.GIF"); }
BENCHMARK(BM_StbImageGif)->Unit(benchmark::kMillisecond);

void BM_LoadPictureBmp(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) rarido::LoadPicture(setup.Lib(), 0, 0, "BENCH.BMP");
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_LoadPictureBmp)->Unit(benchmark::kMillisecond);

void BM_StbImageBmp(benchmark::State& state) { StbImageLoad(state, "BENCH.BMP"); }
BENCHMARK(BM_StbImageBmp)->Unit(benchmark::kMillisecond);

}  // namespace
