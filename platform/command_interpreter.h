#pragma once
// The machine's own command interpreter (never the host shell): cd, del, ren,
// if exist, if "a"=="b", echo, rem, dir /b [/s], output redirection > and >>
// for every command, start [/MIN] [/WAIT], call, goto and labels, %0-%9 in
// batch files; it runs .BAT files and the built-in programs of the drive (a
// .EXE stub file that names a built-in, such as the downloader). Anything
// else prints "Bad command or file name".
//
// Also cls, type, exit, "if errorlevel N" and "if /i" (letter case ignored).
//
// As under DOS: programs and batch files are found in the current directory
// (NAME, NAME.COM, NAME.EXE, NAME.BAT, letters in any case); a batch file run
// from a batch file without "call" takes its place; with echo on, a batch
// file shows each command after the prompt. Redirected output is written
// with CR LF line ends and belongs to the command an "if" runs, so a false
// condition creates no file; error messages always go to the screen. "start" runs
// the command in a window of its own, so its output is not seen. Batch files
// stop after kMaxBatchSteps commands, which ends an endless loop, and at a
// "Disk full", which the next writes would only repeat. "dir /s" enters each
// folder once and no link to a folder, so the drive's links cannot make it go
// round, and reports a folder it cannot read. Files are read and redirected
// output written through buffers, so memory does not grow with their size.
// The interpreter's messages about a batch file itself (nesting, the step
// limit, a missing label) reach the screen also from a "start" window.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rarido::platform {

class Machine;

inline constexpr int kMaxBatchSteps = 100000;
inline constexpr int kMaxBatchNesting = 16;

// A built-in program: gets the machine and its arguments (without the program
// name), returns its exit status.
using BuiltinProgram = std::function<int(Machine& machine, const std::vector<std::string>& arguments)>;

class CommandInterpreter {
 public:
  explicit CommandInterpreter(Machine& machine);

  // Runs one command line to completion; returns the exit status.
  int Run(const std::string& line);

  // Built-ins are found through a stub file on the drive whose first line is
  // "builtin NAME" (for example system/internet/getnet.exe).
  void RegisterBuiltin(const std::string& name, BuiltinProgram program);

  // The number of batch-file commands one command line may run.
  void SetStepLimit(int steps) { stepLimit_ = steps; }

 private:
  class Session;
  Machine& machine_;
  std::map<std::string, BuiltinProgram> builtins_;  // by upper-case name
  int errorLevel_ = 0;                              // status of the last program
  int stepLimit_ = kMaxBatchSteps;
};

}  // namespace rarido::platform
