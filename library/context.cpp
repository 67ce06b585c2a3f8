#include <exception>

#include "library/library.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/video.h"
#include "rarido/library.h"

namespace rarido {

// The virtual PC and the library bound to it are made at the first run,
// inside its guard, so that whatever making them throws comes back as its
// result too. The library, made last, goes first.
struct Context::Parts {
  std::filesystem::path driveRoot;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Library> library;
};

Context::Context(const std::filesystem::path& driveRoot) : parts_(std::make_unique<Parts>()) {
  parts_->driveRoot = driveRoot;
}
Context::~Context() = default;
Context::Context(Context&&) noexcept = default;
Context& Context::operator=(Context&&) noexcept = default;

ProgramResult Context::Run(const Program& program) {
  if (!parts_) return {1, "the context was moved away"};
  try {
    if (!parts_->machine) {
      platform::MachineSettings settings;
      settings.driveRoot = parts_->driveRoot;
      parts_->machine = std::make_unique<platform::Machine>(settings);
    }
    if (!parts_->machine->drive().RootIsFolder()) {
      return {2, "the drive folder " + parts_->driveRoot.string() + " does not exist"};
    }
    if (!parts_->library) parts_->library = std::make_unique<Library>(*parts_->machine);
    program(*parts_->library);
    return {};
  } catch (const platform::ProgramEnd& end) {
    return {end.Status(), end.what()};
  } catch (const std::exception& thrown) {
    return {1, thrown.what()};
  } catch (...) {
    return {1, "the program ended by an exception that is not a std::exception"};
  }
}

bool Context::WriteScreenshot(const std::filesystem::path& file, std::string& error) {
  if (!parts_ || !parts_->machine) {
    error = "nothing has run yet: the screen is made by the first Run";
    return false;
  }
  try {
    platform::WritePng(parts_->machine->video().RenderVisiblePage(), file);
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace rarido
