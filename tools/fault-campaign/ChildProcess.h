#pragma once
// A child program of the campaign: the virtual radio or rq-update. Its
// standard output and error go to files, so that nothing blocks on a full
// pipe; its standard input is a pipe the campaign holds open until it closes
// it, so that rq-update --repeat waits between runs for as long as needed.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace rq::campaign {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // a child still running is killed
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] with `argv`, output into `stdoutPath` and `stderrPath`.
  bool Start(const std::vector<std::string>& argv, const std::string& stdoutPath,
             const std::string& stderrPath);

  // Ends the child's standard input (it reads end of file).
  void CloseStdin();
  void Signal(int signalNumber);

  // Waits until the child has ended, at most `limit`; false when it is still
  // running then (it is left running).
  bool WaitFor(std::chrono::milliseconds limit);
  // Kills the child if it still runs, and reaps it.
  void Kill();

  bool Running();
  bool Exited() const { return exited_; }
  // The exit status, or minus the signal that ended it.
  int ExitCode() const { return exitCode_; }
  pid_t Pid() const { return pid_; }

  // True while the child holds a descriptor open on `devicePath`.
  bool Holds(const std::string& devicePath) const;

 private:
  bool Reap(bool block);

  pid_t pid_ = -1;
  int stdinFd_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace rq::campaign
