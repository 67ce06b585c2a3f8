// Every save of the library on a drive without room for the new file: the
// error is the drive's "Disk full", and the old file stays byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "library/device/device.h"
#include "library/forms/forms.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// Runs one save on a drive that is too small for it and checks both the error raised and what is
// left on the drive. A case supplies an old file, the free room and the save as a function. The
// test writes the old file first, sizes the drive from what it then holds, and only afterwards
// builds the machine and library that perform the save. Room must therefore be chosen below what
// the new file needs.
struct SaveCase {
  const char* name;
  const char* file;
  std::string oldBytes;
  uint64_t freeBytes;  // room on the drive beyond what it holds
  std::function<void(rarido::Library&)> save;
};

// Found by the test framework through the argument's type; it prints the case's name instead of
// its bytes.
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SaveOnAFullDrive : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOnAFullDrive, FailsWithDiskFullAndKeepsTheOldFile) {
  const SaveCase& c = GetParam();
  testing_support::TemporaryDrive drive;
  drive.WriteFile(c.file, c.oldBytes);
  rarido::platform::MachineSettings settings = testing_support::TestSettings(drive.Root());
  // Must come after the old file is written, as its size is part of the used bytes, and before the
  // machine is built from these settings.
  settings.driveCapacity = rarido::platform::DosDrive(drive.Root()).UsedBytes() + c.freeBytes;
  rarido::platform::Machine machine(settings);
  rarido::Library lib(machine);
  rarido::SetGraphicsMode(lib, 19);
  try {
    c.save(lib);
    // Leaves the test as failed when no error came. An error of another type is not caught below
    // and fails the test as well.
    FAIL() << "the save did not fail";
  } catch (const rarido::platform::DosError& error) {
    EXPECT_EQ(error.Code(), rarido::platform::DosErrorCode::DiskFull);
  }
  EXPECT_EQ(drive.ReadFile(c.file), c.oldBytes);
  // The one entry is the old file, so a partly written file under any other name would raise the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive.Root()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOnAFullDrive,
    ::testing::Values(
        SaveCase{"SavePicture of a bitmap over a 278-byte one", "OLD.BMP", std::string(278, 'b'), 1000,
                 [](rarido::Library& lib) { rarido::SavePicture(lib, 0, 0, 31, 31, "old.bmp"); }},
        SaveCase{"SavePicture of a QBP file", "OLD.QBP", "QBP V1.0 and more", 100,
                 [](rarido::Library& lib) { rarido::SavePicture(lib, 0, 0, 31, 31, "OLD.QBP"); }},
        SaveCase{"SavePaletteFile over a longer file", "OLD.PAL", std::string(1000, 'p'), 500,
                 [](rarido::Library& lib) { rarido::SavePaletteFile(lib, "OLD.PAL"); }},
        SaveCase{"SaveControl over a longer file", "OLD.CTL", std::string(150, 'c'), 100,
                 [](rarido::Library& lib) {
                   // The control has to exist first: saving an unknown name writes no file and so
                   // could not fail. The 100 free bytes would hold the record alone, but the new
                   // file also keeps the old one's tail and needs 150.
                   std::string text = "[NAME=ONE]";
                   int16_t event = 0, x = 0, y = 0;
                   rarido::CtrlCommand(lib, "NEW", text, event, x, y);
                   rarido::SaveControl(lib, "ONE", "OLD.CTL");
                 }},
        SaveCase{"the message box's picture of the screen under it", "t~e~m~p~.qbp", "older", 1000,
                 [](rarido::Library& lib) {
                   std::string result;
                   rarido::MsgBox(lib, "Title", "Text", 0, result);
                 }}));

}  // namespace
