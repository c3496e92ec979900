#include "PosixSerialDevice.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#include <sys/sysmacros.h>
#endif

#include <cerrno>
#include <climits>
#include <utility>

#include "LineTermios.h"

namespace rq {
namespace {

// Win32's PST_RS232 and PST_UNSPECIFIED, the answers CSerialPort expects.
constexpr std::int32_t kSubtypeRs232 = 1;
constexpr std::int32_t kSubtypeOther = 0;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool IsPseudoTerminal(const struct stat& status, const std::string& resolvedPath) {
#ifdef __linux__
  // Unix 98 pseudo-terminal slaves use majors 136 to 143.
  const unsigned int deviceMajor = major(status.st_rdev);
  if (S_ISCHR(status.st_mode) && deviceMajor >= 136 && deviceMajor <= 143) return true;
#else
  (void)status;
#endif
  return resolvedPath.rfind("/dev/pts/", 0) == 0;
}

bool HasPrefix(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

PosixSerialDevice::PosixSerialDevice(int fd, std::string resolvedPath)
    : fd_(fd), resolvedPath_(std::move(resolvedPath)) {
  struct stat status {};
  pseudoTerminal_ = fstat(fd_, &status) == 0 && IsPseudoTerminal(status, resolvedPath_);
}

PosixSerialDevice::~PosixSerialDevice() {
  if (fd_ >= 0) Close();
}

// The terminal layer sizes its own buffers; the sizes are only hints.
bool PosixSerialDevice::SetQueueSizes(std::uint16_t, std::uint16_t) {
  return fd_ >= 0;
}

bool PosixSerialDevice::ChangeModemLines(unsigned long request, int lines) {
  if (ioctl(fd_, request, &lines) == 0) return true;
  // A pseudo-terminal has no modem lines; there is nothing to set.
  return errno == ENOTTY || errno == EINVAL;
}

bool PosixSerialDevice::ApplySettings(const std::string& settings) {
  termios line{};
  if (tcgetattr(fd_, &line) != 0) return false;
  if (!ComposeLineTermios(settings, line)) return false;
  if (tcsetattr(fd_, TCSANOW, &line) != 0) return false;

  // tcsetattr succeeds when any part was taken; check that all of it was.
  // A pseudo-terminal always reports 8 data bits without parity, whatever
  // it is given: it carries bytes, not characters on a wire.
  tcflag_t checked = LineFormatBits() | CRTSCTS;
  if (pseudoTerminal_) checked &= ~(CSIZE | PARENB);
  termios taken{};
  if (tcgetattr(fd_, &taken) != 0) return false;
  if (cfgetospeed(&taken) != cfgetospeed(&line) ||
      (taken.c_cflag & checked) != (line.c_cflag & checked)) {
    return false;
  }
  return ChangeModemLines(TIOCMBIS, TIOCM_DTR) && ChangeModemLines(TIOCMBIC, TIOCM_RTS);
}

bool PosixSerialDevice::ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
  timeoutConstantMs_ = constantMs;
  timeoutMultiplierMs_ = multiplierMs;
  return fd_ >= 0;
}

bool PosixSerialDevice::ClearRts() {
  return ChangeModemLines(TIOCMBIC, TIOCM_RTS);
}

bool PosixSerialDevice::PurgeReceive() {
  return tcflush(fd_, TCIFLUSH) == 0;
}

bool PosixSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
  // The descriptor blocks, so write() returns once the driver has taken the
  // bytes; a short write only means "the rest later".
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd writable{fd_, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

// No process priority is raised around a read. Only a privileged process
// may raise its own priority on POSIX systems, and the read sleeps in poll()
// until bytes come anyway, which wakes it as soon as the driver has them.
long PosixSerialDevice::Read(std::uint8_t* destination, std::size_t count) {
  const std::int64_t budgetMs =
      static_cast<std::int64_t>(timeoutConstantMs_) +
      static_cast<std::int64_t>(timeoutMultiplierMs_) * static_cast<std::int64_t>(count);
  // One deadline for the whole read: bytes that trickle in do not extend it.
  const std::int64_t deadline = MonotonicNs() + budgetMs * 1000000;
  std::size_t got = 0;
  while (got < count) {
    const std::int64_t leftNs = deadline - MonotonicNs();
    if (leftNs <= 0) break;
    const std::int64_t leftMs = (leftNs + 999999) / 1000000;
    pollfd readable{fd_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(leftMs > INT_MAX ? INT_MAX : leftMs));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (ready == 0) break;
    if ((readable.revents & POLLNVAL) != 0) return -1;
    const ssize_t n = ::read(fd_, destination + got, count - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else if (n < 0 || (readable.revents & (POLLHUP | POLLERR)) != 0) {
      // The other end is gone: adapter unplugged, or the pseudo-terminal's
      // master closed. Waiting longer cannot bring bytes.
      return -1;
    }
  }
  return static_cast<long>(got);
}

std::int32_t PosixSerialDevice::GetProviderSubtype() {
  struct stat status {};
  if (fstat(fd_, &status) != 0) return -1;
  // A pseudo-terminal is a virtual radio's cable, or a path the user gave.
  if (pseudoTerminal_) return kSubtypeRs232;
  const std::string::size_type slash = resolvedPath_.find_last_of('/');
  const std::string name =
      slash == std::string::npos ? resolvedPath_ : resolvedPath_.substr(slash + 1);
  if (HasPrefix(name, "ttyUSB") || HasPrefix(name, "ttyACM")) return kSubtypeRs232;
#ifdef __linux__
  serial_struct uart{};
  if (ioctl(fd_, TIOCGSERIAL, &uart) == 0 && uart.type != PORT_UNKNOWN) return kSubtypeRs232;
#endif
  return kSubtypeOther;
}

bool PosixSerialDevice::Close() {
  // The exclusive mode belongs to the terminal, not to our descriptor: while
  // somebody else keeps it open (a virtual radio holds its own end), it would
  // outlive the close and refuse our next open.
  ioctl(fd_, TIOCNXCL);
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

}  // namespace rq
