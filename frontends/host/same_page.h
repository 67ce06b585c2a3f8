#pragma once
// Whether two renderings of the visible page show the same: the same size,
// kind, pixels and (paletted) palette.

#include "platform/frame.h"

namespace rarido::host {

inline bool SamePage(const platform::Frame& a, const platform::Frame& b) {
  return a.width == b.width && a.height == b.height && a.paletted == b.paletted && a.indices == b.indices &&
         a.rgb == b.rgb && (!a.paletted || a.palette == b.palette);
}

}  // namespace rarido::host
