#pragma once
// The native hosts' transport of the downloader: HTTP through libcurl, which
// is opened at the first download, so a run that downloads nothing never
// maps it; a host on this machine that refuses the connection fails the
// download before libcurl is opened. No answer within the time-out, an HTTP status other than 2xx, a
// redirect or libcurl missing on this system is a failure.

#include <optional>
#include <string>

#include "platform/downloader.h"

namespace rarido::host {

std::optional<std::string> CurlFetch(const platform::HttpAddress& address);

}  // namespace rarido::host
