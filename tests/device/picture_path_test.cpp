// DrawPicture in driver modes reaches BlitPicture through interrupt C2h: a
// program that takes the vector, changes the handlers or the dispatch table,
// or pokes GraphicsState must see that at the next picture, and the screen,
// GraphicsState and the registers must end as the interrupt leaves them.
// While no code but the driver's own and the video BIOS runs, the picture is
// drawn from the caller's string and the transfer area keeps what it held;
// whenever other code runs, the string is in the area as that code expects.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "platform/program_end.h"
#include "tests/device/device_fixture.h"

namespace {

using device_test::DeviceMachine;
using device_test::kDriverBuffer;
using device_test::kOwnRoutine;
using device_test::OwnCalls;
using device_test::PointBpAtCopyOfTheSettings;
using device_test::PointVectorByDos;
using device_test::PointVectorByPoking;
using device_test::Redirect;
using device_test::RegisterOwnRoutine;

constexpr rarido::platform::FarAddress kUnrelated{0x3000, 0x0100};
constexpr uint16_t kDrawFunction = 4;
constexpr uint16_t kGrabFunction = 5;
constexpr uint16_t kReturnStubFunction = 200;

// A picture of the given depth whose pixel bytes count up from first.
std::string CountingPicture(int depth, int width, int height, int first = 1) {
  std::string picture = rarido::PictureHeader(depth, width, height);
  const int bytesPerPixel = depth == 24 ? 3 : depth >= 15 ? 2 : 1;
  const int pixelBytes = depth == 1   ? (width * height + 7) / 8
                         : depth == 4 ? (width * height + 1) / 2
                                      : width * height * bytesPerPixel;
  for (int i = 0; i < pixelBytes; ++i) picture += static_cast<char>((first + i) & 0xFF);
  return picture;
}

std::vector<uint8_t> MemoryBytes(DeviceMachine& m, rarido::platform::FarAddress at, size_t count) {
  const std::span<uint8_t> bytes = m.machine().memory().Ram(at.Linear(), count);
  return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> TransferArea(DeviceMachine& m) {
  return MemoryBytes(m, {rarido::platform::kProgramDataSegment, rarido::kTransferOffset},
                     rarido::kTransferSize);
}

// Everything a picture call can leave behind.
struct Outcome {
  std::vector<uint8_t> video;
  std::vector<uint8_t> state;           // GraphicsState, the driver's scratch words included
  std::vector<uint8_t> transferBefore;  // the string area before the pictures
  std::vector<uint8_t> transfer;        // and after them
  rarido::platform::RegisterBlock regs;
  uint16_t ds = 0, es = 0;
  uint32_t windowBase = 0;  // where the window shows video memory
  std::string ended;        // the program-end message, when the call ended the program
};

void ExpectSame(const Outcome& direct, const Outcome& interrupt) {
  EXPECT_EQ(direct.video, interrupt.video);
  EXPECT_EQ(direct.state, interrupt.state);
  EXPECT_EQ(direct.regs.ax, interrupt.regs.ax);
  EXPECT_EQ(direct.regs.bx, interrupt.regs.bx);
  EXPECT_EQ(direct.regs.cx, interrupt.regs.cx);
  EXPECT_EQ(direct.regs.dx, interrupt.regs.dx);
  EXPECT_EQ(direct.regs.si, interrupt.regs.si);
  EXPECT_EQ(direct.regs.di, interrupt.regs.di);
  EXPECT_EQ(direct.regs.bp, interrupt.regs.bp);
  EXPECT_EQ(direct.regs.ds, interrupt.regs.ds);
  EXPECT_EQ(direct.regs.es, interrupt.regs.es);
  EXPECT_EQ(direct.ds, interrupt.ds);
  EXPECT_EQ(direct.es, interrupt.es);
  EXPECT_EQ(direct.windowBase, interrupt.windowBase);
  EXPECT_EQ(direct.ended, interrupt.ended);
}

// A DrawPicture scene: the mode, what the program set up, the pictures drawn,
// and whether they can be drawn from the caller's string.
struct SceneCase {
  const char* name;
  int16_t mode;
  std::function<void(DeviceMachine&)> setUp;
  std::function<void(rarido::Library&)> draw;
  bool fromHeldString = true;
};

std::ostream& operator<<(std::ostream& out, const SceneCase& c) { return out << c.name; }

// Plays the scene on a fresh machine. With forceInterrupt an unrelated
// handler is registered after the driver, which leaves the driver in place but
// takes every picture the whole way through interrupt C2h.
Outcome Play(const SceneCase& c, bool forceInterrupt) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, c.mode);
  c.setUp(m);
  if (forceInterrupt) m.machine().RegisterHandler(kUnrelated, [](rarido::platform::RegisterBlock&) {});
  // ES kept from the CPU, so that the call loads it into the registers.
  m.lib.regs.es = 0xFFFF;
  m.lib.regs.di = 0x4444;
  m.lib.regs.dx = 0x5555;
  Outcome outcome;
  outcome.transferBefore = TransferArea(m);
  try {
    c.draw(m.lib);
  } catch (const rarido::platform::ProgramEnd& end) {
    outcome.ended = end.what();
  }
  const std::span<uint8_t> video = m.video().VideoMemory();
  outcome.video.assign(video.begin(), video.end());
  outcome.state = MemoryBytes(m, {rarido::platform::kProgramDataSegment, rarido::kGraphicsStateOffset},
                              sizeof(rarido::GraphicsState));
  outcome.transfer = TransferArea(m);
  outcome.regs = m.lib.regs;
  outcome.ds = m.machine().DataSegment();
  outcome.es = m.machine().ExtraSegment();
  outcome.windowBase = m.video().WindowBase();
  return outcome;
}

