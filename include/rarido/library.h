#pragma once
// The library context every procedure takes, and how a program gets one.
// Library is opaque: a program holds it by reference only, inside a run that
// made it (rarido::Context::Run, or rarido::host::RunHosted), so its layout
// is the library's own and can change within 1.x.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rarido {

/// The library-wide state, bound to one virtual PC. Every procedure takes it
/// first.
class Library;

/// A program on the library: what a run calls with the library it made.
using Program = std::function<void(Library&)>;

/// How a program ran: status 0 when it returned, else the status its program
/// end gave (a procedure that cannot go on ends the program with its message,
/// as the system's procedures do), with that message.
struct ProgramResult {
  int status = 0;
  std::string message;  ///< empty when the program returned
};

/// A virtual PC with the library bound to it, on virtual time: every poll
/// advances the clock a little, so a run is the same on every machine. A
/// program of its own runs procedures in Run; a screenshot shows the screen
/// they left. No exception leaves it.
class Context {
 public:
  /// The drive C: is the host folder driveRoot (the current folder by default).
  explicit Context(const std::filesystem::path& driveRoot = ".");
  ~Context();
  Context(Context&&) noexcept;
  Context& operator=(Context&&) noexcept;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  /// Calls the program with the library. A program end comes back as its
  /// status and message; a drive folder that is missing as status 2 with
  /// "the drive folder D does not exist", the program not run; an exception
  /// of the program's own as status 1 with its text. The library keeps its
  /// state from one run to the next.
  ProgramResult Run(const Program& program);

  /// Writes the visible page as a PNG file (paletted in the 16- and
  /// 256-colour modes). False with the reason in error when it cannot.
  bool WriteScreenshot(const std::filesystem::path& file, std::string& error);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

/// The screen of the mode in force: width and height in pixels and bits a
/// pixel (4, 8, 15 or 16); 0 before a mode is set.
int16_t ScreenWidth(const Library& lib);
int16_t ScreenHeight(const Library& lib);
int16_t BitsPerPixel(const Library& lib);

/// True while the software mouse cursor is on the screen ("ON" until "OFF").
bool CursorVisible(const Library& lib);

/// The name of the control with the keyboard focus as it was made, trimmed;
/// "" when none has it.
std::string FocusedControl(const Library& lib);

}  // namespace rarido
