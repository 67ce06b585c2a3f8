#pragma once
// Mouse commands ("STATUS" with the click latch, "LIMIT", "LOWLIMIT", "ON",
// "OFF", "CTRL") and the software-drawn cursor.

#include <cstdint>
#include <string>

#include "library/library.h"

namespace rarido {

void MouseCommand(Library& lib, const std::string& command, int16_t& a, int16_t& b, int16_t& c);
void SetMouseCursor(Library& lib, const std::string& name);

}  // namespace rarido