class PictureScenes : public testing::TestWithParam<SceneCase> {};

TEST_P(PictureScenes, EndAsTheInterruptPathLeavesThem) {
  const SceneCase& c = GetParam();
  const Outcome interrupt = Play(c, true);
  const Outcome direct = Play(c, false);
  ExpectSame(direct, interrupt);
  if (c.fromHeldString) {
    EXPECT_EQ(direct.transfer, direct.transferBefore) << "drawn from the caller's string";
  } else {
    EXPECT_EQ(direct.transfer, interrupt.transfer) << "drawn from the string in the transfer area";
  }
}

void Nothing(DeviceMachine&) {}

// A program's INT 10h routine that ends the program when a bank other than 0
// is selected.
void EndAtBankChange(DeviceMachine& m) {
  const rarido::platform::FarAddress bios = m.machine().Vector(0x10);
  const rarido::platform::FarAddress hook{0x9100, 0x0000};
  rarido::platform::Machine* host = &m.machine();
  m.machine().RegisterHandler(hook, [host, bios, hook](rarido::platform::RegisterBlock& regs) {
    if (regs.ax == 0x4F05 && regs.dx != 0) host->EndProgram("ended in the bank change", 3);
    host->SetVector(0x10, bios);
    host->CallInterrupt(0x10, regs);
    host->SetVector(0x10, hook);
  });
  m.machine().SetVector(0x10, hook);
  // The driver comes after the hook, so that only vector 10h tells.
  rarido::SetGraphicsMode(m.lib, m.lib.gs.mode);
}

// A program's own video BIOS at the entry of the power-on one, registered
// before the driver, so that vector 10h and the handler count look as at
// power-on.
void ReplaceVideoBios(DeviceMachine& m) {
  rarido::platform::Video* video = &m.video();
  m.machine().RegisterHandler(rarido::platform::kVideoBiosEntry,
                              [video](rarido::platform::RegisterBlock& regs) { video->HandleInt10(regs); });
  rarido::SetGraphicsMode(m.lib, m.lib.gs.mode);
}

