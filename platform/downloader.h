#pragma once
// The built-in downloader that the drive's getnet.exe stub names: fetches its
// one argument, an http:// address, and writes the body to out.dat in the
// current directory, or an empty out.dat on any failure.

#include <string>
#include <vector>

namespace rarido::platform {

class Machine;

inline constexpr const char* kDownloaderName = "getnet";

int RunDownloader(Machine& machine, const std::vector<std::string>& arguments);

}  // namespace rarido::platform
