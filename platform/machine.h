#pragma once
// The virtual PC. One Machine owns everything a real PC would have: memory,
// interrupt vectors with the native handlers they lead to, the clock, the
// keyboard, the mouse driver, the video card, the DOS drive, the text screen
// and the command interpreter.
//
// Software interrupts: CallInterrupt(n, regs) reads the far pointer of vector
// n and runs the native handler registered at that address; an address with no
// handler returns at once with the registers unchanged. The BIOS (10h, 16h,
// 1Ah), DOS (21h) and the mouse driver (33h) are installed at power-on, and
// the command interpreter knows the downloader built-in "getnet", which
// fetches through the host's transport.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/downloader.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/video.h"

namespace rarido::platform {

class CommandInterpreter;
class DosDrive;
class Keyboard;
class MouseDriver;
class TextScreen;

struct MachineSettings {
  std::filesystem::path driveRoot = ".";
  // The bytes the drive's files may hold; unset: what they hold when the
  // drive is first written and kDefaultFreeDriveBytes more.
  std::optional<uint64_t> driveCapacity;
  ClockSource clockSource = ClockSource::Virtual;
  double startSecondsSinceMidnight = 9 * 3600.0;  // virtual time starts here
  std::string commandTail;                        // as typed after the program name
  VideoSettings video;
  std::string internetHost = "localhost:8080";  // the downloader's test host
  DownloadTransport download;                   // the host's; none: every download fails
};

using InterruptHandler = std::function<void(RegisterBlock& regs)>;

// Entry addresses of the services installed at power-on. Every vector without
// a service points at kUnhandledEntry, where no handler is registered.
inline constexpr FarAddress kVideoBiosEntry{0xF000, 0xF065};
inline constexpr FarAddress kKeyboardBiosEntry{0xF000, 0xE82E};
inline constexpr FarAddress kTimerBiosEntry{0xF000, 0xFE6E};
inline constexpr FarAddress kDosEntry{0xF000, 0x1000};
inline constexpr FarAddress kMouseDriverEntry{0xF000, 0x2000};
inline constexpr FarAddress kUnhandledEntry{0xF000, 0xFF53};

// What the program polled; hosts use it to feed input, present frames and
// throttle an idle program.
enum class PollKind { Keyboard, Mouse, Clock, Retrace };

class Machine {
  static constexpr uint32_t kNoCachedAddress = 0xFFFFFFFF;  // no linear address is this large
  static constexpr uint16_t kNoSegmentLoad = 0xFFFF;        // DS or ES of regs not to be loaded

 public:
  explicit Machine(MachineSettings settings);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineSettings& Settings() const { return settings_; }

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  Clock& clock() { return *clock_; }
  Keyboard& keyboard() { return *keyboard_; }
  MouseDriver& mouse() { return *mouse_; }
  Video& video() { return *video_; }
  DosDrive& drive() { return *drive_; }
  TextScreen& text() { return *text_; }
  CommandInterpreter& commands() { return *commands_; }

  // The command-line tail as DOS hands it to the program.
  const std::string& CommandTail() const { return settings_.commandTail; }

  // Software interrupts. DS and ES are loaded from regs only when they are not
  // FFFFh; every register is stored back after the handler ran.
  void CallInterrupt(uint8_t number, RegisterBlock& regs);
  void RegisterHandler(FarAddress address, InterruptHandler handler);
  FarAddress Vector(uint8_t number) const {
    const uint32_t entry = memory_.Read32(static_cast<uint32_t>(number) * 4);
    return FarAddress{static_cast<uint16_t>(entry >> 16), static_cast<uint16_t>(entry & 0xFFFF)};
  }
  void SetVector(uint8_t number, FarAddress address);

  // Grows by one (from 0) with every registration or removal of a handler, so
  // that code which knows what a vector leads to can tell that it still does.
  uint64_t HandlerGeneration() const { return handlerGeneration_; }