// Row 102 of 640 bytes starts at 65280: a picture there crosses into bank 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureScenes,
    testing::Values(
        SceneCase{"8-bit pictures on an 8-bit screen", 0x101, Nothing,
                  [](rarido::Library& lib) {
                    rarido::DrawPicture(lib, 10, 20, CountingPicture(8, 30, 7));
                    rarido::DrawPicture(lib, 0, 0, CountingPicture(8, 640, 3, 9));
                  }},
        SceneCase{"across a bank boundary and back", 0x101, Nothing,
                  [](rarido::Library& lib) {
                    rarido::DrawPicture(lib, 200, 100, CountingPicture(8, 100, 5));
                    rarido::DrawPicture(lib, 5, 5, CountingPicture(8, 4, 4));
                    rarido::DrawPicture(lib, 0, 101, CountingPicture(8, 640, 51, 3));
                  }},
        SceneCase{"clipped on every side", 0x101,
                  [](DeviceMachine& m) { rarido::SetClipWindow(m.lib, 20, 10, 60, 40); },
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 5, 2, CountingPicture(8, 80, 50)); }},
        SceneCase{"wholly outside the clip window", 0x101,
                  [](DeviceMachine& m) { rarido::SetClipWindow(m.lib, 20, 10, 60, 40); },
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 100, 100, CountingPicture(8, 8, 8)); }},
        SceneCase{"transparent colour left out", 0x101,
                  [](DeviceMachine& m) {
                    rarido::DrawPicture(m.lib, 0, 0, CountingPicture(8, 64, 8, 100));
                    rarido::SetTransparency(m.lib, "ON", 5);
                  },
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 0, 0, CountingPicture(8, 64, 8)); }},
        SceneCase{"1-bit and 4-bit pictures", 0x101, Nothing,
                  [](rarido::Library& lib) {
                    rarido::DrawPicture(lib, 3, 3, CountingPicture(1, 19, 5));
                    rarido::DrawPicture(lib, 40, 3, CountingPicture(4, 9, 5));
                  }},
        SceneCase{"a string shorter than its header says", 0x101, Nothing,
                  [](rarido::Library& lib) {
                    rarido::DrawPicture(lib, 0, 0, CountingPicture(8, 40, 10));
                    std::string shortPicture = CountingPicture(8, 40, 10, 50);
                    shortPicture.resize(5 + 150);
                    rarido::DrawPicture(lib, 0, 0, shortPicture);
                  }},
        SceneCase{"empty and negative sizes", 0x101, Nothing,
                  [](rarido::Library& lib) {
                    rarido::DrawPicture(lib, 0, 0, rarido::PictureHeader(8, 0, 4));
                    rarido::DrawPicture(lib, 0, 0, rarido::PictureHeader(8, -3, 4) + "abc");
                  }},
        SceneCase{"GraphicsState fields poked", 0x101,
                  [](DeviceMachine& m) {
                    m.lib.gs.activePageTop = 480;
                    m.lib.gs.bankStep = 2;
                    m.lib.gs.currentBank = 9;
                  },
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 0, 90, CountingPicture(8, 640, 20)); }},
        SceneCase{"the second page", 0x101, [](DeviceMachine& m) { rarido::SetActivePage(m.lib, 1); },
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 7, 7, CountingPicture(8, 33, 9)); }},
        SceneCase{"16-bit, 8-bit and 24-bit pictures on a 16-bit screen", 0x111, Nothing,
                  [](rarido::Library& lib) {
                    rarido::DrawPicture(lib, 100, 40, CountingPicture(16, 90, 30));
                    rarido::DrawPicture(lib, 0, 0, CountingPicture(8, 20, 20));
                    rarido::DrawPicture(lib, 30, 0, CountingPicture(24, 20, 20));
                  }},
        SceneCase{"BP pointed elsewhere", 0x101, PointBpAtCopyOfTheSettings,
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 1, 1, CountingPicture(8, 10, 10)); },
                  false},
        SceneCase{"the program ended by INT 10h at a bank change", 0x101, EndAtBankChange,
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 0, 100, CountingPicture(8, 640, 4)); },
                  false},
        SceneCase{"the video BIOS replaced at its own entry", 0x101, ReplaceVideoBios,
                  [](rarido::Library& lib) { rarido::DrawPicture(lib, 0, 100, CountingPicture(8, 640, 4)); },
                  false},
        // 300 x 200 bytes run past the end of the data segment, where the
        // driver reads on from its start.
        SceneCase{"a header larger than the transfer area", 0x101, Nothing,
                  [](rarido::Library& lib) {
                    std::string picture = CountingPicture(8, 300, 200);
                    picture.resize(5 + 1000);
                    rarido::DrawPicture(lib, 0, 0, picture);
                  },
                  false}));

