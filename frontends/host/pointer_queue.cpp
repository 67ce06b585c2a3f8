#include "frontends/host/pointer_queue.h"

namespace rarido::host {

void PointerQueue::Add(const Event& event) {
  // Of moves in a row only the last place matters.
  if (event.kind == Event::Kind::Move && !events_.empty() && events_.back().kind == Event::Kind::Move) {
    events_.back() = event;
    return;
  }
  events_.push_back(event);
  if (event.kind == Event::Kind::Move) return;
  ++waitingChanges_;
  while (waitingChanges_ > kMaxWaitingChanges) ApplyOldest();
}

void PointerQueue::ApplyOldest() {
  const Event event = events_.front();
  events_.pop_front();
  switch (event.kind) {
    case Event::Kind::Move:
      mouse_.MoveTo(event.x, event.y);
      return;
    case Event::Kind::Press:
      mouse_.Press(event.button);
      break;
    case Event::Kind::Release:
      mouse_.Release(event.button);
      break;
  }
  --waitingChanges_;
}

void PointerQueue::Move(int x, int y) { Add({Event::Kind::Move, x, y}); }

void PointerQueue::Press(platform::MouseButton button) { Add({Event::Kind::Press, 0, 0, button}); }

void PointerQueue::Release(platform::MouseButton button) { Add({Event::Kind::Release, 0, 0, button}); }

// Moves in a row are one event, so a change waits for the poll after the
// move that led to it.
void PointerQueue::Deliver() {
  if (!events_.empty()) ApplyOldest();
}

}  // namespace rarido::host
