#pragma once
// The shots of a screen test as JUnit XML, the form CI systems read: one test
// case a shot. A shot that differs is a failure whose message gives the
// pixel count and box, and whose text the golden, actual and diff paths; an
// unreadable golden is an error; a new shot passes with a notice, or fails
// under strict.

#include <filesystem>
#include <vector>

#include "frontends/host/golden_shots.h"

namespace rarido::host {

// Writes the file whole or not at all; throws std::runtime_error on a host error.
void WriteJunitReport(const std::vector<ShotResult>& results, const GoldenSettings& settings,
                      const std::filesystem::path& file);

}  // namespace rarido::host
