#include "PosixSerialBackend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "PosixSerialDevice.h"

namespace rq {
namespace {

// Closes the descriptor unless it was handed on.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// USB-serial adapters hold short replies back for up to 16 ms unless asked
// for their lowest latency; the radio's 2-byte acknowledgements would wait
// that long each. Drivers that do not know the flag refuse; that is fine.
void AskForLowLatency(int fd) {
#ifdef __linux__
  serial_struct uart{};
  if (ioctl(fd, TIOCGSERIAL, &uart) != 0) return;
  uart.flags |= ASYNC_LOW_LATENCY;
  ioctl(fd, TIOCSSERIAL, &uart);
#else
  (void)fd;
#endif
}

std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

}  // namespace

OpenFailure OpenFailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return OpenFailure::NoSuchDevice;
    case EACCES:
    case EPERM:
      return OpenFailure::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
      return OpenFailure::Busy;
    default:
      return OpenFailure::Other;
  }
}

PosixSerialBackend::PosixSerialBackend(SerialPortRoots roots) : roots_(std::move(roots)) {}

std::string PosixSerialBackend::DeviceNameForPort(std::uint8_t portNumber) {
  const std::vector<PortInfo> ports = EnumerateSerialPorts(roots_);
  if (portNumber == 0 || portNumber > ports.size()) return std::string();
  return ports[portNumber - 1].devicePath;
}

std::unique_ptr<SerialDevice> PosixSerialBackend::Open(const std::string& deviceName,
                                                       OpenFailure& why) {
  // O_NONBLOCK only for the open itself: without it, opening a port whose
  // modem lines say "no carrier" can wait forever.
  FdGuard fd(::open(deviceName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    why = OpenFailureFromErrno(errno);
    return nullptr;
  }
  if (!isatty(fd.Get())) {
    why = OpenFailure::Other;  // a plain file or another device, not a serial line
    return nullptr;
  }
  // Two locks keep a second user out while we hold the port: TIOCEXCL stops
  // every later open(2) except one by root, and the advisory lock also stops
  // root programs that take it (a second updater among them).
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    why = OpenFailureFromErrno(errno);
    return nullptr;
  }
  if (ioctl(fd.Get(), TIOCEXCL) != 0) {
    why = OpenFailureFromErrno(errno);
    return nullptr;
  }
  const int flags = fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = OpenFailure::Other;
    return nullptr;
  }
  AskForLowLatency(fd.Get());
  why = OpenFailure::None;
  return std::make_unique<PosixSerialDevice>(fd.Release(), ResolvedPath(deviceName));
}

SerialBackend& PlatformSerialBackend() {
  static PosixSerialBackend backend;
  return backend;
}

}  // namespace rq
