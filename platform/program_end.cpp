// The standard messages of the DOS file errors, worded as the BASIC runtime
// reports them.

#include "platform/program_end.h"

namespace rarido::platform {

const char* DosErrorMessage(DosErrorCode code) {
  switch (code) {
    case DosErrorCode::FileNotFound:
      return "File not found";
    case DosErrorCode::PathNotFound:
      return "Path not found";
    case DosErrorCode::InputPastEnd:
      return "Input past end of file";
    case DosErrorCode::BadFileName:
      return "Bad file name";
    case DosErrorCode::PermissionDenied:
      return "Permission denied";
    case DosErrorCode::DiskFull:
      return "Disk full";
    case DosErrorCode::BadFileMode:
      return "Bad file mode";
    case DosErrorCode::FileAlreadyExists:
      return "File already exists";
  }
  return "Device I/O error";
}

}  // namespace rarido::platform
