// Fuzz target: the input-script reader. Any bytes of any length are read as
// a script: they give commands or a ScriptError, never a crash. Every command
// read is written back as the line a recording holds, which must read again
// (a recorded session always replays).

#include <string>
#include <string_view>

#include "frontends/host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using rarido::host::ScriptError;
  rarido::host::ScriptCommands commands;
  try {
    commands = rarido::host::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size),
                                         [](const std::string&) {});
  } catch (const ScriptError&) {
    return 0;
  }
  for (const rarido::host::ScriptCommand& command : commands) {
    try {
      rarido::host::ParseScriptLine(rarido::host::ScriptLine(command), 1);
    } catch (const ScriptError&) {
      __builtin_trap();
    }
  }
  return 0;
}
