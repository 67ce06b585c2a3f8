#pragma once
// Picture and palette files (rarido/images.h), on the library's state.

#include "library/library.h"
#include "rarido/images.h"
