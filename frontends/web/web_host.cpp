#include "frontends/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/host/host_keys.h"
#include "frontends/host/machine_options.h"
#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/host_sleep.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

// The page side lives in tarn.mjs as Module.tarnPage.

// Takes the oldest page event: 0 when none is waiting, else its kind (1 a key
// by its name in text, 2 text typed, 3 pointer move to values[0], values[1],
// 4 button press and 5 release of button values[0]: 0 left, 1 middle,
// 2 right, 6 the page asks the program to stop).
// clang-format off
EM_JS(int, tarn_page_take_event, (int* values, char* text, int textSize), {
  const event = Module.tarnPage.takeEvent();
  if (!event) return 0;
  HEAP32[values >> 2] = event.x | 0;
  HEAP32[(values >> 2) + 1] = event.y | 0;
  stringToUTF8(event.key || "", text, textSize);
  return event.kind;
});

// Tells the page the names of the keys the program takes: the page keeps
// every other key for the browser.
EM_JS(void, tarn_page_set_program_keys, (const char* names), {
  Module.tarnPage.setProgramKeys(UTF8ToString(names).split(" "));
});

EM_JS(void, tarn_page_show_frame, (const uint8_t* rgba, int width, int height), {
  Module.tarnPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, tarn_page_log, (const char* text, int colour, int lineBreak), {
  Module.tarnPage.log(UTF8ToString(text), colour, lineBreak != 0);
});

EM_JS(void, tarn_page_state, (const char* state, const char* message, int status), {
  Module.tarnPage.setState(UTF8ToString(state), UTF8ToString(message), status);
});

// Resolves after ms milliseconds, or as soon as the page queues an event.
EM_ASYNC_JS(void, tarn_page_wait_for_event, (int ms), {
  await Module.tarnPage.waitForEvent(ms);
});

EM_JS(void, tarn_page_download, (const char* name, const uint8_t* bytes, int length), {
  Module.tarnPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});
// clang-format on

namespace rarido::host {

namespace {

enum PageEvent { kNoEvent = 0, kKey = 1, kText = 2, kMove = 3, kPress = 4, kRelease = 5, kStop = 6 };

// Milliseconds without a key or pointer event after which the program counts
// as idle: its input and clock polls then wait for the next event or the next
// BIOS tick, the only things that can change what they read.
constexpr double kIdleAfterMs = 200;
// The canvas is refreshed at the frame rate while the program is in use or
// its picture changes; an unchanged picture is looked at less and less often.
constexpr double kFrameIntervalMs = 16;
constexpr double kMaxIdleFrameIntervalMs = 1000;
// A busy program still hands the page a turn this often, or after this many
// polls: under a browser's virtual time the clock stands still while the
// program runs, and only a turn lets it move on.
constexpr double kBusyYieldIntervalMs = 16;
constexpr int kBusyYieldPolls = 10000;

std::optional<platform::MouseButton> PageButton(int button) {
  switch (button) {
    case 0:
      return platform::MouseButton::Left;
    case 1:
      return platform::MouseButton::Middle;
    case 2:
      return platform::MouseButton::Right;
    default:
      return std::nullopt;
  }
}

}  // namespace

WebHost::WebHost(platform::Machine& machine, ScriptPlayer& input) : machine_(machine), input_(input) {
  std::string keyNames;
  for (const std::string_view name : HostKeyNames())
    keyNames.append(keyNames.empty() ? "" : " ").append(name);
  tarn_page_set_program_keys(keyNames.c_str());
  lastActivityMs_ = lastYieldMs_ = emscripten_get_now();
  machine_.text().SetMirror([](const std::string& text, uint8_t colour, bool lineBreak) {
    tarn_page_log(Cp437ToUtf8(text).c_str(), colour & 15, lineBreak ? 1 : 0);
  });
  tarn_page_state("booting", "", 0);
}

// Keys and pointer events take effect as in the window: keys at the
// program's keyboard reads, pointer events at its mouse polls, one a poll.
void WebHost::TakePageEvents(platform::PollKind kind) {
  std::array<int, 2> values{};
  std::array<char, 32> text{};
  for (;;) {
    const int event = tarn_page_take_event(values.data(), text.data(), static_cast<int>(text.size()));
    if (event == kNoEvent) break;
    lastActivityMs_ = emscripten_get_now();
    // A restart or the page's end: the program ends as after Escape.
    if (event == kStop) throw platform::ProgramEnd("", 0);
    if (event == kKey) {
      if (const auto bios = BiosKeyForHostKey(text.data())) input_.AppendLive(KeyCommand(*bios));
    } else if (event == kText) {
      for (const char byte :
           TypedTextToCp437(text.data(), [&](char32_t character) { input_.Untypable(character); })) {
        if (const auto bios = BiosKeyForText(static_cast<uint8_t>(byte)))
          input_.AppendLive(KeyCommand(*bios));
      }
    } else if (event == kMove) {
      input_.AppendLive(MoveCommand(values[0], values[1]));
    } else if (const auto button = PageButton(values[0])) {
      input_.AppendLive(ButtonCommand(event == kPress, *button));
    }
  }
  input_.OnPoll(kind);
}

void WebHost::Present() {
  platform::Frame frame = machine_.video().RenderVisiblePage();
  lastPresentMs_ = emscripten_get_now();
  const bool same = frame.width == shown_.width && frame.height == shown_.height &&
                    frame.paletted == shown_.paletted && frame.indices == shown_.indices &&
                    frame.rgb == shown_.rgb && (!frame.paletted || frame.palette == shown_.palette);
  frameIntervalMs_ = same ? std::min(frameIntervalMs_ * 2, kMaxIdleFrameIntervalMs) : kFrameIntervalMs;
  if (same) return;
  shown_ = std::move(frame);
  const int pixels = shown_.width * shown_.height;
  rgba_.resize(static_cast<size_t>(pixels) * 4);
  for (int i = 0; i < pixels; ++i) {
    const platform::Rgb colour =
        shown_.paletted ? shown_.palette[shown_.indices[i]]
                        : platform::Rgb{shown_.rgb[i * 3], shown_.rgb[i * 3 + 1], shown_.rgb[i * 3 + 2]};
    rgba_[i * 4] = colour.red;
    rgba_[i * 4 + 1] = colour.green;
    rgba_[i * 4 + 2] = colour.blue;
    rgba_[i * 4 + 3] = 255;
  }
  tarn_page_show_frame(rgba_.data(), shown_.width, shown_.height);
}

// Milliseconds from now to the next BIOS tick of the real clock.
double WebHost::MsToNextTick() {
  const double ticks = machine_.clock().Now() * platform::kTicksPerSecond;
  return (std::floor(ticks) + 1 - ticks) / platform::kTicksPerSecond * 1000;
}

void WebHost::Yield(platform::PollKind kind) {
  const double now = emscripten_get_now();
  const bool idle = now - lastActivityMs_ > kIdleAfterMs;
  // An idle program waits at its input and clock polls until something it
  // could read changes: an event (which ends the wait at once), the next tick
  // when it has read the clock since its last wait, or the time for a look at
  // the picture. A retrace wait must see the bit change, so it, like a busy
  // program, only yields when it has kept the page waiting too long.
  if (kind == platform::PollKind::Clock) clockReadSinceWait_ = true;
  if (idle && kind != platform::PollKind::Retrace) {
    double waitMs = lastPresentMs_ + frameIntervalMs_ - now;
    if (clockReadSinceWait_) waitMs = std::min(waitMs, MsToNextTick());
    clockReadSinceWait_ = false;
    tarn_page_wait_for_event(static_cast<int>(std::max(0.0, std::floor(waitMs))));
  } else if (now - lastYieldMs_ >= kBusyYieldIntervalMs || pollsSinceYield_ >= kBusyYieldPolls) {
    platform::HostSleep(0);
  } else {
    ++pollsSinceYield_;
    return;
  }
  lastYieldMs_ = emscripten_get_now();
  pollsSinceYield_ = 0;
}

void WebHost::OnPoll(platform::PollKind kind) {
  TakePageEvents(kind);
  const double now = emscripten_get_now();
  const bool idle = now - lastActivityMs_ > kIdleAfterMs;
  // The first keyboard read is the desktop loop's: the page says so once the
  // desktop is on the canvas.
  if (kind == platform::PollKind::Keyboard && !desktopReported_) {
    desktopReported_ = true;
    Present();
    tarn_page_state("desktop", "", 0);
  } else if (now - lastPresentMs_ >= (idle ? frameIntervalMs_ : kFrameIntervalMs)) {
    Present();
  }
  Yield(kind);
}

void WebHost::OfferDownloads(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tarn_page_download(file.filename().c_str(), bytes.data(), static_cast<int>(bytes.size()));
    std::filesystem::remove(file, error);
  }
}

void ReportProgramEnd(const std::string& message, int status) {
  tarn_page_state("ended", message.c_str(), status);
}

void ReportError(const std::string& message) { tarn_page_state("error", message.c_str(), 1); }

}  // namespace rarido::host
