#pragma once
// The rule for a program that waits for input that cannot come: once the
// input (a script, a queue) has nothing left to play, no command and no wait
// pending, the program may go on polling for kInputWaitSeconds of virtual
// time; past that it is taken to wait for input that will never come. Virtual
// time advances on every poll, so a waiting program reaches the limit.

#include <optional>

namespace rarido::host {

inline constexpr double kInputWaitSeconds = 10;

class InputWaitWatch {
 public:
  // At a poll at virtual time now, with idle telling whether the input has
  // nothing left to play: true once it has been idle for kInputWaitSeconds.
  bool WaitedTooLong(double now, bool idle) {
    if (!idle) {
      idleSince_.reset();
      return false;
    }
    if (!idleSince_) idleSince_ = now;
    return now - *idleSince_ >= kInputWaitSeconds;
  }
  // Counts again from the next idle poll.
  void Restart() { idleSince_.reset(); }

 private:
  std::optional<double> idleSince_;
};

}  // namespace rarido::host
