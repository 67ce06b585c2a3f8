// The user's copy of the sample drive: made once, then kept as the user left
// it; a changed sample drive is reported, never copied over it.

#include "frontends/host/sample_drive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDrive;

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  // The old value is copied into a string before the variable is changed, since the pointer from
  // getenv may not outlive the setenv call. A value of nullopt removes the variable for the life
  // of the object.
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was not set before is removed again, not left empty. Objects for the same
  // variable may be nested: they end in reverse order, and each puts back what it found.
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A sample drive of two files and a data folder for the copy.
struct DriveHomes {
  // The order of the members matters: the variables take their values from the two folders, so the
  // folders must be made first. On the way out the environment is restored before the folders are
  // destroyed.
  TemporaryDrive sample;
  TemporaryDrive data;
  ScopedEnvironment sampleVariable{"TARN_SAMPLE_DRIVE", sample.Root().string()};
  ScopedEnvironment dataVariable{"XDG_DATA_HOME", data.Root().string()};
  DriveHomes() {
    sample.WriteFile("system/ini/gfx.ini", "theme\r\nmacos\r\n");
    sample.WriteFile("system/SEARCH.BAT", "@echo off\r\n");
  }
  fs::path Copy() const { return data.Root() / "tarn" / "drive"; }
  // Checks the returned path on every call and gives back the notes, so a test can compare an
  // empty string to show that nothing was reported.
  std::string Run(bool fresh) const {
    std::ostringstream notes;
    EXPECT_EQ(rarido::host::WritableDrive(fresh, notes), Copy());
    return notes.str();
  }
  std::string CopiedGfxIni() const { return data.ReadFile("tarn/drive/system/ini/gfx.ini"); }
};

TEST(WritableDrive, IsCopiedOnceAndThenKeepsTheUsersChanges) {
  DriveHomes homes;
  EXPECT_EQ(homes.Run(false), "the drive is " + homes.Copy().string() +
                                  ", a copy of the sample drive; it keeps your changes\n");
  EXPECT_EQ(homes.CopiedGfxIni(), "theme\r\nmacos\r\n");

  homes.data.WriteFile("tarn/drive/system/ini/gfx.ini", "theme\r\nbeos\r\n");
  homes.data.WriteFile("tarn/drive/saved.qbp", "picture");
  // The user's own edits are no reason for a note: the copy now differs from the sample, but the
  // sample has not changed since it was copied.
  EXPECT_EQ(homes.Run(false), "");
  EXPECT_EQ(homes.CopiedGfxIni(), "theme\r\nbeos\r\n");
  EXPECT_TRUE(fs::exists(homes.Copy() / "saved.qbp"));
}

TEST(WritableDrive, AChangedSampleDriveIsReportedNotCopiedOverTheUsersCopy) {
  DriveHomes homes;
  homes.Run(false);
  homes.data.WriteFile("tarn/drive/system/ini/gfx.ini", "theme\r\nbeos\r\n");
  // Both sides have changed now, in different files, so the checks below can tell a kept copy from
  // a partly updated one.
  homes.sample.WriteFile("system/SEARCH.BAT", "@echo on\r\n");
  EXPECT_EQ(homes.Run(false), "the sample drive changed; --fresh-drive copies it again\n");
  EXPECT_EQ(homes.CopiedGfxIni(), "theme\r\nbeos\r\n");
  EXPECT_EQ(homes.data.ReadFile("tarn/drive/system/SEARCH.BAT"), "@echo off\r\n");
}

TEST(WritableDrive, FreshDriveCopiesTheSampleAgainAndForgetsTheChange) {
  DriveHomes homes;
  homes.Run(false);
  homes.data.WriteFile("tarn/drive/system/ini/gfx.ini", "theme\r\nbeos\r\n");
  homes.data.WriteFile("tarn/drive/saved.qbp", "picture");
  homes.sample.WriteFile("system/SEARCH.BAT", "@echo on\r\n");
  EXPECT_EQ(homes.Run(true), "the drive " + homes.Copy().string() + " is a fresh copy of the sample drive\n");
  EXPECT_EQ(homes.CopiedGfxIni(), "theme\r\nmacos\r\n");
  EXPECT_EQ(homes.data.ReadFile("tarn/drive/system/SEARCH.BAT"), "@echo on\r\n");
  // A fresh copy replaces the whole folder. Copying the sample over the old one would have left
  // this file in place.
  EXPECT_FALSE(fs::exists(homes.Copy() / "saved.qbp"));
  EXPECT_EQ(homes.Run(false), "") << "the copy is of the sample as it is now";
}

