#pragma once
// Ending a run on SIGINT and SIGTERM without leaving a torn file: the signal
// is only noted, the write in progress goes on to its end, and the machine's
// next poll ends the program with status 128 + the signal's number, so the
// unwinding removes the temporary files of unfinished saves. A second signal
// of the same kind ends the process at once.

namespace rarido::platform {

// Installs the handlers (an executable does this once, before anything runs).
void CatchEndSignals();

// The signal that asked the run to end, 0 for none.
int PendingEndSignal();

// Throws ProgramEnd with status 128 + the signal when one is pending.
void EndIfSignalled();

// The exit status of a run that ended with status: 128 + the pending signal,
// when there is one.
int StatusAfterSignals(int status);

}  // namespace rarido::platform
