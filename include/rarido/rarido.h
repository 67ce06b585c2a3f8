#pragma once
// RARIDO, the whole library: the Library object every procedure takes, modes
// and drawing, text and keys, the mouse, picture and palette files, forms and
// controls, the drive's files, and the virtual PC (rarido::platform) it runs
// on.

#include "rarido/detail/library/device/device.h"
#include "rarido/detail/library/device/graphics_state.h"
#include "rarido/detail/library/device/screen_modes.h"
#include "rarido/detail/library/files/drive_files.h"
#include "rarido/detail/library/forms/form_words.h"
#include "rarido/detail/library/forms/forms.h"
#include "rarido/detail/library/forms/records.h"
#include "rarido/detail/library/images/images.h"
#include "rarido/detail/library/library.h"
#include "rarido/detail/library/mouse/mouse.h"
#include "rarido/detail/library/mouse/mouse_words.h"
#include "rarido/detail/library/text/keys.h"
#include "rarido/detail/library/text/text.h"
#include "rarido/detail/platform/machine.h"
#include "rarido/detail/platform/program_end.h"
#include "rarido/version.h"
