// PutPixel and GetPixel in driver modes reach the display driver through
// interrupt C2h: whatever a program changes on that way (the vector, the
// handlers, the dispatch table, BP, the GraphicsState fields) must show at
// the next pixel, and the registers must end as the interrupt leaves them.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "library/device/device.h"
#include "tests/device/device_fixture.h"

namespace {

using device_test::DeviceMachine;
using device_test::kDriverBuffer;
using device_test::kOwnResult;
using device_test::kOwnRoutine;
using device_test::OwnCalls;
using device_test::PointBpAtCopyOfTheSettings;
using device_test::PointVectorByDos;
using device_test::PointVectorByPoking;
using device_test::Redirect;
using device_test::RegisterOwnRoutine;

constexpr int16_t kMarkerColour = 0x5A;

bool ScreenIsBlank(DeviceMachine& m) {
  for (uint8_t byte : m.video().VideoMemory()) {
    if (byte != 0) return false;
  }
  return true;
}

// The program takes interrupt C2h over; its routine must see every pixel call
// and the screen must stay untouched. A routine registered before the mode
// set shows that the vector alone decides, not only a handler registration.
enum class Pointing { None, ByDos, ByPoking };

struct TakeoverCase {
  const char* name;
  rarido::platform::FarAddress routine;
  bool registerBeforeModeSet;
  Pointing pointing;
};

std::ostream& operator<<(std::ostream& out, const TakeoverCase& c) { return out << c.name; }

class Takeover : public testing::TestWithParam<TakeoverCase> {};

TEST_P(Takeover, PixelCallsReachTheProgramsRoutine) {
  const TakeoverCase& c = GetParam();
  DeviceMachine m;
  OwnCalls calls;
  if (c.registerBeforeModeSet) RegisterOwnRoutine(m, c.routine, calls);
  rarido::SetGraphicsMode(m.lib, 0x101);
  rarido::PutPixel(m.lib, 3, 4, kMarkerColour);  // through the driver, before the takeover
  ASSERT_EQ(m.ScreenPixel(3, 4), kMarkerColour);
  if (!c.registerBeforeModeSet) RegisterOwnRoutine(m, c.routine, calls);
  if (c.pointing == Pointing::ByDos) PointVectorByDos(m, c.routine);
  if (c.pointing == Pointing::ByPoking) PointVectorByPoking(m, c.routine);

  rarido::PutPixel(m.lib, 7, 8, kMarkerColour);
  EXPECT_EQ(calls.count, 1);
  EXPECT_EQ(calls.last.ax, 0x0200);
  EXPECT_EQ(calls.last.bx, 7);
  EXPECT_EQ(calls.last.cx, 8);
  EXPECT_EQ(calls.last.dx, kMarkerColour);
  EXPECT_EQ(m.ScreenPixel(7, 8), 0);

  int16_t result = 0;
  rarido::GetPixel(m.lib, 3, 4, result);
  EXPECT_EQ(calls.count, 2);
  EXPECT_EQ(calls.last.ax, 0x0300);
  EXPECT_EQ(calls.last.bx, 3);
  EXPECT_EQ(calls.last.cx, 4);
  EXPECT_EQ(static_cast<uint16_t>(result), kOwnResult);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Takeover,
    testing::Values(
        TakeoverCase{"vector set through DOS to a routine from before the mode set", kOwnRoutine, true,
                     Pointing::ByDos},
        TakeoverCase{"vector poked to a routine from before the mode set", kOwnRoutine, true,
                     Pointing::ByPoking},
        TakeoverCase{"vector set through DOS to a new routine", kOwnRoutine, false, Pointing::ByDos},
        TakeoverCase{"vector poked to a new routine", kOwnRoutine, false, Pointing::ByPoking},
        TakeoverCase{"new routine at the driver's own address", kDriverBuffer, false, Pointing::None}));

// Changes to the driver's handler and dispatch table: PutPixel's effect on
// pixel (7, 8) (marked beforehand) and the value GetPixel gives for it.
struct DispatchCase {
  const char* name;
  std::function<void(DeviceMachine&)> change;
  bool putDraws;
  uint16_t putAx;     // AX after PutPixel
  int16_t getResult;  // -1: the pixel's colour
};

std::ostream& operator<<(std::ostream& out, const DispatchCase& c) { return out << c.name; }

class Dispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, PixelCallsFollowTheHandlerAndTheTable) {
  const DispatchCase& c = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x101);
  rarido::PutPixel(m.lib, 7, 8, 0x21);
  c.change(m);

  rarido::PutPixel(m.lib, 7, 8, kMarkerColour);
  EXPECT_EQ(m.ScreenPixel(7, 8), c.putDraws ? kMarkerColour : 0x21);
  EXPECT_EQ(m.lib.regs.ax, c.putAx);
  int16_t result = -7;
  rarido::GetPixel(m.lib, 7, 8, result);
  EXPECT_EQ(result, c.getResult >= 0 ? c.getResult : static_cast<int16_t>(m.ScreenPixel(7, 8)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    testing::Values(
        DispatchCase{"unchanged", [](DeviceMachine&) {}, true, 0x0200, -1},
        DispatchCase{"an unrelated handler registered",
                     [](DeviceMachine& m) {
                       m.machine().RegisterHandler({0x3000, 0}, [](rarido::platform::RegisterBlock&) {});
                     },
                     true, 0x0200, -1},
        DispatchCase{"driver's handler removed",
                     [](DeviceMachine& m) { m.machine().RegisterHandler(kDriverBuffer, nullptr); }, false,
                     0x0200, 0x0300},
        DispatchCase{"function 2 sent to the return stub", [](DeviceMachine& m) { Redirect(m, 2, 200); },
                     false, 0x0200, -1},
        DispatchCase{"function 2 sent to the read routine", [](DeviceMachine& m) { Redirect(m, 2, 3); },
                     false, 0x0021, -1},
        DispatchCase{"function 3 sent to the return stub", [](DeviceMachine& m) { Redirect(m, 3, 200); },
                     true, 0x0200, 0x0300},
        DispatchCase{"function 3 sent to DriverIdentify", [](DeviceMachine& m) { Redirect(m, 3, 0); }, true,
                     0x0200, 0x0104}));

// A field of GraphicsState (or BP itself) changed by the program between two
// pixels: PutPixel (x, y) must land at the video memory offset the changed
// settings give, and GetPixel must read it back from there.
struct SettingCase {
  const char* name;
  int16_t mode;
  std::function<void(DeviceMachine&)> change;
  int16_t x, y;
  int64_t offset;  // -1: nothing written anywhere
  int bankCalls;
};

std::ostream& operator<<(std::ostream& out, const SettingCase& c) { return out << c.name; }

class Settings : public testing::TestWithParam<SettingCase> {};

TEST_P(Settings, TakeEffectAtTheNextPixel) {
  const SettingCase& c = GetParam();
  DeviceMachine m;
  m.CountBankCalls();  // before the mode set, so that the driver is installed after it
  rarido::SetGraphicsMode(m.lib, c.mode);
  rarido::PutPixel(m.lib, 1, 1, 0x21);
  rarido::PutPixel(m.lib, 1, 1, 0);
  c.change(m);
  m.bankCalls = 0;

  const bool words = m.lib.gs.extraPixelBytes != 0;
  const int16_t colour = words ? 0x4321 : kMarkerColour;
  rarido::PutPixel(m.lib, c.x, c.y, colour);
  EXPECT_EQ(m.bankCalls, c.bankCalls);
  if (c.offset < 0) {
    EXPECT_TRUE(ScreenIsBlank(m));
    return;
  }
  const auto at = static_cast<size_t>(c.offset);
  EXPECT_EQ(words ? m.VideoWord(at) : m.VideoByte(at), static_cast<uint16_t>(colour));
  int16_t result = 0;
  rarido::GetPixel(m.lib, c.x, c.y, result);
  EXPECT_EQ(result, colour);
}

void WithState(DeviceMachine& m, const std::function<void(rarido::GraphicsState&)>& poke) { poke(m.lib.gs); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    testing::Values(
        SettingCase{"nothing changed", 0x101, [](DeviceMachine&) {}, 10, 2, 2 * 640 + 10, 0},
        SettingCase{"a clip window does not clip pixels", 0x101,
                    [](DeviceMachine& m) { rarido::SetClipWindow(m.lib, 100, 100, 110, 110); }, 10, 2,
                    2 * 640 + 10, 0},
        SettingCase{"transparency does not apply to pixels", 0x101,
                    [](DeviceMachine& m) { rarido::SetTransparency(m.lib, "ON", kMarkerColour); }, 10, 2,
                    2 * 640 + 10, 0},
        SettingCase{"activePageTop poked", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.activePageTop = 480; }); }, 10, 2,
                    482 * 640 + 10, 1},
        SettingCase{"active page set", 0x101, [](DeviceMachine& m) { rarido::SetActivePage(m.lib, 1); }, 0, 0,
                    480 * 640, 1},
        SettingCase{"bankStep poked", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.bankStep = 2; }); }, 0, 200,
                    2 * 0x10000 + 200 * 640 - 0x10000, 1},
        SettingCase{"bytesPerLine poked", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.bytesPerLine = 1000; }); }, 10, 2,
                    2 * 1000 + 10, 0},
        SettingCase{"extraPixelBytes poked makes word pixels", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.extraPixelBytes = 1; }); }, 10, 2,
                    2 * 640 + 20, 0},
        SettingCase{"screenWidth poked keeps pixels off the page", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.screenWidth = 10; }); }, 10, 2, -1,
                    0},
        SettingCase{"a currentBank that disagrees is selected again", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.currentBank = 3; }); }, 10, 2,
                    2 * 640 + 10, 1},
        SettingCase{"a currentBank that lies about the window drops the pixel", 0x101,
                    [](DeviceMachine& m) { WithState(m, [](auto& gs) { gs.currentBank = 1; }); }, 0, 200, -1,
                    0},
        SettingCase{"BP pointed at a copy of the settings", 0x101, PointBpAtCopyOfTheSettings, 10, 2,
                    202 * 640 + 10, 1},
        SettingCase{"16-bit pixels in the second bank", 0x111, [](DeviceMachine&) {}, 0, 60, 60 * 1280, 1}));

