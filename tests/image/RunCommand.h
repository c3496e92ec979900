#pragma once
// Runs a shell command line for the tests that drive whole programs.

#include <string>

namespace rq::test {

struct CommandResult {
  int exitCode;        // -1 when the command did not exit normally
  std::string output;  // standard output (standard error too, when asked)
};

CommandResult RunCommand(const std::string& commandLine);

// A path quoted for the shell.
std::string Quoted(const std::string& path);

// A fresh path in the test's temporary folder.
std::string TempPath(const std::string& name);

}  // namespace rq::test
