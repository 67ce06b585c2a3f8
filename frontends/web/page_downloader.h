#pragma once
// The page's transport of the downloader: the browser's fetch, from the
// page's own origin only.

#include <optional>
#include <string>

#include "platform/downloader.h"

namespace rarido::host {

std::optional<std::string> FetchSameOrigin(const platform::HttpAddress& address);

}  // namespace rarido::host
