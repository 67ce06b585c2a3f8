#pragma once
// The shots of a screen test as one self-contained HTML page, FOLDER/index.html:
// for every shot that differs or is new, its golden, actual and diff pictures
// side by side (embedded, so the page can be sent or kept as it is), and a
// picture that flips between golden and actual at a click.

#include <filesystem>
#include <vector>

#include "frontends/host/golden_shots.h"

namespace rarido::host {

// Makes the folder when needed and writes the page whole or not at all;
// throws std::runtime_error on a host error.
void WriteHtmlReport(const std::vector<ShotResult>& results, const GoldenSettings& settings,
                     const std::filesystem::path& folder);

}  // namespace rarido::host
