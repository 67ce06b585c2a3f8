// The virtual PC: owns its devices, dispatches software interrupts through
// the vector table in memory and routes port accesses to the device that
// decodes them.

#include "platform/machine.h"

#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/downloader.h"
#include "platform/end_signals.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace rarido::platform {

namespace {

constexpr uint16_t kRetraceStatusPort = 0x3DA;

}  // namespace

// Members are built in the order the class declares them, so memory and the clock exist before the
// devices that take references to them. The interpreter receives the machine before the handler
// table is built; the BIOS is installed in the body, when all members exist.
Machine::Machine(MachineSettings settings)
    : settings_(std::move(settings)),
      clock_(std::make_unique<Clock>(memory_, settings_.clockSource, settings_.startSecondsSinceMidnight)),
      keyboard_(std::make_unique<Keyboard>(memory_)),
      mouse_(std::make_unique<MouseDriver>()),
      video_(std::make_unique<Video>(memory_, *clock_, settings_.video)),
      drive_(std::make_unique<DosDrive>(settings_.driveRoot, settings_.driveCapacity)),
      text_(std::make_unique<TextScreen>(memory_, *video_)),
      commands_(std::make_unique<CommandInterpreter>(*this)) {
  memory_.AttachVideoWindow(video_.get());
  InstallBios();
  commands_->RegisterBuiltin(kDownloaderName,
                             [this](Machine& machine, const std::vector<std::string>& arguments) {
                               return RunDownload(machine, arguments, settings_.download);
                             });
}

// Members are destroyed in reverse order of declaration, the video card before memory, so memory
// lets go of its pointer to the card first.
Machine::~Machine() { memory_.AttachVideoWindow(nullptr); }

void Machine::SetVector(uint8_t number, FarAddress address) {
  const uint32_t entry = static_cast<uint32_t>(number) * 4;
  memory_.Write16(entry, address.offset);
  memory_.Write16(entry + 2, address.segment);
}

void Machine::RegisterHandler(FarAddress address, InterruptHandler handler) {
  // The cache holds plain pointers into the table, so it is emptied before an entry goes. An empty
  // handler only removes the one at the address.
  cached_ = {};
  ++handlerGeneration_;
  if (address.Linear() == kVideoBiosEntry.Linear()) videoBiosReplaced_ = true;
  const auto found = handlers_.find(address.Linear());
  if (found != handlers_.end()) {
    // The replaced handler may be the one now running; destroying it here would free captured
    // values it still uses.
    if (runningCalls_ > 0) retiredHandlers_.push_back(std::move(found->second));
    handlers_.erase(found);
  }
  if (handler) handlers_.emplace(address.Linear(), std::make_unique<InterruptHandler>(std::move(handler)));
}

namespace {

// Counts the interrupt calls in progress; the outermost one, on its way out
// (also by an exception), frees the handlers retired meanwhile.
class RunningCall {
 public:
  RunningCall(int& running, std::vector<std::unique_ptr<InterruptHandler>>& retired)
      : running_(running), retired_(retired) {
    ++running_;
  }
  ~RunningCall() {
    if (--running_ == 0 && !retired_.empty()) retired_.clear();
  }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;

 private:
  int& running_;
  std::vector<std::unique_ptr<InterruptHandler>>& retired_;
};

}  // namespace

void Machine::CallInterrupt(uint8_t number, RegisterBlock& regs) {
  // These loads come before the lookup, so they stay even when the vector leads to no handler.
  if (regs.ds != kNoSegmentLoad) ds_ = regs.ds;
  if (regs.es != kNoSegmentLoad) es_ = regs.es;
  const InterruptHandler* handler = HandlerAt(Vector(number).Linear());
  if (handler == nullptr) return;
  const RunningCall running(runningCalls_, retiredHandlers_);
  // The handler works on regs in place; one that fails leaves them as they were.
  const RegisterBlock before = regs;
  // The copy was taken before these two lines, so after an exception the caller gets back even an
  // FFFFh in DS or ES, while ds_ and es_ keep the values loaded above.
  regs.ds = ds_;
  regs.es = es_;
  try {
    (*handler)(regs);
  } catch (...) {
    regs = before;
    throw;
  }
  ds_ = regs.ds;
  es_ = regs.es;
}

uint8_t Machine::In(uint16_t port) {
  if (!video_->HandlesPort(port)) return 0xFF;
  // The poll comes before the read, so a loop that waits on this port moves virtual time on with
  // each pass, and a pending signal can end it.
  if (port == kRetraceStatusPort) NotifyPoll(PollKind::Retrace);
  return video_->In(port);
}

void Machine::Out(uint16_t port, uint8_t value) {
  if (video_->HandlesPort(port)) video_->Out(port, value);
}

// The signal test stands before the hook, so a run that is to end does not call the hook from here
// again: SIGINT, number 2, throws with status 130.
void Machine::NotifyPoll(PollKind kind) {
  clock_->Poll();
  EndIfSignalled();
  if (pollHook_) pollHook_(kind);
}

std::string Machine::ReadKeyNoWait() {
  // Polling first lets a key that the hook pushes be returned by this same call.
  NotifyPoll(PollKind::Keyboard);
  return keyboard_->ReadKeyNoWait();
}

uint32_t Machine::ReadTicks() {
  NotifyPoll(PollKind::Clock);
  return clock_->ReadTicks();
}

float Machine::SecondsSinceMidnight() {
  NotifyPoll(PollKind::Clock);
  return clock_->SecondsSinceMidnight();
}

std::string Machine::TimeOfDay() {
  NotifyPoll(PollKind::Clock);
  return clock_->TimeOfDay();
}

int Machine::RunCommand(const std::string& line) { return commands_->Run(line); }

void Machine::EndProgram(const std::string& message, int status) { throw ProgramEnd(message, status); }

}  // namespace rarido::platform
