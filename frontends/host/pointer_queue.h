#pragma once
// Host pointer input on its way to the mouse driver. Each mouse poll of the
// program gets one event, the place the pointer moved to or one button
// change, so a press and release between two polls are both seen, in order,
// each at the place where it happened.

#include <cstddef>
#include <deque>

#include "platform/mouse_driver.h"

namespace rarido::host {

class PointerQueue {
 public:
  explicit PointerQueue(platform::MouseDriver& mouse) : mouse_(mouse) {}
  void Move(int x, int y);
  void Press(platform::MouseButton button);
  void Release(platform::MouseButton button);
  // Runs at a mouse poll, before the driver answers.
  void Deliver();

 private:
  struct Event {
    enum class Kind { Move, Press, Release } kind;
    int x = 0, y = 0;
    platform::MouseButton button = platform::MouseButton::Left;
  };
  // A program that does not poll the mouse (the text boot) would otherwise
  // collect clicks to replay later; past this many the oldest apply at once.
  static constexpr size_t kMaxWaitingChanges = 8;
  void Add(const Event& event);
  void ApplyOldest();

  platform::MouseDriver& mouse_;
  std::deque<Event> events_;
  size_t waitingChanges_ = 0;
};

}  // namespace rarido::host