// DI and ES as WritePixel and ReadPixel leave them, and the CPU's DS and ES as
// the interrupt call loads them.
struct RegisterCase {
  const char* name;
  int16_t mode;
  bool put;
  int16_t x, y;
  uint16_t ds, es;  // loaded into the RegisterBlock before the call
  uint16_t di, esAfter, dsAfter;
};

std::ostream& operator<<(std::ostream& out, const RegisterCase& c) { return out << c.name; }

class Registers : public testing::TestWithParam<RegisterCase> {};

constexpr uint16_t kEarlierDs = 0x1111, kEarlierEs = 0x2222, kUntouchedDi = 0x4444;

TEST_P(Registers, EndAsTheInterruptLeavesThem) {
  const RegisterCase& c = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, c.mode);
  // An earlier call leaves the CPU's segment registers at known values.
  rarido::platform::RegisterBlock earlier;
  earlier.ax = 0x0A00;  // a driver function that returns at once
  earlier.bp = rarido::kGraphicsStateOffset;
  earlier.ds = kEarlierDs;
  earlier.es = kEarlierEs;
  m.machine().CallInterrupt(0xC2, earlier);

  m.lib.regs.ds = c.ds;
  m.lib.regs.es = c.es;
  m.lib.regs.di = kUntouchedDi;
  if (c.put) {
    rarido::PutPixel(m.lib, c.x, c.y, 9);
  } else {
    int16_t result = 0;
    rarido::GetPixel(m.lib, c.x, c.y, result);
  }
  EXPECT_EQ(m.lib.regs.di, c.di);
  EXPECT_EQ(m.lib.regs.es, c.esAfter);
  EXPECT_EQ(m.lib.regs.ds, c.dsAfter);
  EXPECT_EQ(m.machine().ExtraSegment(), c.esAfter);
  EXPECT_EQ(m.machine().DataSegment(), c.dsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Registers,
    testing::Values(
        RegisterCase{"PutPixel 8-bit", 0x101, true, 10, 1, 0x3000, 0x3100, 650, 0xA000, 0x3000},
        RegisterCase{"GetPixel 8-bit", 0x101, false, 10, 1, 0x3000, 0x3100, 650, 0xA000, 0x3000},
        RegisterCase{"PutPixel 16-bit", 0x111, true, 10, 1, 0x3000, 0x3100, 1300, 0xA000, 0x3000},
        RegisterCase{"GetPixel 16-bit", 0x111, false, 10, 1, 0x3000, 0x3100, 1300, 0xA000, 0x3000},
        RegisterCase{"segments kept with FFFFh", 0x101, true, 10, 1, 0xFFFF, 0xFFFF, 650, 0xA000, kEarlierDs},
        RegisterCase{"PutPixel off the page", 0x101, true, -1, 1, 0x3000, 0x3100, kUntouchedDi, 0x3100,
                     0x3000},
        RegisterCase{"GetPixel off the page", 0x101, false, 640, 1, 0xFFFF, 0xFFFF, kUntouchedDi, kEarlierEs,
                     kEarlierDs}));

