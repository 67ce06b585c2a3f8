#include "frontends/host/machine_options.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/text_screen.h"

namespace frontends {

std::string OptionValue(const std::vector<std::string>& arguments, size_t& index) {
  if (index + 1 >= arguments.size()) throw UsageError(arguments[index] + " needs a value");
  index += 2;
  return arguments[index - 1];
}

int IntegerValue(const std::string& option, const std::string& value, int minimum, int maximum) {
  size_t used = 0;
  long number = 0;
  try {
    number = std::stol(value, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size() || number < minimum || number > maximum) {
    throw UsageError(option + " needs a whole number from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + ", not \"" + value + "\"");
  }
  return static_cast<int>(number);
}

bool TakeMachineOption(const std::vector<std::string>& arguments, size_t& index, MachineOptions& options) {
  const std::string& option = arguments[index];
  if (option == "--drive") {
    options.drive = OptionValue(arguments, index);
  } else if (option == "--vesa-granularity") {
    const int kb = IntegerValue(option, OptionValue(arguments, index), 1, 64);
    if (64 % kb != 0) throw UsageError("--vesa-granularity must divide 64 (1, 2, 4, 8, 16, 32 or 64)");
    options.video.granularityKB = static_cast<uint16_t>(kb);
  } else if (option == "--no-vesa") {
    options.video.vesaPresent = false;
    ++index;
  } else if (option == "--video-memory") {
    options.video.memoryKB = static_cast<uint32_t>(IntegerValue(option, OptionValue(arguments, index), 256, 65536));
  } else if (option == "--internet-host") {
    options.internetHost = OptionValue(arguments, index);
  } else if (option == "--log") {
    const std::string value = OptionValue(arguments, index);
    if (value == "off") {
      options.log = LogMode::Off;
    } else if (value == "plain") {
      options.log = LogMode::Plain;
    } else if (value == "ansi") {
      options.log = LogMode::Ansi;
    } else {
      throw UsageError("--log takes off, plain or ansi, not \"" + value + "\"");
    }
  } else {
    return false;
  }
  return true;
}

std::string InternetHost(const MachineOptions& options) {
  if (options.internetHost) return *options.internetHost;
  if (const char* host = std::getenv("TARN_INTERNET_HOST"); host && *host) return host;
  return platform::MachineSettings{}.internetHost;
}

LogMode ResolveLogMode(const MachineOptions& options) {
  if (options.log) return *options.log;
  return isatty(STDOUT_FILENO) ? LogMode::Ansi : LogMode::Plain;
}

std::string Cp437ToUtf8(const std::string& text) {
  // The upper half of code page 437, as Unicode code points.
  static constexpr char16_t kUpper[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
      0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
      0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
      0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
      0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
      0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
      0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
      0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
      0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += (c < 32 && c != '\t') ? ' ' : static_cast<char>(c);
      continue;
    }
    const char16_t u = kUpper[c - 0x80];
    if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void MirrorTextScreen(platform::Machine& machine, LogMode mode) {
  if (mode == LogMode::Off) return;
  machine.text().SetMirror([mode](const std::string& text, uint8_t colour, bool lineBreak) {
    std::string line = Cp437ToUtf8(text);
    if (mode == LogMode::Ansi && !line.empty()) {
      // SGR 30-37 for the dark colours, 90-97 for the bright ones; the text
      // colour order blue, green, cyan, red differs from ANSI's red, green,
      // yellow, blue, so the red and blue bits swap.
      const int c = colour & 15;
      const int ansi = ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
      const int code = (c & 8) ? 90 + ansi : 30 + ansi;
      line = "\x1b[" + std::to_string(code) + "m" + line + "\x1b[0m";
    }
    std::cout << line;
    if (lineBreak) std::cout << '\n';
    std::cout.flush();
  });
}

}  // namespace frontends
