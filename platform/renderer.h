#pragma once
// Turns the visible page of the current mode into a host image.

#include "platform/frame.h"

namespace rarido::platform {

struct VideoState;

Frame RenderPage(const VideoState& state);

}  // namespace rarido::platform
