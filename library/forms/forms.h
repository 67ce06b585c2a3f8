#pragma once
// Forms, controls and the message box (rarido/forms.h), on the library's
// state and its tables.

#include "library/library.h"
#include "rarido/forms.h"
