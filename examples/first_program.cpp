// first_program: the "your first program" of docs/library.md. It draws a
// framed box, puts the sample drive's logo on it and asks with a message box.
//
//   first_program DRIVE [SCRIPT]     DRIVE: a copy of the sample drive

#include <rarido/host.h>

#include <iostream>
#include <string>

void FirstProgram(rarido::Library& lib) {
  rarido::SetGraphicsMode(lib, rarido::ScreenMode::Vesa640x480x256);
  rarido::DrawLine(lib, 20, 20, 619, 459, 3, rarido::LineKind::FilledBox);  // a filled box in colour 3
  rarido::DrawLine(lib, 20, 20, 619, 459, 15, rarido::LineKind::Box);       // its outline in colour 15
  const std::string logo = "system/gfx/boot.gif";                           // 498 x 140, on the sample drive
  const rarido::PictureCheck check = rarido::CheckPicture(lib, 71, 40, logo);
  if (check.drawable) {
    rarido::LoadPicture(lib, 71, 40, logo);
  } else {
    std::cerr << logo << ": " << check.reason << '\n';
  }
  const rarido::MessageBoxAnswer answer =
      rarido::MsgBox(lib, "Hallo", "Ein erstes Programm", rarido::MessageBoxKind::YesNo);
  std::cout << "answer: " << rarido::MessageBoxAnswerText(answer) << '\n';  // BOX_JA, BOX_NEIN, BOX_X or ESC
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: first_program DRIVE [SCRIPT]\n";
    return 2;
  }
  rarido::host::HostedRun run;
  run.SetTitle("First program").SetDrive(argv[1]).SetWindow(argc == 2);  // a window, or headless
  if (argc > 2) run.SetScript(argv[2]);                                  // played by an input script
  // A missing drive, a broken script or no display: status 1 or 2 and a line.
  const rarido::host::RunResult result = rarido::host::RunHosted(run, FirstProgram);
  if (result.error != rarido::host::RunError::None) std::cerr << "first_program: " << result.message << '\n';
  return result.status;
}
