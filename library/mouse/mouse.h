#pragma once
// Mouse commands ("STATUS" with the click latch, "LIMIT", "LOWLIMIT", "ON",
// "OFF", "CTRL") and the software-drawn cursor.

#include <cstdint>
#include <string>

#include "library/library.h"

namespace rarido {

void MouseCommand(Library& lib, const std::string& command, int16_t& a, int16_t& b, int16_t& c);
/// MouseCommand for the commands that need no arguments ("ON", "OFF"; the
/// results of "STATUS" and "CTRL" are dropped). True when the command word
/// is one MouseCommand knows; an unknown word does nothing, as always.
bool MouseCommand(Library& lib, const std::string& command);
/// MouseCommand with plain x and y, for "LIMIT" and "LOWLIMIT".
bool MouseCommand(Library& lib, const std::string& command, int16_t x, int16_t y);
void SetMouseCursor(Library& lib, const std::string& name);

}  // namespace rarido
