// forms_demo: a small program on the RARIDO library. It shows a form with
// three push buttons (one of them showing a picture), a text entry field and
// message boxes, and reacts to clicks and keys. README.md beside this file
// walks through it.
//
//   forms_demo [--drive DIR] [--script FILE [--shots DIR] | --window]
//
// Without a script it opens a window; a screen test runs it as it is.

#include <rarido/host.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using rarido::Library;

constexpr rarido::ScreenMode kMode = rarido::ScreenMode::Vesa640x480x256;
constexpr int16_t kDesktopColour = 3;
constexpr int16_t kBlack = 0, kGrey = 7, kYellow = 14;
// The form's top-left corner; its client area starts 2 pixels right and 23
// pixels down, below the title bar. Control positions count from there.
constexpr int kFormX = 120, kFormY = 80;
constexpr int kClientX = kFormX + 2, kClientY = kFormY + 23;
// Where the name is typed, beside the NAME button.
constexpr int kEntryX = kClientX + 170, kEntryY = kClientY + 24;

void Box(Library& lib, int x1, int y1, int x2, int y2, int16_t colour,
         rarido::LineKind kind = rarido::LineKind::FilledBox) {
  rarido::DrawLine(lib, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2), colour, kind);
}

// Paints a 32 x 32 smiling face in the top-left corner and saves it as the
// picture file of the picture button.
void MakeIcon(Library& lib) {
  Box(lib, 0, 0, 31, 31, kGrey);
  Box(lib, 4, 4, 27, 27, kYellow);
  Box(lib, 4, 4, 27, 27, kBlack, rarido::LineKind::Box);
  Box(lib, 10, 10, 12, 13, kBlack);
  Box(lib, 19, 10, 21, 13, kBlack);
  Box(lib, 9, 20, 22, 21, kBlack);
  Box(lib, 8, 18, 9, 19, kBlack);
  Box(lib, 22, 18, 23, 19, kBlack);
  rarido::SavePicture(lib, 0, 0, 31, 31, "icon.qbp");
}

// The form and its controls. A control belongs to the form named in its
// FORM item; showing the form (FormAction::Set) places and draws them.
void ShowMainForm(Library& lib) {
  rarido::FormCommand(lib, rarido::FormAction::New,
                      "[NAME=MAIN] [CAPTION=RARIDO forms demo] [X=" + std::to_string(kFormX) +
                          "] [Y=" + std::to_string(kFormY) + "] [XLEN=400] [YLEN=240]");
  rarido::CtrlCommand(lib, rarido::ControlAction::New,
                      "[NAME=NAME] [FORM=MAIN] [CAPTION=Your name...] [X=20] [Y=20] [XLEN=130] [YLEN=24]");
  rarido::CtrlCommand(
      lib, rarido::ControlAction::New,
      "[NAME=PICTURE] [FORM=MAIN] [PICYES=1] [PICNAME=icon.qbp] [X=20] [Y=70] [XLEN=36] [YLEN=36]");
  rarido::CtrlCommand(lib, rarido::ControlAction::New,
                      "[NAME=QUIT] [FORM=MAIN] [CAPTION=Beenden] [X=280] [Y=170] [XLEN=100] [YLEN=24]");
  rarido::FormCommand(lib, rarido::FormAction::Set, "MAIN");
  rarido::CtrlCommand(lib, rarido::ControlAction::SetTab, "NAME");
}

// Drawing under the software mouse cursor needs it off for a while.
bool HideCursor(Library& lib) {
  if (!rarido::CursorVisible(lib)) return false;
  rarido::MouseCommand(lib, rarido::MouseAction::Off);
  return true;
}

void ShowCursor(Library& lib) { rarido::MouseCommand(lib, rarido::MouseAction::On); }

std::string AskName(Library& lib) {
  const bool hidden = HideCursor(lib);
  Box(lib, kEntryX, kEntryY - 1, kEntryX + 8 * 20 + 8, kEntryY + 15, kGrey);  // clear the field
  rarido::SetTextColours(lib, kBlack, kGrey, 1);
  std::string name;
  rarido::TextEntry(lib, kEntryX, kEntryY, name, 20);  // returns at Enter
  if (hidden) ShowCursor(lib);
  return name;
}

