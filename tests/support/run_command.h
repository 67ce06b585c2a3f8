#pragma once
// Runs an executable for an end-to-end test and collects what it printed.

#include <initializer_list>
#include <string>

namespace testing_support {

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs the shell command line (as given to /bin/sh) and waits for it.
CommandResult RunCommand(const std::string& commandLine);

// Quotes a word for /bin/sh.
std::string ShellQuote(const std::string& word);

// The number of a process that has ended: no process has it now.
long EndedProcessId();

// "" when every tool is a program on PATH; else why a test that needs them
// is skipped ("xdotool is not installed ...").
std::string MissingTools(std::initializer_list<const char*> tools);

}  // namespace testing_support
