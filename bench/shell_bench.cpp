// The shell's boot in-process: a machine on virtual time on a copy of the
// sample drive, the library and the shell, from ShellMain to the desktop
// loop's first key read and a PNG of the desktop, as tarn --headless runs it
// without the dynamic loader and the process around it. The machine has no
// downloader transport, so the internet test fails at once.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "library/library.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/video.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample drive in a temporary folder, removed at the end.
class DriveCopy {
 public:
  DriveCopy() {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    fs::copy(TARN_SAMPLE_DRIVE, root_ / "c", fs::copy_options::recursive);
  }
  ~DriveCopy() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  DriveCopy(const DriveCopy&) = delete;
  DriveCopy& operator=(const DriveCopy&) = delete;

  fs::path Drive() const { return root_ / "c"; }
  fs::path Shot() const { return root_ / "desktop.png"; }

 private:
  fs::path root_;
};

void BM_HeadlessBoot(benchmark::State& state) {
  const DriveCopy drive;
  for (auto _ : state) {
    rarido::platform::MachineSettings settings;
    settings.driveRoot = drive.Drive();
    settings.clockSource = rarido::platform::ClockSource::Virtual;
    rarido::platform::Machine machine(settings);
    rarido::Library library(machine);
    tarn::Shell shell(library);
    machine.SetPollHook([&](rarido::platform::PollKind kind) {
      if (kind != rarido::platform::PollKind::Keyboard) return;
      rarido::platform::WritePng(machine.video().RenderVisiblePage(), drive.Shot());
      throw rarido::platform::ProgramEnd("", 0);
    });
    try {
      shell.ShellMain();
    } catch (const rarido::platform::ProgramEnd&) {
    }
  }
}
BENCHMARK(BM_HeadlessBoot)->Unit(benchmark::kMillisecond);

}  // namespace