// Ways a program takes interrupt C2h or changes the driver's table: the
// picture then goes where the program sent it.
struct TakeoverCase {
  const char* name;
  std::function<void(DeviceMachine&, OwnCalls&)> change;
  int ownCalls;
  bool drawn;
};

std::ostream& operator<<(std::ostream& out, const TakeoverCase& c) { return out << c.name; }

class PictureTakeover : public testing::TestWithParam<TakeoverCase> {};

TEST_P(PictureTakeover, PicturesGoWhereTheProgramSendsThem) {
  const TakeoverCase& c = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x101);
  rarido::DrawPicture(m.lib, 0, 0, CountingPicture(8, 4, 1, 0x40));
  ASSERT_EQ(m.ScreenPixel(0, 0), 0x40);
  OwnCalls calls;
  c.change(m, calls);

  const std::string picture = CountingPicture(8, 4, 2, 0x70);
  rarido::DrawPicture(m.lib, 2, 3, picture);
  EXPECT_EQ(calls.count, c.ownCalls);
  if (c.ownCalls > 0) {
    EXPECT_EQ(calls.last.ax, kDrawFunction << 8);
    EXPECT_EQ(calls.last.bx, 2);
    EXPECT_EQ(calls.last.cx, 3);
    EXPECT_EQ(calls.header, picture.substr(0, 5));
  }
  EXPECT_EQ(m.ScreenPixel(2, 3), c.drawn ? 0x70 : 0);
  EXPECT_EQ(m.ScreenPixel(5, 4), c.drawn ? 0x77 : 0);
  EXPECT_EQ(m.ScreenPixel(0, 0), 0x40);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTakeover,
    testing::Values(
        TakeoverCase{"nothing changed", [](DeviceMachine&, OwnCalls&) {}, 0, true},
        TakeoverCase{"vector set through DOS",
                     [](DeviceMachine& m, OwnCalls& calls) {
                       RegisterOwnRoutine(m, kOwnRoutine, calls);
                       PointVectorByDos(m, kOwnRoutine);
                     },
                     1, false},
        TakeoverCase{"vector poked to a routine registered before the driver",
                     [](DeviceMachine& m, OwnCalls& calls) {
                       // Registered first, then the driver again: only the vector tells.
                       RegisterOwnRoutine(m, kOwnRoutine, calls);
                       rarido::SetGraphicsMode(m.lib, 0x101);
                       rarido::DrawPicture(m.lib, 0, 0, CountingPicture(8, 4, 1, 0x40));
                       PointVectorByPoking(m, kOwnRoutine);
                     },
                     1, false},
        TakeoverCase{"a routine registered at the driver's own address",
                     [](DeviceMachine& m, OwnCalls& calls) { RegisterOwnRoutine(m, kDriverBuffer, calls); },
                     1, false},
        TakeoverCase{"driver's handler removed",
                     [](DeviceMachine& m, OwnCalls&) { m.machine().RegisterHandler(kDriverBuffer, nullptr); },
                     0, false},
        TakeoverCase{"function 4 sent to the return stub",
                     [](DeviceMachine& m, OwnCalls&) { Redirect(m, kDrawFunction, kReturnStubFunction); }, 0,
                     false},
        TakeoverCase{"function 4 sent to GrabRegion",
                     [](DeviceMachine& m, OwnCalls&) { Redirect(m, kDrawFunction, kGrabFunction); }, 0,
                     false}));

// GrabRegion in place of BlitPicture reads the screen into the string area
// instead of drawing the string.
TEST(PictureTakeover, GrabRegionInPlaceOfBlitPictureReadsTheScreen) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x101);
  rarido::DrawPicture(m.lib, 0, 0, CountingPicture(8, 4, 1, 0x40));
  Redirect(m, kDrawFunction, kGrabFunction);
  rarido::DrawPicture(m.lib, 0, 0, CountingPicture(8, 4, 1, 0x70));
  const std::vector<uint8_t> string = MemoryBytes(m, {m.lib.regs.ds, m.lib.regs.si}, 9);
  EXPECT_EQ(string, (std::vector<uint8_t>{8, 4, 0, 1, 0, 0x40, 0x41, 0x42, 0x43}));
  EXPECT_EQ(m.ScreenPixel(0, 0), 0x40);
}

}  // namespace
