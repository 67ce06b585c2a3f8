#pragma once
// Placeholder while the hosted run is made opaque.
#include "frontends/host/hosted_run.h"
#include "rarido/rarido.h"
