// Every test program runs in the same environment, whatever the machine's or
// the user's: UTC, a UTF-8 C locale, a home folder of its own in the build
// folder, and none of the variables that steer tarn, rarido, SDL or a
// terminal's width from outside. Linked into each test program, so it is set
// before any test starts.

#include <cstdlib>
#include <filesystem>

namespace {

struct FixedEnvironment {
  FixedEnvironment() {
    const std::filesystem::path home = std::filesystem::path(TARN_BINARY_DIR) / "tests/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const char* name :
         {"XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TARN_INTERNET_HOST",
          "TARN_SAMPLE_DRIVE", "TARN_EXECUTABLE", "RARIDO_SCREEN_TEST_SCRIPT", "RARIDO_SCREEN_TEST_EXPECT",
          "RARIDO_SCREEN_TEST_SHOTS", "RARIDO_SCREEN_TEST_STRICT", "RARIDO_SCREEN_TEST_UPDATE",
          "RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS", "RARIDO_SCREEN_TEST_JUNIT", "RARIDO_SCREEN_TEST_REPORT",
          "RARIDO_SCREEN_TEST_NAME", "RARIDO_UPDATE_GOLDENS", "COLUMNS", "LINES"}) {
      unsetenv(name);
    }
  }
};

const FixedEnvironment fixed;

}  // namespace
