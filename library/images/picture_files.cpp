// LoadPicture and SavePicture: the reader or writer is chosen by the last
// three characters of the file name, upper-cased; no dot is needed before
// them. Files are opened and closed inside the call.

#include <memory>
#include <string_view>

#include "library/images/decoders.h"
#include "library/images/images.h"
#include "platform/ascii_case.h"

namespace rarido {

namespace {

struct ReaderEntry {
  std::string_view ending;
  PictureReader reader;  // null: the file is closed and nothing is drawn
};

// Tested in this order; the first match decides.
constexpr ReaderEntry kReaders[] = {
    {"BMP", ReadBmp}, {"PCX", ReadPcx}, {"GIF", ReadGif}, {"JPG", nullptr},
    {"ICO", ReadIco}, {"QBP", ReadQbp}, {"ZRP", ReadZrp},
};

std::string Ending(const std::string& fileName, size_t length) {
  return platform::AsciiUpper(fileName.size() > length ? fileName.substr(fileName.size() - length)
                                                       : fileName);
}

}  // namespace

void LoadPicture(Library& lib, int16_t x, int16_t y, const std::string& fileName) {
  if (lib.gs.graphicsOn == 0) return;
  std::unique_ptr<platform::DosFile> file = OpenPresentFile(lib, fileName);
  if (!file) return;
  std::string ending = Ending(fileName, 3);
  for (const ReaderEntry& entry : kReaders) {
    if (entry.ending != ending) continue;
    if (entry.reader != nullptr) {
      PictureFile picture(*file);
      entry.reader(lib, x, y, picture);
    }
    break;
  }
  file->Close();
}

void SavePicture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& fileName) {
  if (lib.gs.graphicsOn == 0) return;
  platform::DosDrive& drive = lib.machine.drive();
  std::string ending = Ending(fileName, 3);
  if (ending != "QBP" && ending != "BMP") {
    // Nothing to write: a missing file is created empty, an existing one
    // is left as it is.
    if (!drive.Exists(fileName)) drive.OpenBinary(fileName)->Close();
    return;
  }
  // Writers start from an empty file; the old file stays until the new one
  // is complete.
  std::unique_ptr<platform::DosSaveFile> file = drive.BeginSave(fileName, platform::SaveStart::Empty);
  if (ending == "QBP") {
    WriteQbp(lib, x1, y1, x2, y2, *file);
  } else {
    WriteBmp(lib, x1, y1, x2, y2, *file);
  }
  file->Commit();
}

}  // namespace rarido
