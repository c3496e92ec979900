#include "PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rq {

PseudoTerminal::~PseudoTerminal() {
  Close();
}

bool PseudoTerminal::Open(bool holdSlave, std::string& error) {
  Close();
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    error = std::string("posix_openpt: ") + std::strerror(errno);
    return false;
  }
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    error = std::string("grantpt/unlockpt: ") + std::strerror(errno);
    ::close(master);
    return false;
  }
  char name[128] = {};
  if (ptsname_r(master, name, sizeof name) != 0) {
    error = std::string("ptsname_r: ") + std::strerror(errno);
    ::close(master);
    return false;
  }
  // Raw mode on the master: no echo, no line editing, no CR/LF translation,
  // so that every byte of the conversation passes unchanged.
  termios tio{};
  if (tcgetattr(master, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
  }
  masterFd_ = master;
  slavePath_ = name;
  if (holdSlave) {
    heldSlaveFd_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (heldSlaveFd_ >= 0 && tcgetattr(heldSlaveFd_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(heldSlaveFd_, TCSANOW, &tio);
    }
  }
  return true;
}

void PseudoTerminal::Close() {
  if (heldSlaveFd_ >= 0) ::close(heldSlaveFd_);
  if (masterFd_ >= 0) ::close(masterFd_);
  heldSlaveFd_ = -1;
  masterFd_ = -1;
  slavePath_.clear();
}

}  // namespace rq
