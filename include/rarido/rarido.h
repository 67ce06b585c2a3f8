#pragma once
// RARIDO, the whole library: the context every procedure takes, modes and
// drawing, text and keys, the mouse, picture and palette files, forms and
// controls, and the drive's files.

#include "rarido/device.h"
#include "rarido/files.h"
#include "rarido/forms.h"
#include "rarido/images.h"
#include "rarido/library.h"
#include "rarido/mouse.h"
#include "rarido/text.h"
#include "rarido/version.h"
