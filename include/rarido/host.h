#pragma once
// The hosted run (rarido::host): RunHosted runs a program on the library in
// an SDL2 window or headless, fed by an input script, with screenshots of the
// visible page as PNG files (WritePng); the recording of a session, the GIF
// capture of a run, the comparison of shots with golden pictures, and the
// options the executables share.

#include "rarido/detail/frontends/host/gif_capture.h"
#include "rarido/detail/frontends/host/golden_shots.h"
#include "rarido/detail/frontends/host/hosted_run.h"
#include "rarido/detail/frontends/host/input_script.h"
#include "rarido/detail/frontends/host/machine_options.h"
#include "rarido/detail/frontends/host/sdl_window.h"
#include "rarido/detail/frontends/host/session_recorder.h"
#include "rarido/detail/platform/frame.h"
#include "rarido/rarido.h"
