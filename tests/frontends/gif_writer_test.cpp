// The GIF89a writer and the capture, read back by giflib.

#include "frontends/host/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "frontends/host/gif_capture.h"
#include "library/device/device.h"
#include "library/library.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

// giflib's reading of a GIF held in memory.
struct ReadGif {
  // Only a reference to the bytes is kept, so the vector must outlive this object. When the file
  // cannot be read to its end, gif is closed and set to null, so a test needs to check just that
  // one pointer.
  explicit ReadGif(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
    int error = 0;
    // giflib reads the header during this call, through Read and the pointer to this object.
    gif = DGifOpen(this, &ReadGif::Read, &error);
    if (gif && DGifSlurp(gif) != GIF_OK) {
      DGifCloseFile(gif, &error);
      gif = nullptr;
    }
  }
  ~ReadGif() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
  // A copy would close the same giflib handle a second time, and giflib would still hold the
  // address of the first object.
  ReadGif(const ReadGif&) = delete;
  ReadGif& operator=(const ReadGif&) = delete;

  int Delay(int frame) const {
    // The block starts zeroed, so a frame without a graphics control extension gives a delay of 0.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, frame, &control);
    return control.DelayTime;
  }

  GifFileType* gif = nullptr;

 private:
  static int Read(GifFileType* file, GifByteType* out, int length) {
    auto* self = static_cast<ReadGif*>(file->UserData);
    // Near the end fewer bytes are handed over than were asked for: with 30 left and 100 wanted,
    // 30 are copied and returned. giflib takes a short read as an error, which is how a truncated
    // file shows up.
    const int left = static_cast<int>(self->bytes_.size() - self->at_);
    const int taken = std::min(length, left);
    std::copy_n(self->bytes_.begin() + static_cast<std::ptrdiff_t>(self->at_), taken, out);
    self->at_ += static_cast<size_t>(taken);
    return taken;
  }
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

// Red and green equal the entry's number, so a colour read back tells which entry it came from.
// Counts above 256 would wrap around in the byte.
GifColourTable Greys(int count) {
  GifColourTable table;
  for (int i = 0; i < count; ++i) table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
  return table;
}

TEST(Gif89aWriter, GiflibReadsBackEveryIndexWhateverTheCodeSizes) {
  struct Case {
    const char* what;
    int width, height, colours;
    bool noise;  // noise fills the string table many times over: clear codes
  };
  const Case cases[] = {
      {"one pixel of two colours", 1, 1, 2, false},          {"four colours", 7, 5, 4, true},
      {"sixteen colours, flat", 64, 10, 16, false},          {"256 colours of noise", 300, 200, 256, true},
      {"the 4096-code limit, 3 colours", 500, 300, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GifImage image;
    // The offset (3, 2) is not zero, so that the position is tested too; the file below is made
    // larger by the same amounts to hold the image.
    image.left = 3;
    image.top = 2;
    image.width = c.width;
    image.height = c.height;
    image.table = Greys(c.colours);
    // The fixed seed gives the same noise in every run.
    std::mt19937 random(7);
    // Without noise the colours come in runs of 37 equal pixels: pixels 0 to 36 have index 0 and
    // pixel 40 has index 1. Such runs do not line up with the rows.
    for (int i = 0; i < c.width * c.height; ++i)
      image.indices.push_back(static_cast<uint8_t>(c.noise ? random() % c.colours : (i / 37) % c.colours));
    GifFile file(c.width + 3, c.height + 2, Greys(256));
    // The true asks for the image's own colour table, which is why ColorMap must not be null below
    // even though the file has a global table of 256 entries.
    file.AddFrame(EncodeGifImage(image, true), 7);
    const std::vector<uint8_t> bytes = file.Finish();

    const ReadGif read(bytes);
    ASSERT_NE(read.gif, nullptr);
    ASSERT_EQ(read.gif->ImageCount, 1);
    const SavedImage& frame = read.gif->SavedImages[0];
    EXPECT_EQ(frame.ImageDesc.Left, 3);
    EXPECT_EQ(frame.ImageDesc.Top, 2);
    // Width and height are asserted before the pixels are compared, because std::equal reads as
    // many entries of RasterBits as the source image has.
    ASSERT_EQ(frame.ImageDesc.Width, c.width);
    ASSERT_EQ(frame.ImageDesc.Height, c.height);
    ASSERT_NE(frame.ImageDesc.ColorMap, nullptr);
    EXPECT_EQ(frame.ImageDesc.ColorMap->Colors[c.colours - 1].Red, c.colours - 1);
    EXPECT_TRUE(std::equal(image.indices.begin(), image.indices.end(), frame.RasterBits));
    EXPECT_EQ(read.Delay(0), 7);
  }
}

TEST(Gif89aWriter, RefusesAnIndexOutsideItsTable) {
  GifImage image;
  image.width = image.height = 1;
  image.table = Greys(4);
  // Four entries allow the indices 0 to 3, so 4 is the first one outside.
  image.indices = {4};
  EXPECT_THROW(EncodeGifImage(image, true), std::invalid_argument);
}

// A machine in mode 13h (320 x 200, 256 colours) whose page the capture looks at.
struct Drawn {
  // The order of the members matters: lib is built on the machine inside test, so test must be
  // constructed first and destroyed last.
  testing_support::TestMachine test;
  Library lib{*test.machine};
  GifCapture capture;
  Drawn() { SetGraphicsMode(lib, 19); }
};

TEST(GifCapture, TakesOnlyTheChangedRectangleAndAPaletteOfItsOwnWhenItChanged) {
  Drawn d;
  // The first poll takes the whole page as frame 0, the basis for the later comparisons.
  d.capture.OnPoll(d.test.machine->video(), 0);
  // A filled box from (10, 20) to (29, 24), both corners included, so 20 x 5 pixels change.
  DrawLine(d.lib, 10, 20, 29, 24, 4, "BF");
  d.capture.OnPoll(d.test.machine->video(), 0);  // the same tick: not looked at
  d.capture.OnPoll(d.test.machine->video(), 3);
  // DAC entry 4 to magenta, through the ports.
  for (const auto& [port, value] : {std::pair{0x3C8, 4}, {0x3C9, 63}, {0x3C9, 0}, {0x3C9, 63}})
    d.test.machine->Out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
  // No pixel's index has changed since tick 3, only the colour behind index 4. The capture must
  // compare colours to notice it.
  d.capture.OnPoll(d.test.machine->video(), 5);
  // The end gives the last frame its delay. Delays are differences of the rounded times, 16 - 0,
  // 27 - 16 and 220 - 27, so rounding errors do not add up over a long capture.
  d.capture.End(d.test.machine->video(), 40);

  const std::vector<uint8_t> bytes = d.capture.Bytes();
  const ReadGif read(bytes);
  ASSERT_NE(read.gif, nullptr);
  ASSERT_EQ(read.gif->ImageCount, 3);
  const GifImageDesc& box = read.gif->SavedImages[1].ImageDesc;
  EXPECT_EQ((std::vector<int>{box.Left, box.Top, box.Width, box.Height}), (std::vector<int>{10, 20, 20, 5}));
  EXPECT_EQ(box.ColorMap, nullptr) << "the palette of the first frame";
  const GifImageDesc& recoloured = read.gif->SavedImages[2].ImageDesc;
  ASSERT_NE(recoloured.ColorMap, nullptr) << "a local colour table for the new palette";
  EXPECT_EQ(recoloured.ColorMap->Colors[4].Red, 255);
  EXPECT_EQ(recoloured.ColorMap->Colors[4].Blue, 255);
  EXPECT_EQ((std::vector<int>{recoloured.Left, recoloured.Top, recoloured.Width, recoloured.Height}),
            (std::vector<int>{10, 20, 20, 5}))
      << "only the pixels whose colour changed";
  // Ticks 0, 3, 5 and the end at 40 are 0, 16.48, 27.46 and 219.70
  // hundredths of a second: rounded, 0, 16, 27 and 220.
  EXPECT_EQ((std::vector<int>{read.Delay(0), read.Delay(1), read.Delay(2)}), (std::vector<int>{16, 11, 193}));
}

TEST(GifCapture, MoreThan256ColoursOfA16BitModeAreQuantizedToTheCube) {
  testing_support::TestMachine test;
  Library lib{*test.machine};
  SetGraphicsMode(lib, 0x111);  // 640 x 480, 16 bits: red << 11 | green << 6 | blue
  // Each column gets a colour of its own: green changes every 10 columns, and red takes different
  // values within those 10. Column 37 has red 5, green 3 and blue 26. For red from 16 up the value
  // is negative as an int16_t, but its bits are the same.
  for (int16_t x = 0; x < 300; ++x) {
    const int red = x % 32, green = x / 10 % 32, blue = 31 - x % 32;
    DrawLine(lib, x, 0, x, 9, static_cast<int16_t>(red << 11 | green << 6 | blue), "BF");
  }
  GifCapture capture;
  // There was no poll before, so the end itself has to take the only frame.
  capture.End(test.machine->video(), 1);
  const std::vector<uint8_t> bytes = capture.Bytes();
  const ReadGif read(bytes);
  ASSERT_NE(read.gif, nullptr);
  const SavedImage& frame = read.gif->SavedImages[0];
  // A frame without a table of its own uses the file's global one.
  const ColorMapObject* table = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : read.gif->SColorMap;
  ASSERT_NE(table, nullptr);
  // The cube's entry 1 is the first step of blue; 300 colours do not fit a table.
  EXPECT_EQ((std::vector<int>{table->Colors[1].Red, table->Colors[1].Green, table->Colors[1].Blue}),
            (std::vector<int>{0, 0, 51}));
  const platform::Frame page = test.machine->video().RenderVisiblePage();
  // Row 5 lies within the 10 rows drawn. The frame covers the full page, so pixel (x, 5) is at 5 *
  // 640 + x.
  for (int x = 0; x < 300; x += 7) {
    SCOPED_TRACE(x);
    const GifColorType shown = table->Colors[frame.RasterBits[static_cast<size_t>(5) * 640 + x]];
    const platform::Rgb colour = page.PixelColour(x, 5);
    // Half a step of the cube: 255 / 5 for red and blue, 255 / 6 for green.
    EXPECT_LE(std::abs(shown.Red - colour.red), 26);
    // Half a step is 25.5 for red and blue and 21.25 for green, rounded up to 26 and 22.
    EXPECT_LE(std::abs(shown.Green - colour.green), 22);
    EXPECT_LE(std::abs(shown.Blue - colour.blue), 26);
  }
}

TEST(GifCapture, ALongPauseGoesOnInFramesOfTheLongestDelay) {
  Drawn d;
  d.capture.OnPoll(d.test.machine->video(), 0);
  // 13000 ticks, 714.03 s: more than the 655.35 s one delay holds.
  d.capture.End(d.test.machine->video(), 13000);
  const std::vector<uint8_t> bytes = d.capture.Bytes();
  const ReadGif read(bytes);
  ASSERT_NE(read.gif, nullptr);
  // Nothing changed on the page, so the second frame exists only to carry the rest of the time:
  // 71403 - 65535 = 5868 hundredths.
  ASSERT_EQ(read.gif->ImageCount, 2);
  EXPECT_EQ(read.Delay(0), 65535);
  EXPECT_EQ(read.Delay(1), 71403 - 65535);
}

}  // namespace
}  // namespace rarido::host