rarido::MessageBoxAnswer Ask(Library& lib, const std::string& title, const std::string& text,
                             rarido::MessageBoxKind kind) {
  const rarido::MessageBoxAnswer answer = rarido::MsgBox(lib, title, text, kind);
  std::cout << "answer: " << rarido::MessageBoxAnswerText(answer) << std::endl;
  return answer;
}

// Acts on a chosen button; false when the program should end.
bool Activate(Library& lib, const std::string& button) {
  std::cout << "chosen: " << button << std::endl;
  if (button == "NAME") {
    const std::string name = AskName(lib);
    std::cout << "name: " << name << std::endl;
    Ask(lib, "Hallo", "Hallo, " + (name.empty() ? std::string("Unbekannt") : name) + "!",
        rarido::MessageBoxKind::Ok);
  } else if (button == "PICTURE") {
    Ask(lib, "Picture button", "You clicked the picture button.", rarido::MessageBoxKind::OkCancel);
  } else if (button == "QUIT") {
    if (Ask(lib, "Beenden", "Quit the demo?", rarido::MessageBoxKind::YesNo) ==
        rarido::MessageBoxAnswer::Yes) {
      return false;
    }
  }
  // A message box leaves no control focused: give the focus back.
  rarido::CtrlCommand(lib, rarido::ControlAction::SetTab, button);
  return true;
}

// The program's own loop: poll the form's controls and the keyboard.
void RunDemo(Library& lib) {
  rarido::SetGraphicsMode(lib, kMode);
  MakeIcon(lib);
  Box(lib, 0, 0, rarido::ScreenWidth(lib) - 1, rarido::ScreenHeight(lib) - 1, kDesktopColour);
  ShowMainForm(lib);
  ShowCursor(lib);
  std::cout << "ready" << std::endl;

  for (;;) {
    std::string clicked;
    int16_t event = 0, x = 0, y = 0;
    rarido::CtrlCommand(lib, rarido::PollWord("MAIN"), clicked, event, x, y);
    std::string chosen = event == rarido::ControlEvent::Released ? clicked : "";
    const rarido::KeyPress key = rarido::ReadKeyPress(lib);
    if (key.character == rarido::kTabKey || key.key == rarido::Key::Right) {
      rarido::CtrlCommand(lib, rarido::ControlAction::SetNextTab);
    } else if (key.key == rarido::Key::Left) {
      rarido::CtrlCommand(lib, rarido::ControlAction::SetLastTab);
    } else if (key.character == rarido::kEnterKey || key.character == rarido::kSpaceKey) {
      chosen = rarido::FocusedControl(lib);
    } else if (key.character == rarido::kEscapeKey) {
      chosen = "QUIT";
    }
    if (!chosen.empty() && !Activate(lib, chosen)) break;
  }

  HideCursor(lib);
  rarido::FormCommand(lib, rarido::FormAction::Kill, "MAIN");  // draws back what was under the form
  std::cout << "bye" << std::endl;
}

struct Options {
  std::filesystem::path drive = ".";
  std::optional<std::filesystem::path> script;
  std::filesystem::path shots = ".";
  bool window = false;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (option == "--drive" && hasValue) {
      options.drive = arguments[++i];
    } else if (option == "--script" && hasValue) {
      options.script = arguments[++i];
    } else if (option == "--shots" && hasValue) {
      options.shots = arguments[++i];
    } else if (option == "--window") {
      options.window = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

int Run(const Options& options) {
  rarido::host::HostedRun run;
  run.SetDrive(options.drive).SetWindow(options.window || !options.script).SetTitle("RARIDO forms demo");
  if (options.script) run.SetScript(*options.script);
  run.SetShots(options.shots);
  // A missing drive, a broken script or no display comes back as a status
  // with its message, which goes out as one line.
  const rarido::host::RunResult result = rarido::host::RunHosted(run, RunDemo);
  if (result.error != rarido::host::RunError::None) std::cerr << "forms_demo: " << result.message << '\n';
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << "usage: forms_demo [--drive DIR] [--script FILE [--shots DIR] | --window]\n";
    return 2;
  }
  return Run(*options);
}
