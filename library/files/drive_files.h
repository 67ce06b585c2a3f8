#pragma once
// The drive's files as a program on the library sees them (rarido/files.h),
// on the library's machine.

#include "library/library.h"
#include "rarido/files.h"
