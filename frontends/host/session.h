#pragma once
// The session core: one run of a program on the machine, the same for every
// host. It owns input from a script and from the live host under the
// scripts' timing rule, the pointer's place at the start, the recorder, the
// GIF capture, the golden comparison, the stalled-input watch, the pace of
// virtual time and the end of the run with its message. A host is a thin
// adapter on it (SessionHost): it hands over what the person does, presents
// a picture, and waits for its next event or the time asked.
//
// The machine runs on virtual time in every host, so the same input gives the
// same screens everywhere and at every pace; the session holds virtual time
// to the host's clock at the pace asked.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/host/input_script.h"
#include "frontends/host/input_wait.h"
#include "frontends/host/session_speed.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace rarido::host {

class GifCapture;
class GoldenShots;
class Session;
class SessionRecorder;

// What a host does for a session. The defaults are those of a host without
// a person or a screen (headless, the console).
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  // Whether a person can give input through the host.
  virtual bool GivesInput() const { return false; }
  // The screen pixel the host's pointer is over when the run starts.
  virtual std::optional<std::pair<int, int>> PointerAtStart() { return std::nullopt; }
  // At every poll: hands what the person did to session.Live().
  virtual void TakeInput(platform::PollKind, Session&) {}
  // Shows the picture, which changed since the last one.
  virtual void Present(const platform::Frame&) {}
  // The least time between two pictures presented; a host without a screen
  // is given none, so nothing looks at the picture for it.
  virtual double FrameIntervalMs() const { return std::numeric_limits<double>::infinity(); }
  // The host's clock, for the pace.
  virtual double NowMs() const;
  // Waits up to ms of real time; may end sooner when the person does
  // something, and then gives true.
  virtual bool Wait(double ms);
  // The run ended with the status; the message (UTF-8) is empty or says why.
  // By default it goes to standard error.
  virtual void Ended(const std::string& message, int status);
};

struct SessionOptions {
  std::optional<ScriptCommands> script;  // input played to the program
  // The run ends with status 0 when the script is done; otherwise the
  // program goes on.
  bool scriptEndsRun = false;
  std::filesystem::path shots = ".";  // the script's screenshots
  // The session as an input script, each command at the tick it reached the
  // program, after a first line with the pointer's place at the start.
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> capture;  // an animated GIF of the page's changes
  // Golden pictures (golden_shots.h), made by the caller: every shot of the
  // script is compared with its golden, and a failed comparison makes the
  // status 1; the run ends with their summary.
  GoldenShots* golden = nullptr;
  // Without a person and a script: a screenshot of this name at the
  // program's first keyboard read, which ends the run (empty: none).
  std::string shotAtFirstKeyRead;
  // The pace of virtual time; unset: real time with a host that gives
  // input, as fast as it can without.
  std::optional<SessionSpeed> speed;
};

class Session {
 public:
  // Takes the machine's poll hook for the session's life.
  Session(platform::Machine& machine, SessionOptions options, SessionHost& host);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The script's input (empty without a script; the console appends to it)
  // and the host's.
  ScriptPlayer& Script() { return script_; }
  ScriptPlayer& Live() { return live_; }
  uint32_t Ticks() const { return clock_.Ticks(); }

  SessionSpeed Speed() const { return speed_; }
  void SetSpeed(SessionSpeed speed) { speed_ = speed; }

  // The recording and the capture, begun and ended while the program runs
  // (the page's buttons). A recording begun later starts from the pointer's
  // place then. StopCapture gives the GIF; empty when none was begun.
  void StartRecording(const std::filesystem::path& file);
  void StopRecording();
  void StartCapture();
  std::vector<uint8_t> StopCapture();

  // The stalled-input watch counts again from the next poll with nothing to
  // play (the console does so at each of its procedure calls).
  void RestartInputWatch() { inputWait_.Restart(); }
  // Replaces the end of a run that waited kInputWaitSeconds for input that
  // cannot come (status 2 and the message); the console names its line.
  void SetStallHandler(std::function<void()> handler) { stallHandler_ = std::move(handler); }

  // Runs the program and gives its exit status: 0 when it returns, else the
  // status of its program end, whose message the host is given; 1 when a
  // shot differs from its golden picture. Without a person, a program that
  // polls for input kInputWaitSeconds of virtual time after the input ran
  // out ends with status 2. Other exceptions pass through.
  int Run(const std::function<void()>& program);

 private:
  void OnPoll(platform::PollKind kind);
  void Record(const ScriptCommand& command, uint32_t tick);
  void PlacePointerAtStart();
  void PresentWhenDue();
  void Pace(platform::PollKind kind);
  void EndCapture();

  platform::Machine& machine_;
  SessionOptions options_;
  SessionHost& host_;
  RunClock clock_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<GifCapture> capture_;
  bool captureEnded_ = false;
  ScriptPlayer script_;
  ScriptPlayer live_;
  InputWaitWatch inputWait_;
  std::function<void()> stallHandler_;
  bool watchInput_;
  bool shotAtFirstKeyRead_;

  SessionSpeed speed_;
  // The pace: virtual time since the start (Clock::Now wraps at midnight),
  // the virtual and real time it is measured from, and the rate then.
  double lastClock_ = 0;
  double virtualSeconds_ = 0;
  double anchorVirtual_ = 0;
  double anchorRealMs_ = 0;
  double anchorRate_ = 0;
  // Waits the host's clock did not see pass (a browser's virtual time moves
  // only between tasks), added to it.
  double unseenWaitMs_ = 0;
  std::optional<double> inputPolledAt_;  // virtual seconds of the last key or mouse poll

  double lastPresentMs_ = -1e9;
  std::optional<uint64_t> shownVersion_;
};

// The host's local time of day in seconds, where a run with a person starts
// its virtual clock.
double HostSecondsSinceMidnight();

}  // namespace rarido::host
