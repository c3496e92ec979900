#pragma once
// A pseudo-terminal pair for the virtual radio and the tests: the master side
// plays the radio's end of the cable, the slave path is what the updater opens
// as its serial device. POSIX only.

#include <string>

namespace rq {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Opens a new pair in raw mode. With holdSlave, the master keeps one slave
  // descriptor of its own, so that a client closing the device does not make
  // the master's reads fail with EIO (a real radio does not notice either).
  bool Open(bool holdSlave, std::string& error);
  void Close();

  int MasterFd() const { return masterFd_; }
  const std::string& SlavePath() const { return slavePath_; }
  bool IsOpen() const { return masterFd_ >= 0; }

 private:
  int masterFd_ = -1;
  int heldSlaveFd_ = -1;
  std::string slavePath_;
};

}  // namespace rq
