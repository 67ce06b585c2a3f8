#pragma once
// Tells a host cheaply whether the visible page can have changed since it
// last looked, without rendering it: it keeps a copy of everything the
// renderer makes the picture of (the mode and display start, the DAC and its
// pixel mask, the attribute palette, the text cells and the video memory the
// page is shown from) and compares. Rendering the page to compare the
// pictures costs many times as much, too much for a host that looks at
// every tick of an idle program.

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace rarido::host {

class PageWatch {
 public:
  explicit PageWatch(platform::Machine& machine) : machine_(machine) {}

  // True when anything the picture is made of differs from the last call;
  // true at the first.
  bool Changed();

 private:
  platform::Machine& machine_;
  bool looked_ = false;
  std::vector<uint8_t> settings_;  // mode, display start, DAC, palette, text cells
  std::vector<uint8_t> looking_;   // the same as read now, kept to spare an allocation per look
  std::vector<uint8_t> pixels_;    // the video memory the page is shown from
};

}  // namespace rarido::host
