// The page has no PNG reader (the browser build has no zlib), and it runs no
// screen tests: the golden comparison is native. A golden picture asked for
// in the page is refused by name.

#include <stdexcept>

#include "frontends/host/png_picture.h"

namespace rarido::host {

platform::Frame ReadPngPicture(const std::filesystem::path& path) {
  throw std::runtime_error("the page cannot read the golden picture " + path.string() +
                           ": golden pictures are compared by the native hosts");
}

}  // namespace rarido::host
