#include "platform/end_signals.h"

#include <csignal>

#include "platform/program_end.h"

namespace rarido::platform {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) { pendingSignal = signal; }

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep a write in progress going; after the first
  // signal the default action is back, so a second one ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int PendingEndSignal() { return pendingSignal; }

void EndIfSignalled() {
  if (const int signal = pendingSignal) throw ProgramEnd("", 128 + signal);
}

int StatusAfterSignals(int status) {
  const int signal = pendingSignal;
  return signal ? 128 + signal : status;
}

}  // namespace rarido::platform
