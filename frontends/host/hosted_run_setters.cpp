// The public HostedRun, whose setters fill its Settings, and RunHosted on
// them, in every build: the run of the settings is hosted_run.cpp's natively
// and web/page_hosted_run.cpp's in the browser.

#include <memory>
#include <string>

#include "frontends/host/hosted_run.h"
#include "frontends/host/machine_options.h"
#include "frontends/host/session_speed.h"

namespace rarido::host {

HostedRun::HostedRun() : settings_(std::make_unique<Settings>()) {}
// Defaulted here, where Settings is a complete type, since destroying the unique_ptr needs its
// full definition.
HostedRun::~HostedRun() = default;
// Copies the settings themselves, so the two runs can be changed independently. A moved-from run
// holds a null pointer, and its copy is null as well.
HostedRun::HostedRun(const HostedRun& other)
    : settings_(other.settings_ ? std::make_unique<Settings>(*other.settings_) : nullptr) {}
// The new settings are built before the old ones are released, so a failed allocation leaves this
// run as it was.
HostedRun& HostedRun::operator=(const HostedRun& other) {
  if (this != &other) settings_ = other.settings_ ? std::make_unique<Settings>(*other.settings_) : nullptr;
  return *this;
}
// Moving takes over the pointer and leaves the other run without settings until it is assigned
// again.
HostedRun::HostedRun(HostedRun&& other) noexcept = default;
HostedRun& HostedRun::operator=(HostedRun&& other) noexcept = default;

// Like every setter here, it returns the run itself, so that calls can be chained.
HostedRun& HostedRun::SetDrive(const std::filesystem::path& folder) {
  settings().machine.driveRoot = folder;
  return *this;
}
HostedRun& HostedRun::SetWindow(bool window) {
  settings().window = window;
  return *this;
}
HostedRun& HostedRun::SetTitle(const std::string& title) {
  settings().title = title;
  return *this;
}
HostedRun& HostedRun::SetScript(const std::filesystem::path& script) {
  settings().script = script;
  return *this;
}
HostedRun& HostedRun::SetScriptEndsRun(bool ends) {
  settings().scriptEndsRun = ends;
  return *this;
}
HostedRun& HostedRun::SetShots(const std::filesystem::path& folder) {
  settings().shots = folder;
  return *this;
}
HostedRun& HostedRun::SetRecord(const std::filesystem::path& file) {
  settings().record = file;
  return *this;
}
HostedRun& HostedRun::SetCapture(const std::filesystem::path& file) {
  settings().capture = file;
  return *this;
}
HostedRun& HostedRun::SetExpect(const std::filesystem::path& goldens) {
  settings().expect = goldens;
  return *this;
}
HostedRun& HostedRun::SetExpectStrict(bool strict) {
  settings().expectStrict = strict;
  return *this;
}
HostedRun& HostedRun::SetUpdateGoldens(bool update) {
  settings().updateGoldens = update;
  return *this;
}
// A refused value does not throw: its message is kept under the setter's name and the earlier
// number stays. A later good call clears it, so -1 followed by 5 runs with 5, while 5 followed by
// -1 is refused when the run starts.
HostedRun& HostedRun::SetMaxDiffPixels(long pixels) {
  if (pixels < 0) {
    settings().refused["SetMaxDiffPixels"] =
        "SetMaxDiffPixels takes 0 or more, not " + std::to_string(pixels);
  } else {
    settings().refused.erase("SetMaxDiffPixels");
    settings().maxDiffPixels = pixels;
  }
  return *this;
}
HostedRun& HostedRun::SetJunit(const std::filesystem::path& file) {
  settings().junit = file;
  return *this;
}
HostedRun& HostedRun::SetReport(const std::filesystem::path& folder) {
  settings().report = folder;
  return *this;
}
HostedRun& HostedRun::SetSpeed(const std::string& speed) {
  try {
    // The parser throws before the assignment, so a bad text leaves the earlier speed in place and
    // the erase below it is not reached.
    settings().speed = ParseSessionSpeed(speed);
    settings().refused.erase("SetSpeed");
  } catch (const UsageError& error) {
    // The parser words it for tarn's option.
    std::string why = error.what();
    // Only a message that begins with the option's name is reworded, so "--speed takes ..."
    // becomes "SetSpeed takes ..."; any other wording is kept as it is.
    if (const std::string option = "--speed"; why.compare(0, option.size(), option) == 0)
      why.replace(0, option.size(), "SetSpeed");
    settings().refused["SetSpeed"] = why;
  }
  return *this;
}
// Takes 0 to 8 and handles other values as SetMaxDiffPixels does: the earlier scale stays and the
// message waits for the run.
HostedRun& HostedRun::SetWindowScale(int scale) {
  constexpr int kLargest = 8;  // as tarn's --scale
  if (scale < 0 || scale > kLargest) {
    settings().refused["SetWindowScale"] = "SetWindowScale takes 0 (what fits) to " +
                                           std::to_string(kLargest) + ", not " + std::to_string(scale);
  } else {
    settings().refused.erase("SetWindowScale");
    settings().windowOptions.scale = scale;
  }
  return *this;
}
HostedRun& HostedRun::SetWindowAspect(bool aspect) {
  settings().windowOptions.aspect = aspect;
  return *this;
}
HostedRun& HostedRun::SetLog(LogMode mode) {
  settings().log = mode;
  return *this;
}
HostedRun& HostedRun::SetShotAtFirstKeyRead(const std::string& name) {
  settings().shotAtFirstKeyRead = name;
  return *this;
}

// The map is ordered by setter name, so the messages come in that order whatever the order of the
// calls, joined by "; ".
std::string RefusedSettings(const HostedRun::Settings& run) {
  std::string message;
  for (const auto& [setter, why] : run.refused) message += (message.empty() ? "" : "; ") + why;
  return message;
}

// Only reads the run, so the same one can be run again.
RunResult RunHosted(const HostedRun& run, const HostedProgram& program) {
  return RunHostedSettings(run.settings(), program);
}

}  // namespace rarido::host
