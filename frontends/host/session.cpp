#include "frontends/host/session.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

#include "frontends/host/gif_capture.h"
#include "frontends/host/golden_shots.h"
#include "frontends/host/machine_options.h"
#include "frontends/host/session_recorder.h"
#include "platform/clock.h"
#include "platform/host_sleep.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/video.h"

namespace rarido::host {

namespace {

// Virtual time within this of the last key or mouse poll counts as a wait
// for input: one tick, the longest a program that reads input in a loop
// with a clock wait lets pass between its reads.
constexpr double kInputWaitWindow = 1 / platform::kTicksPerSecond;
// The pace waits only once the program is this far ahead of the host's clock,
// so that waits are few and long enough for the host to keep; a program that
// waits for input may go two ticks ahead (it sees time by the tick, and an
// event of the host ends the wait at once), which wakes an idle host nine
// times a second.
constexpr double kShortestWaitMs = 4;
constexpr double kShortestInputWaitMs = 2000 / platform::kTicksPerSecond;
// A program that falls this far behind (busy drawing) is not let race to
// catch up: the pace starts again from where it is.
constexpr double kLongestLagMs = 250;

}  // namespace

double SessionHost::NowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool SessionHost::Wait(double ms) {
  platform::HostSleep(ms / 1000);
  return false;
}

void SessionHost::Ended(const std::string& message, int) {
  if (!message.empty()) std::cerr << message << '\n';
}

double HostSecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

Session::Session(platform::Machine& machine, SessionOptions options, SessionHost& host)
    : machine_(machine),
      options_(std::move(options)),
      host_(host),
      clock_(machine.clock()),
      script_(machine, clock_, options_.shots),
      live_(machine, clock_, options_.shots),
      speed_(options_.speed.value_or(host.GivesInput() ? kRealSpeed : kMaxSpeed)) {
  if (options_.capture) capture_ = std::make_unique<GifCapture>();
  if (options_.script) {
    script_.Append(std::move(*options_.script));
    script_.EndWhenDone(options_.scriptEndsRun);
  }
  script_.SetShotWriter([this](const std::string& file) {
    return WriteCheckedShot(machine_.video(), options_.shots, file, options_.golden, script_.Masks());
  });
  auto record = [this](const ScriptCommand& command, uint32_t tick) { Record(command, tick); };
  script_.SetObserver(record);
  live_.SetObserver(record);
  shotAtFirstKeyRead_ = !host.GivesInput() && !options_.script && !options_.shotAtFirstKeyRead.empty();
  // Only a person can give what a script did not: without one, a program
  // that goes on polling once the input ran out waits for what will never come.
  watchInput_ = !host.GivesInput() && !shotAtFirstKeyRead_;
  lastClock_ = machine_.clock().Now();
  anchorRealMs_ = host_.NowMs();
  machine_.SetPollHook([this](platform::PollKind kind) { OnPoll(kind); });
}

Session::~Session() { machine_.SetPollHook(nullptr); }

void Session::Record(const ScriptCommand& command, uint32_t tick) {
  if (recorder_) recorder_->Record(command, tick);
}

void Session::StartRecording(const std::filesystem::path& file) {
  recorder_ = std::make_unique<SessionRecorder>(file);
  recorder_->RecordStart(machine_.mouse().X(), machine_.mouse().Y());
}

void Session::StopRecording() { recorder_.reset(); }

void Session::StartCapture() {
  capture_ = std::make_unique<GifCapture>();
  captureEnded_ = false;
}

void Session::EndCapture() {
  if (!capture_ || captureEnded_) return;
  capture_->End(machine_.video(), clock_.Ticks());
  captureEnded_ = true;
}

std::vector<uint8_t> Session::StopCapture() {
  if (!capture_) return {};
  EndCapture();
  std::vector<uint8_t> bytes = capture_->Bytes();
  capture_.reset();
  return bytes;
}

// The pointer's place at the start is a defined state: the script's leading
// moves, else the host's pointer when it is over the screen, else where the
// driver has it. A recording begins with it.
void Session::PlacePointerAtStart() {
  if (const auto pointer = host_.PointerAtStart()) machine_.mouse().MoveTo(pointer->first, pointer->second);
  script_.PlacePointerAtStart();
  if (options_.record) StartRecording(*options_.record);
}

void Session::PresentWhenDue() {
  const double now = host_.NowMs();
  if (now - lastPresentMs_ < host_.FrameIntervalMs()) return;
  lastPresentMs_ = now;
  const uint64_t version = machine_.video().PictureVersion();
  if (version == shownVersion_) return;
  shownVersion_ = version;
  host_.Present(machine_.video().Picture());
}

// Holds virtual time to the host's clock at the session's speed; while the
// program waits for input from a person, at real time.
void Session::Pace(platform::PollKind kind) {
  const double clock = machine_.clock().Now();
  virtualSeconds_ += clock >= lastClock_ ? clock - lastClock_ : clock + platform::kSecondsPerDay - lastClock_;
  lastClock_ = clock;
  if (kind == platform::PollKind::Keyboard || kind == platform::PollKind::Mouse)
    inputPolledAt_ = virtualSeconds_;
  const bool waitsForInput =
      host_.GivesInput() && inputPolledAt_ && virtualSeconds_ - *inputPolledAt_ < kInputWaitWindow;
  const double rate = waitsForInput ? std::min(1.0, speed_.factor) : speed_.factor;
  const double now = host_.NowMs() + unseenWaitMs_;
  if (rate != anchorRate_) {
    anchorRate_ = rate;
    anchorVirtual_ = virtualSeconds_;
    anchorRealMs_ = now;
  }
  if (std::isinf(rate)) return;
  const double aheadMs = (virtualSeconds_ - anchorVirtual_) * 1000 / rate - (now - anchorRealMs_);
  if (aheadMs < -kLongestLagMs) {
    anchorVirtual_ = virtualSeconds_;
    anchorRealMs_ = now;
  } else if (aheadMs >= (waitsForInput ? kShortestInputWaitMs : kShortestWaitMs)) {
    const double before = host_.NowMs();
    if (!host_.Wait(aheadMs)) unseenWaitMs_ += std::max(0.0, aheadMs - (host_.NowMs() - before));
  }
}

void Session::OnPoll(platform::PollKind kind) {
  if (capture_ && !captureEnded_) capture_->OnPoll(machine_.video(), clock_.Ticks());
  if (shotAtFirstKeyRead_ && kind == platform::PollKind::Keyboard) {
    platform::WritePng(machine_.video().RenderVisiblePage(), options_.shots / options_.shotAtFirstKeyRead);
    throw platform::ProgramEnd("", 0);
  }
  host_.TakeInput(kind, *this);
  live_.OnPoll(kind);
  script_.OnPoll(kind);
  if (watchInput_ && inputWait_.WaitedTooLong(machine_.clock().Now(), script_.Idle() && live_.Idle())) {
    if (stallHandler_) {
      stallHandler_();
    } else {
      throw platform::ProgramEnd(options_.script ? "the program waits for input and the script has ended"
                                                 : "the program waits for input and there is no script",
                                 2);
    }
  }
  PresentWhenDue();
  Pace(kind);
}

int Session::Run(const std::function<void()>& program) {
  PlacePointerAtStart();
  int status = 0;
  std::string message;
  try {
    program();
  } catch (const platform::ProgramEnd& end) {
    message = Cp437ToUtf8(end.what());
    status = end.Status();
  }
  machine_.SetPollHook(nullptr);
  if (options_.capture && capture_) WriteWholeFile(*options_.capture, StopCapture());
  EndCapture();
  if (options_.golden) {
    options_.golden->Finish();
    if (options_.golden->Failed() && status == 0) status = 1;
  }
  shownVersion_.reset();
  lastPresentMs_ = -1e9;
  PresentWhenDue();
  host_.Ended(message, status);
  return status;
}

}  // namespace rarido::host
