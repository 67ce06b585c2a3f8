#pragma once
// The recording of a session: every input command as it reaches the program,
// and every shot, written as a script line with the tick it took effect at
// ("at 412 key F6") after the pointer's place at the start, so that the
// script played headless gives the session's screens again.

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "frontends/host/input_script.h"

namespace rarido::host {

class SessionRecorder {
 public:
  // Throws std::runtime_error when the file cannot be written.
  explicit SessionRecorder(const std::filesystem::path& file);
  // Each line is on disk when this returns, so a run that dies keeps it.
  void Record(const ScriptCommand& command, uint32_t tick);
  // The pointer's place at the start, as the first command ("move X Y"),
  // which a replay takes before the program's first poll.
  void RecordStart(int x, int y);

 private:
  std::filesystem::path file_;
  std::ofstream out_;
};

}  // namespace rarido::host