TEST(WritableDrive, WithoutASampleOrAHomeItSaysWhatIsMissing) {
  TemporaryDrive data;
  ScopedEnvironment dataVariable("XDG_DATA_HOME", data.Root().string());
  {
    ScopedEnvironment sample("TARN_SAMPLE_DRIVE", (data.Root() / "none").string());
    std::ostringstream notes;
    // The inner handler checks the text and throws the error on, so that EXPECT_THROW still sees
    // its type.
    EXPECT_THROW(
        {
          try {
            rarido::host::WritableDrive(false, notes);
          } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("is missing: build the project first"),
                      std::string::npos);
            throw;
          }
        },
        std::runtime_error);
    EXPECT_FALSE(fs::exists(data.Root() / "tarn" / "drive"));
  }
  // Hides the value set at the top of the test. When the test ends, this object puts that value
  // back first, and the outer one then restores the original.
  ScopedEnvironment noData("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironment noHome("HOME", std::nullopt);
  std::ostringstream notes;
  EXPECT_THROW(rarido::host::WritableDrive(false, notes), std::runtime_error);
}

TEST(WritableDrive, AHomeThatCannotHoldTheDriveIsSaidInOneLineWithItsPath) {
  DriveHomes homes;
  homes.data.WriteFile("a-file", "x");
  const std::string file = (homes.data.Root() / "a-file").string();
  // The data home is now a regular file, so no folder can be made below it. This overrides the
  // value that homes has set until the test ends.
  ScopedEnvironment dataVariable("XDG_DATA_HOME", file);
  std::ostringstream notes;
  try {
    rarido::host::WritableDrive(false, notes);
    // Without this line the test would pass when nothing is thrown, because the checks stand in
    // the handler.
    ADD_FAILURE() << "a drive was made in a file";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "XDG_DATA_HOME=" + file + " cannot hold the drive (" + file +
                                             "/tarn: Not a directory): give it a folder you may write in, or "
                                             "use --drive DIR");
  }
  EXPECT_EQ(homes.data.ReadFile("a-file"), "x");
}

TEST(DriveFingerprint, ChangesWithAnyNameOrContentOfTheDrive) {
  TemporaryDrive drive;
  drive.WriteFile("a.txt", "one");
  drive.WriteFile("sub/b.txt", "two");
  const std::string base = rarido::host::DriveFingerprint(drive.Root());
  const struct {
    const char* change;
    std::function<void(TemporaryDrive&)> apply;
  } cases[] = {
      {"content", [](TemporaryDrive& d) { d.WriteFile("a.txt", "One"); }},
      {"length", [](TemporaryDrive& d) { d.WriteFile("a.txt", "one "); }},
      {"new file", [](TemporaryDrive& d) { d.WriteFile("c.txt", ""); }},
      {"rename", [](TemporaryDrive& d) { fs::rename(d.Root() / "a.txt", d.Root() / "A.txt"); }},
      {"moved to a folder",
       [](TemporaryDrive& d) { fs::rename(d.Root() / "a.txt", d.Root() / "sub" / "a.txt"); }},
      {"bytes moved between files",
       [](TemporaryDrive& d) {
         d.WriteFile("a.txt", "onet");
         d.WriteFile("sub/b.txt", "wo");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    TemporaryDrive copy;
    fs::copy(drive.Root(), copy.Root(), fs::copy_options::recursive);
    // The copy lies under another root, so equal fingerprints show that the path of the drive
    // itself does not count. It also proves that the difference found below comes from the change
    // alone.
    EXPECT_EQ(rarido::host::DriveFingerprint(copy.Root()), base) << "an unchanged copy";
    c.apply(copy);
    EXPECT_NE(rarido::host::DriveFingerprint(copy.Root()), base);
  }
}

}  // namespace