  // Vector 10h leads to the video BIOS installed at power-on, so that an
  // INT 10h call runs none of the program's code.
  bool VideoBiosInPlace() const {
    return !videoBiosReplaced_ && Vector(0x10).Linear() == kVideoBiosEntry.Linear();
  }

  // Does a handler's work in place of an interrupt call whose handler is
  // known, with the segment registers loaded and stored as the call does; a
  // work that fails leaves the segments loaded and regs to the caller.
  template <typename Work>
  void RunAsInterrupt(RegisterBlock& regs, Work&& work) {
    if (regs.ds != kNoSegmentLoad) ds_ = regs.ds;
    if (regs.es != kNoSegmentLoad) es_ = regs.es;
    regs.ds = ds_;
    regs.es = es_;
    work(regs);
    ds_ = regs.ds;
    es_ = regs.es;
  }

  // The segment registers of the CPU, as the last interrupt call left them.
  // SS is the program's data segment.
  uint16_t DataSegment() const { return ds_; }
  uint16_t ExtraSegment() const { return es_; }
  uint16_t StackSegment() const { return kProgramDataSegment; }

  // Byte port access.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // Every poll of an input device (and of the clock and the retrace bit)
  // advances virtual time by one step and then runs the host's poll hook; a
  // pending SIGINT or SIGTERM ends the program there (end_signals.h).
  void SetPollHook(std::function<void(PollKind)> hook) { pollHook_ = std::move(hook); }
  void NotifyPoll(PollKind kind);

  // The program-side reads of the keyboard and the clock; each is a poll.
  // (Mouse reads are polls too: INT 33h function 3 notifies one, and so does
  // every read of port 3DAh.)
  std::string ReadKeyNoWait();
  uint32_t ReadTicks();
  float SecondsSinceMidnight();
  std::string TimeOfDay();

  // Runs one command line through the command interpreter and waits for it.
  int RunCommand(const std::string& line);

  // Ends the program: throws ProgramEnd with the message and status.
  [[noreturn]] void EndProgram(const std::string& message, int status);

 private:
  // The handler registered at a linear address, or nullptr. The last two
  // lookups are remembered until the handlers change, since a handler that
  // calls another interrupt (the display driver selecting a bank) alternates
  // between two addresses.
  const InterruptHandler* HandlerAt(uint32_t linear) {
    if (cached_[0].linear != linear) {
      if (cached_[1].linear != linear) {
        const auto found = handlers_.find(linear);
        cached_[1] = {linear, found == handlers_.end() ? nullptr : found->second.get()};
      }
      std::swap(cached_[0], cached_[1]);
    }
    return cached_[0].handler;
  }
  void InstallBios();
  void HandleKeyboard(RegisterBlock& regs);
  void HandleDos(RegisterBlock& regs);

  MachineSettings settings_;
  Memory memory_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<MouseDriver> mouse_;
  std::unique_ptr<Video> video_;
  std::unique_ptr<DosDrive> drive_;
  std::unique_ptr<TextScreen> text_;
  std::unique_ptr<CommandInterpreter> commands_;
  std::map<uint32_t, std::unique_ptr<InterruptHandler>> handlers_;  // by linear address
  struct CachedHandler {
    uint32_t linear = kNoCachedAddress;
    const InterruptHandler* handler = nullptr;
  };
  std::array<CachedHandler, 2> cached_{};  // the most recent lookup first
  uint64_t handlerGeneration_ = 0;
  bool videoBiosReplaced_ = false;  // a handler was registered at kVideoBiosEntry after power-on
  // Handlers replaced while interrupts run are kept until the outermost call
  // returns, so that a handler that registers handlers cannot pull itself away.
  int runningCalls_ = 0;
  std::vector<std::unique_ptr<InterruptHandler>> retiredHandlers_;
  std::function<void(PollKind)> pollHook_;
  uint16_t ds_ = kProgramDataSegment;
  uint16_t es_ = kProgramDataSegment;
};

}  // namespace rarido::platform
