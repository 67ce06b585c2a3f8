#pragma once
// Ending the program: one exception type that carries the message and the
// exit status. Only the executables catch it; they print the message and exit
// with the status.

#include <stdexcept>
#include <string>

namespace rarido::platform {

class ProgramEnd : public std::runtime_error {
 public:
  ProgramEnd(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// A DOS file error with its standard message ("File not found", "Input past
// end of file", ...). Code that handles the error catches it; left uncaught it
// ends the program like any ProgramEnd, with status 1.
enum class DosErrorCode {
  FileNotFound,
  PathNotFound,
  InputPastEnd,
  BadFileName,
  PermissionDenied,
  DiskFull,
  BadFileMode,
  FileAlreadyExists,
};

const char* DosErrorMessage(DosErrorCode code);

class DosError : public ProgramEnd {
 public:
  explicit DosError(DosErrorCode code) : ProgramEnd(DosErrorMessage(code), 1), code_(code) {}
  DosErrorCode Code() const { return code_; }

 private:
  DosErrorCode code_;
};

}  // namespace rarido::platform
