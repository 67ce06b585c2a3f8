#pragma once
// SDL2 is opened at the first window rather than linked, so that a run
// without a window maps no SDL2 and none of the display and audio libraries
// it needs. The SDL functions the window calls are defined beside the loader
// and go to the library's own once it is open.

#include <string>

namespace rarido::host {

// Opens SDL2 (once; later calls give the first answer): empty when it is
// open, else why it cannot be.
const std::string& OpenSdlLibrary();

}  // namespace rarido::host
