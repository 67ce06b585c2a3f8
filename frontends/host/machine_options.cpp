/*
 * Parses the shared command-line options into MachineOptions and settles the values that also
 * depend on the environment or the terminal. TakeMachineOption handles one option per call and
 * moves the caller's index past it, using OptionValue to fetch the text and IntegerValue to check
 * numbers. Bad input leaves as a UsageError. The rest checks a run's paths against each other and
 * echoes the text screen to standard output, converted from code page 437.
 */
#include "frontends/host/machine_options.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "frontends/host/host_keys.h"
#include "platform/cp437.h"
#include "platform/text_screen.h"

namespace rarido::host {

// Steps over option and value together: with index 3 it returns arguments[4] and leaves index at
// 5. Whatever follows is taken as the value, even if it looks like another option.
std::string OptionValue(const std::vector<std::string>& arguments, size_t& index) {
  if (index + 1 >= arguments.size()) throw UsageError(arguments[index] + " needs a value");
  index += 2;
  return arguments[index - 1];
}

// The number must use up the whole value: "12k" stops after 2 of 3 characters and is refused. Text
// without digits and numbers too large for long both make stol throw, which ends in the same
// message.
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

// Returning false leaves index untouched, so the caller can try the argument as something else.
// When an option is repeated, the later value replaces the earlier one.
bool TakeMachineOption(const std::vector<std::string>& arguments, size_t& index, MachineOptions& options) {
  const std::string& option = arguments[index];
  if (option == "--drive") {
    options.drive = OptionValue(arguments, index);
  } else if (option == "--drive-space") {
    constexpr int kMaxMegabytes = 1 << 20;
    const int megabytes = IntegerValue(option, OptionValue(arguments, index), 0, kMaxMegabytes);
    // Widened before the shift, since 2048 MB is already 2^31 bytes and would overflow an int.
    options.driveCapacity = static_cast<uint64_t>(megabytes) << 20;
  } else if (option == "--vesa-granularity") {
    const int kb = IntegerValue(option, OptionValue(arguments, index), 1, 64);
    // The range alone is not enough: 48 lies within 1 to 64 but leaves a remainder of 16.
    if (64 % kb != 0) throw UsageError("--vesa-granularity must divide 64 (1, 2, 4, 8, 16, 32 or 64)");
    options.video.granularityKB = static_cast<uint16_t>(kb);
  } else if (option == "--no-vesa") {
    options.video.vesaPresent = false;
    ++index;
  } else if (option == "--video-memory") {
    options.video.memoryKB =
        static_cast<uint32_t>(IntegerValue(option, OptionValue(arguments, index), 256, 65536));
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

namespace {

namespace fs = std::filesystem;

// The path with every link of its existing part followed.
fs::path RealPath(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error) return path.lexically_normal();
  // weakly_canonical accepts a path whose last parts do not exist yet, so an output file still to
  // be written can be compared too.
  fs::path real = fs::weakly_canonical(absolute, error);
  if (error) real = absolute;
  // "out/" is the folder "out".
  return real.has_filename() || !real.has_parent_path() ? real : real.parent_path();
}

bool SamePath(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // equivalent recognises hard links but needs files that exist, and yields false on an error; the
  // resolved paths then decide.
  return fs::equivalent(a, b, error) || RealPath(a) == RealPath(b);
}

}  // namespace

void RefuseSamePaths(const std::vector<NamedPath>& paths) {
  for (size_t i = 0; i < paths.size(); ++i) {
    for (size_t k = i + 1; k < paths.size(); ++k) {
      if (!SamePath(paths[i].second, paths[k].second)) continue;
      throw UsageError(paths[i].first + " " + paths[i].second.string() + " and " + paths[k].first + " " +
                       paths[k].second.string() + " name the same file");
    }
  }
}

// An empty environment variable counts as unset, while an option that was given is used as it is.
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
  std::string out;
  // Read as unsigned, because a signed char would make the upper half negative and send it down
  // the ASCII branch.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += (c < 32 && c != '\t') ? ' ' : static_cast<char>(c);
      continue;
    }
    out += EncodeUtf8(platform::Cp437ToUnicode(c).value_or(U' '));
  }
  return out;
}

void MirrorTextScreen(platform::Machine& machine, LogMode mode) {
  if (mode == LogMode::Off) return;
  // The mode is captured by value, as the callback can run after this function has returned.
  machine.text().SetMirror([mode](const std::string& text, uint8_t colour, bool lineBreak) {
    std::string line = Cp437ToUtf8(text);
    if (mode == LogMode::Ansi && !line.empty()) {
      // SGR 30-37 for the dark colours, 90-97 for the bright ones; the text
      // colour order blue, green, cyan, red differs from ANSI's red, green,
      // yellow, blue, so the red and blue bits swap.
      const int c = colour & 15;
      // Colour 1 (blue) becomes 4 and so code 34; colour 12 (bright red) has bits 8 and 4, which
      // give 1 and code 91.
      const int ansi = ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
      const int code = (c & 8) ? 90 + ansi : 30 + ansi;
      // Resetting after each piece keeps the colour from running into later output.
      line = "\x1b[" + std::to_string(code) + "m" + line + "\x1b[0m";
    }
    std::cout << line;
    if (lineBreak) std::cout << '\n';
    // Flushed each time so that a prompt without a line break shows at once.
    std::cout.flush();
  });
}

}  // namespace rarido::host
