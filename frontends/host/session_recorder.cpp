/*
 * Writes a session as script text to a file that is truncated at construction; each write is
 * flushed and then checked, so a failed stream throws std::runtime_error at the command that met
 * it.
 */
#include "frontends/host/session_recorder.h"

#include <stdexcept>
#include <string>

namespace rarido::host {

SessionRecorder::SessionRecorder(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::trunc) {
  out_ << "# A recorded session: each line takes effect at its tick of the machine's clock.\n";
  out_.flush();
  if (!out_) throw std::runtime_error("cannot write the recording " + file.string());
}

void SessionRecorder::Record(const ScriptCommand& command, uint32_t tick) {
  // A note goes behind # as a comment, so that the tick and text stay readable without a command
  // line of their own.
  if (command.kind == ScriptCommand::Kind::Note) {
    out_ << "# at " << tick << ": " << command.file << '\n';
  } else {
    out_ << "at " << tick << ' ' << ScriptLine(command) << '\n';
  }
  out_.flush();
  if (!out_) throw std::runtime_error("cannot write the recording " + file_.string());
}

void SessionRecorder::RecordStart(int x, int y) {
  out_ << ScriptLine(MoveCommand(x, y)) << '\n';
  out_.flush();
  if (!out_) throw std::runtime_error("cannot write the recording " + file_.string());
}

}  // namespace rarido::host
