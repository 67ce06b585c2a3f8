// The virtual PC: owns its devices, dispatches software interrupts through
// the vector table in memory and routes port accesses to the device that
// decodes them.

#include "platform/machine.h"

#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/downloader.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace platform {

namespace {

constexpr uint16_t kRetraceStatusPort = 0x3DA;
constexpr uint16_t kNoSegmentLoad = 0xFFFF;

}  // namespace

Machine::Machine(MachineSettings settings)
    : settings_(std::move(settings)),
      clock_(std::make_unique<Clock>(memory_, settings_.clockSource, settings_.startSecondsSinceMidnight)),
      keyboard_(std::make_unique<Keyboard>(memory_)),
      mouse_(std::make_unique<MouseDriver>()),
      video_(std::make_unique<Video>(memory_, *clock_, settings_.video)),
      drive_(std::make_unique<DosDrive>(settings_.driveRoot)),
      text_(std::make_unique<TextScreen>(memory_, *video_)),
      commands_(std::make_unique<CommandInterpreter>(*this)) {
  memory_.AttachVideoWindow(video_.get());
  InstallBios();
  commands_->RegisterBuiltin(kDownloaderName, RunDownloader);
}

Machine::~Machine() { memory_.AttachVideoWindow(nullptr); }

FarAddress Machine::Vector(uint8_t number) const {
  const uint32_t entry = static_cast<uint32_t>(number) * 4;
  return FarAddress{memory_.Read16(entry + 2), memory_.Read16(entry)};
}

void Machine::SetVector(uint8_t number, FarAddress address) {
  const uint32_t entry = static_cast<uint32_t>(number) * 4;
  memory_.Write16(entry, address.offset);
  memory_.Write16(entry + 2, address.segment);
}

void Machine::RegisterHandler(FarAddress address, InterruptHandler handler) {
  if (handler) {
    handlers_[address.Linear()] = std::move(handler);
  } else {
    handlers_.erase(address.Linear());
  }
}

void Machine::CallInterrupt(uint8_t number, RegisterBlock& regs) {
  if (regs.ds != kNoSegmentLoad) ds_ = regs.ds;
  if (regs.es != kNoSegmentLoad) es_ = regs.es;
  const auto found = handlers_.find(Vector(number).Linear());
  if (found == handlers_.end()) return;
  // A copy, so a handler that registers handlers cannot pull itself away.
  const InterruptHandler handler = found->second;
  RegisterBlock working = regs;
  working.ds = ds_;
  working.es = es_;
  handler(working);
  ds_ = working.ds;
  es_ = working.es;
  regs = working;
}

uint8_t Machine::In(uint16_t port) {
  if (!video_->HandlesPort(port)) return 0xFF;
  if (port == kRetraceStatusPort) NotifyPoll(PollKind::Retrace);
  return video_->In(port);
}

void Machine::Out(uint16_t port, uint8_t value) {
  if (video_->HandlesPort(port)) video_->Out(port, value);
}

void Machine::NotifyPoll(PollKind kind) {
  clock_->Poll();
  if (pollHook_) pollHook_(kind);
}

std::string Machine::ReadKeyNoWait() {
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

}  // namespace platform
