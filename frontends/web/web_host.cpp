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

// A busy program still hands the page a turn this often: the page shows the
// canvas and takes events only then, and under a browser's virtual time the
// clock stands still while the program runs.
constexpr double kBusyYieldIntervalMs = 16;
// How often a script's screenshots are looked for, to be offered as downloads.
constexpr double kShotCheckIntervalMs = 100;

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

WebHost::WebHost(platform::Machine& machine) : machine_(machine) {
  std::string keyNames;
  for (const std::string_view name : HostKeyNames())
    keyNames.append(keyNames.empty() ? "" : " ").append(name);
  tarn_page_set_program_keys(keyNames.c_str());
  lastYieldMs_ = emscripten_get_now();
  machine_.text().SetMirror([](const std::string& text, uint8_t colour, bool lineBreak) {
    tarn_page_log(Cp437ToUtf8(text).c_str(), colour & 15, lineBreak ? 1 : 0);
  });
  tarn_page_state("booting", "", 0);
}

// Keys and pointer events take effect as in the window: by the scripts'
// timing rule, keys at the program's keyboard reads, pointer events at its
// mouse polls.
void WebHost::TakeInput(platform::PollKind kind, Session& session) {
  ScriptPlayer& input = session.Live();
  for (Event taken; TakePageEvent(taken);) {
    const int event = taken.kind;
    const auto& values = taken.values;
    const auto& text = taken.text;
    // A restart or the page's end: the program ends as after Escape.
    if (event == kStop) throw platform::ProgramEnd("", 0);
    if (event == kKey) {
      if (const auto bios = BiosKeyForHostKey(text.data())) input.AppendLive(KeyCommand(*bios));
    } else if (event == kText) {
      input.AppendLiveText(text.data());
    } else if (event == kMove) {
      input.AppendLive(MoveCommand(values[0], values[1]));
    } else if (const auto button = PageButton(values[0])) {
      input.AppendLive(ButtonCommand(event == kPress, *button));
    }
  }
  const double now = emscripten_get_now();
  // The first keyboard read is the desktop loop's: the page says so once the
  // desktop is on the canvas.
  if (kind == platform::PollKind::Keyboard && !desktopReported_) {
    desktopReported_ = true;
    Present(machine_.video().Picture());
    tarn_page_state("desktop", "", 0);
  }
  if (!downloads_.empty() && now - lastDownloadCheckMs_ >= kShotCheckIntervalMs) {
    lastDownloadCheckMs_ = now;
    OfferDownloads();
  }
  if (now - lastYieldMs_ >= kBusyYieldIntervalMs) Wait(0);
}

void WebHost::Present(const platform::Frame& picture) {
  platform::FrameToRgb(picture, 4, rgba_);
  tarn_page_show_frame(rgba_.data(), picture.width, picture.height);
}

double WebHost::NowMs() const { return emscripten_get_now(); }

bool WebHost::TakePageEvent(Event& event) {
  if (!waited_.empty()) {
    event = waited_.front();
    waited_.pop_front();
    return true;
  }
  event.kind =
      tarn_page_take_event(event.values.data(), event.text.data(), static_cast<int>(event.text.size()));
  return event.kind != kNoEvent;
}

// Resolves after ms, or as soon as the page queues an event, which the next
// poll handles; a wait of 0 hands the page one turn.
bool WebHost::Wait(double ms) {
  if (ms > 0) {
    tarn_page_wait_for_event(static_cast<int>(std::floor(ms)));
  } else {
    platform::HostSleep(0);
  }
  lastYieldMs_ = emscripten_get_now();
  Event event;
  event.kind =
      tarn_page_take_event(event.values.data(), event.text.data(), static_cast<int>(event.text.size()));
  if (event.kind == kNoEvent) return false;
  waited_.push_back(event);
  return true;
}

void WebHost::OfferDownloads() {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(downloads_, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tarn_page_download(file.filename().c_str(), bytes.data(), static_cast<int>(bytes.size()));
    std::filesystem::remove(file, error);
  }
}

void WebHost::Ended(const std::string& message, int status) {
  if (!downloads_.empty()) OfferDownloads();
  tarn_page_state("ended", message.c_str(), status);
}

void ReportError(const std::string& message) { tarn_page_state("error", message.c_str(), 1); }

}  // namespace rarido::host
