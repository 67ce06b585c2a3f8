// The GIF reader against the reader as it was (reference_gif_reader.cpp,
// every pixel through PutPixel): the same pictures, palettes and messages for
// the fuzz corpus and the benchmarks' pictures, whole, cut short and with
// bytes changed, on screens of 8 and 16 bits and a planar one, placed inside
// and across the screen's edges.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_pictures.h"
#include "library/images/picture_file.h"
#include "platform/dos_files.h"
#include "platform/frame.h"
#include "platform/video.h"
#include "tests/images/images_fixture.h"
#include "tests/images/reference_gif_reader.h"

namespace images_tests {
namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string bytes;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a load left: the visible picture with its palette, and the messages.
struct Outcome {
  rarido::platform::Frame frame;
  std::vector<std::string> printed;
  bool operator==(const Outcome& other) const {
    return frame.width == other.frame.width && frame.height == other.frame.height &&
           frame.indices == other.frame.indices && frame.rgb == other.frame.rgb &&
           frame.palette == other.frame.palette && printed == other.printed;
  }
};

// One screen for each reader, poisoned at first; each load draws over what
// the loads before left, which is the same on both while they agree.
class Screens {
 public:
  explicit Screens(int16_t mode) : library_(mode), reference_(mode) {
    for (ImagesLibrary* t : {&library_, &reference_}) {
      t->CapturePrints();
      t->FillScreen(0x5A);
    }
  }

  // Loads the bytes at (x, y) with both readers.
  std::pair<Outcome, Outcome> Load(const std::string& bytes, int x, int y) {
    return {Run(library_, bytes, x, y, false), Run(reference_, bytes, x, y, true)};
  }

 private:
  static Outcome Run(ImagesLibrary& t, const std::string& bytes, int x, int y, bool reference) {
    t.printed.clear();
    t.Write("P.GIF", bytes);
    if (reference) {
      std::unique_ptr<rarido::platform::DosFile> file = t.Machine().drive().OpenBinary("P.GIF");
      rarido::PictureFile picture(*file);
      ReferenceReadGif(t.lib, static_cast<int16_t>(x), static_cast<int16_t>(y), picture);
      file->Close();
    } else {
      t.Load("P.GIF", x, y);
    }
    return {t.Machine().video().RenderVisiblePage(), t.printed};
  }

  ImagesLibrary library_;
  ImagesLibrary reference_;
};

std::vector<Input> Inputs() {
  std::vector<Input> inputs;
  for (const auto& entry : fs::directory_iterator(fs::path(TARN_SOURCE_DIR) / "fuzz/corpus/gif"))
    inputs.push_back({entry.path().filename().string(), ReadFile(entry.path())});
  const fs::path folder = fs::temp_directory_path() / ("gif-reference-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const auto& [width, height] : {std::pair{320, 200}, {640, 480}, {1024, 768}}) {
    const fs::path path = folder / "bench.gif";
    bench::WriteGif(path, width, height, bench::TestPixels(width, height));
    inputs.push_back({"bench " + std::to_string(width) + " x " + std::to_string(height), ReadFile(path)});
  }
  fs::remove_all(folder);
  // Code streams as no encoder writes them: codes of every entry the table
  // has and the one it makes next, clear codes, and after a clear first codes
  // that name entries of the table before it, whose chains then lead
  // anywhere.
  uint32_t random = 88172645u;
  auto next = [&random](uint32_t below) {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return random % below;
  };
  for (int stream = 0; stream < 200; ++stream) {
    const int minimum = 2 + stream % 3;
    GifCodes codes(minimum);
    codes.Clear();
    codes.Code(static_cast<int>(next(1u << minimum)));
    for (int k = 0; k < 700; ++k) {
      if (next(40) == 0) {
        codes.Clear();
        codes.Code(static_cast<int>(next(2) ? next(4096) : next(1u << minimum)));
      } else {
        int code = static_cast<int>(next(static_cast<uint32_t>(codes.NextCode() + 1)));
        if (code == codes.ClearCode() || code == codes.EndCode()) code = 0;
        codes.Code(code);
      }
    }
    codes.End();
    const std::string data = std::string(1, static_cast<char>(minimum)) + codes.SubBlocks();
    inputs.push_back({"code stream " + std::to_string(stream),
                      GifHeader(minimum, TestColours(1 << minimum)) +
                          GifImage(0, 0, 37 + stream % 50, 23, stream % 4 == 0, data) + ";"});
  }
  return inputs;
}

// Damaged forms of a file, the same at every run: cut short at every byte of
// the header and at spread points after it, and single bytes changed.
std::vector<std::pair<std::string, std::string>> Damaged(const std::string& bytes, size_t cuts, int changes) {
  std::vector<std::pair<std::string, std::string>> damaged;
  for (size_t length = 0; length < bytes.size(); length += length < 40 ? 1 : bytes.size() / cuts + 1)
    damaged.emplace_back("cut at " + std::to_string(length), bytes.substr(0, length));
  uint32_t random = 2463534242u;
  auto next = [&random] {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return random;
  };
  for (int i = 0; i < changes; ++i) {
    std::string changed = bytes;
    const size_t at = next() % bytes.size();
    changed[at] = static_cast<char>(changed[at] ^ (1 + next() % 255));
    damaged.emplace_back("byte " + std::to_string(at) + " changed", changed);
  }
  return damaged;
}

// Every input whole and damaged, named.
std::vector<std::pair<std::string, std::string>> Cases() {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const Input& input : Inputs()) {
    cases.emplace_back(input.name + ", whole", input.bytes);
    if (input.name.rfind("code stream", 0) == 0) continue;
    // The benchmarks' pictures are large: fewer damaged forms of them.
    const bool large = input.bytes.size() > 10000;
    for (auto& [name, bytes] : Damaged(input.bytes, large ? 10 : 30, large ? 6 : 60))
      cases.emplace_back(input.name + ", " + name, std::move(bytes));
  }
  return cases;
}

class GifReference : public testing::TestWithParam<int16_t> {};

TEST_P(GifReference, TheReaderDrawsAndSaysWhatTheReaderAsItWasDid) {
  // Places inside and across the top left and the bottom right.
  const std::pair<int, int> places[] = {{0, 0}, {-7, -3}, {300, 190}, {13, 5}};
  const auto cases = Cases();
  Screens screens(GetParam());
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [x, y] = places[i % std::size(places)];
    SCOPED_TRACE(cases[i].first + ", at " + std::to_string(x) + ", " + std::to_string(y));
    const auto [library, reference] = screens.Load(cases[i].second, x, y);
    ASSERT_TRUE(library == reference);
  }
}

// 320 x 200 x 8, 640 x 480 x 8, 640 x 480 x 16 and the planar 640 x 480.
INSTANTIATE_TEST_SUITE_P(Modes, GifReference, testing::Values(19, 0x101, 0x111, 18));

}  // namespace
}  // namespace images_tests
