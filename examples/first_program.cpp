// first_program: the "your first program" of docs/library.md. It draws a
// framed box, puts a picture of the drive on it and asks with a message box.
//
//   first_program DRIVE [SCRIPT]

#include <rarido/host.h>

#include <iostream>
#include <string>

void FirstProgram(rarido::Library& lib) {
  rarido::SetGraphicsMode(lib, 19);                  // 320 x 200, 256 colours
  rarido::DrawLine(lib, 10, 10, 309, 189, 3, "BF");  // a filled box in colour 3
  rarido::DrawLine(lib, 10, 10, 309, 189, 15, "B");  // its outline in colour 15
  rarido::LoadPicture(lib, 20, 20, "picture.gif");   // a file of the drive
  std::string answer;
  rarido::MsgBox(lib, "Hallo", "Ein erstes Programm", 4, answer);
  std::cout << "answer: " << answer << '\n';  // BOX_JA, BOX_NEIN, BOX_X or ESC
}

int main(int argc, char** argv) {
  rarido::host::HostedRun run;
  run.machine.driveRoot = argc > 1 ? argv[1] : ".";
  run.window = argc <= 2;              // a window, or headless
  if (argc > 2) run.script = argv[2];  // played by an input script
  return rarido::host::RunHosted(run, FirstProgram);
}