// The bank is switched through the BIOS exactly when the driver would switch
// it, whether the counting hook came before the driver (which then is the
// only way to interrupt C2h) or after it.
class BankSwitches : public testing::TestWithParam<bool> {};

TEST_P(BankSwitches, GoThroughTheBiosWhenTheBankChanges) {
  const bool hookFirst = GetParam();
  DeviceMachine m;
  if (hookFirst) m.CountBankCalls();
  rarido::SetGraphicsMode(m.lib, 0x101);
  if (!hookFirst) m.CountBankCalls();
  m.bankCalls = 0;
  struct Step {
    bool put;
    int16_t x, y;
    int bankCalls;  // in total after the step
    int16_t value;  // PutPixel writes it, GetPixel expects it
  };
  int16_t result = 0;
  for (const Step& s :
       {Step{true, 0, 0, 0, 1}, Step{true, 0, 200, 1, 2}, Step{true, 10, 200, 1, 3}, Step{false, 0, 0, 2, 1},
        Step{false, 5, 0, 2, 0}, Step{false, 0, 200, 3, 2}, Step{true, 0, 0, 4, 4}}) {
    SCOPED_TRACE(testing::Message() << (s.put ? "PutPixel " : "GetPixel ") << s.x << "," << s.y);
    if (s.put) {
      rarido::PutPixel(m.lib, s.x, s.y, s.value);
    } else {
      rarido::GetPixel(m.lib, s.x, s.y, result);
      EXPECT_EQ(result, s.value);
    }
    EXPECT_EQ(m.bankCalls, s.bankCalls);
    EXPECT_EQ(m.lib.gs.currentBank, s.y >= 200 ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(HookBeforeAndAfterTheDriver, BankSwitches, testing::Bool());

// PutPixels draws a row as PutPixel would, pixel by pixel: across a bank
// boundary (one switch, by the BIOS), off the right edge (nothing wraps onto
// the next line), and into the program's own routine once it took the
// vector.
struct RowCase {
  const char* name;
  int16_t mode;
  int16_t x, y;
  int count;
  int drawn;  // pixels on the page, the first ones of the row
  int bankCalls;
  int16_t bankAfter;
  uint16_t diAfter;
  bool takeover;
};

std::ostream& operator<<(std::ostream& out, const RowCase& c) { return out << c.name; }

class Rows : public testing::TestWithParam<RowCase> {};

TEST_P(Rows, GoPixelByPixelAsPutPixelDraws) {
  const RowCase& c = GetParam();
  DeviceMachine m;
  m.CountBankCalls();
  rarido::SetGraphicsMode(m.lib, c.mode);
  OwnCalls calls;
  if (c.takeover) {
    RegisterOwnRoutine(m, kOwnRoutine, calls);
    PointVectorByPoking(m, kOwnRoutine);
  }
  m.bankCalls = 0;
  std::vector<uint16_t> colours;
  for (int i = 0; i < c.count; ++i) colours.push_back(static_cast<uint16_t>(0x0101 * (i + 1)));
  rarido::PutPixels(m.lib, c.x, c.y, colours);

  const uint16_t mask = c.mode == 0x101 ? 0xFF : 0xFFFF;
  for (int i = 0; i < c.drawn; ++i) {
    SCOPED_TRACE(testing::Message() << "pixel " << i);
    EXPECT_EQ(m.ScreenPixel(c.x + i, c.y), c.takeover ? 0 : colours[static_cast<size_t>(i)] & mask);
  }
  EXPECT_EQ(m.ScreenPixel(0, c.y + 1), 0);
  EXPECT_EQ(calls.count, c.takeover ? c.count : 0);
  EXPECT_EQ(m.bankCalls, c.bankCalls);
  EXPECT_EQ(m.lib.gs.currentBank, c.bankAfter);
  EXPECT_EQ(m.lib.regs.ax, c.takeover ? kOwnResult : 0x0200);
  EXPECT_EQ(m.lib.regs.bx, static_cast<uint16_t>(c.x + c.count - 1));
  EXPECT_EQ(m.lib.regs.dx, colours.back());
  if (!c.takeover) {
    EXPECT_EQ(m.lib.regs.di, c.diAfter);
  }
}

// Row 102 of 640 bytes starts at 65280, row 51 of 1280 bytes too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rows,
    testing::Values(RowCase{"8-bit across a bank boundary", 0x101, 250, 102, 10, 10, 1, 1, 3, false},
                    RowCase{"16-bit across a bank boundary", 0x111, 125, 51, 6, 6, 1, 1, 4, false},
                    RowCase{"8-bit off the right edge", 0x101, 636, 0, 6, 4, 0, 0, 639, false},
                    RowCase{"program's routine", 0x101, 250, 102, 10, 0, 0, 0, 0, true}));

// A program's INT 10h hook that takes interrupt C2h over while the driver
// switches the bank: the pixel that switched is the driver's, every later
// pixel of the row goes to the program's routine.
TEST(Rows, FollowAVectorChangedByABankSwitch) {
  DeviceMachine m;
  OwnCalls calls;
  RegisterOwnRoutine(m, kOwnRoutine, calls);
  const rarido::platform::FarAddress bios = m.machine().Vector(0x10);
  const rarido::platform::FarAddress hook{0x9000, 0x0000};
  rarido::platform::Machine* host = &m.machine();
  m.machine().RegisterHandler(hook, [host, bios, hook](rarido::platform::RegisterBlock& regs) {
    if (regs.ax == 0x4F05) {
      host->memory().Write16(0xC2 * 4, kOwnRoutine.offset);
      host->memory().Write16(0xC2 * 4 + 2, kOwnRoutine.segment);
    }
    host->SetVector(0x10, bios);
    host->CallInterrupt(0x10, regs);
    host->SetVector(0x10, hook);
  });
  m.machine().SetVector(0x10, hook);
  rarido::SetGraphicsMode(m.lib, 0x101);

  // Row 102 starts at 65280: pixels 250 to 255 lie in bank 0, 256 on in bank 1.
  const std::vector<uint16_t> colours(10, 7);
  rarido::PutPixels(m.lib, 250, 102, colours);
  for (int x = 250; x <= 256; ++x) EXPECT_EQ(m.ScreenPixel(x, 102), 7) << "pixel " << x;
  EXPECT_EQ(m.ScreenPixel(257, 102), 0);
  EXPECT_EQ(calls.count, 3);
  EXPECT_EQ(calls.last.bx, 259);
}

}  // namespace
