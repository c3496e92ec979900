#pragma once
// Child processes for the end-to-end tests: the virtual radio and rq-update.
// Output goes to files so that nothing blocks on a full pipe.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace rq::e2e {

class Subprocess {
 public:
  Subprocess() = default;
  ~Subprocess();  // a child still running is killed
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  // Starts `argv` with stdin from `stdinText` and stdout/stderr into files
  // under `workDir` named after `label`.
  bool Start(const std::vector<std::string>& argv, const std::string& workDir,
             const std::string& label, const std::string& stdinText = "");

  // Waits for the child; false if it outlived `limit` (it is then killed).
  bool Wait(std::chrono::milliseconds limit);
  void Signal(int signalNumber);

  // The first line the child printed, waiting up to `limit` for it.
  bool FirstStdoutLine(std::string& line, std::chrono::milliseconds limit) const;

  bool Exited() const { return exited_; }
  int ExitCode() const { return exitCode_; }  // -signal when killed by one
  std::string Stdout() const;
  std::string Stderr() const;

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
  std::string stdoutPath_;
  std::string stderrPath_;
};

std::string ReadFile(const std::string& path);

}  // namespace rq::e2e
