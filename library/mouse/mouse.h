#pragma once
// Mouse commands and the software-drawn cursor (rarido/mouse.h), on the
// library's state.

#include "library/library.h"
#include "rarido/mouse.h"
