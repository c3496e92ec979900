// Test equipment for the Wine stage, never part of a program: a preloaded
// library that lets the modem-line ioctls succeed on pseudo-terminals.
//
// A pseudo-terminal has no modem lines, so TIOCMGET, TIOCMBIS, TIOCMBIC and
// TIOCMSET fail on it with ENOTTY. Wine drives DTR and RTS with them, and a
// COM port whose EscapeCommFunction(CLRRTS) fails cannot be opened by the
// updater. Only that one failure, on pseudo-terminals only, is turned into
// success; the lines are then remembered per descriptor, and the far end
// (CTS, DSR, carrier) always shows as present. Every other call is passed
// through untouched.

#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>

namespace {

// Unix 98 pseudo-terminal slaves have these major device numbers.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

constexpr int kTrackedDescriptors = 4096;
// Bit kLinesSet marks a descriptor whose lines were set; before that DTR and
// RTS are up, as the kernel raises them when a port is opened.
constexpr int kLinesSet = 1 << 30;
std::atomic<int> lineState[kTrackedDescriptors];

using IoctlFunction = int (*)(int, unsigned long, ...);

IoctlFunction RealIoctl() {
  static const auto real = reinterpret_cast<IoctlFunction>(dlsym(RTLD_NEXT, "ioctl"));
  return real;
}

bool IsModemLineRequest(unsigned long request) {
  return request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET;
}

bool IsPseudoTerminal(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const unsigned majorNumber = major(info.st_rdev);
  return majorNumber >= kPtySlaveMajorFirst && majorNumber <= kPtySlaveMajorLast;
}

int EmulateModemLines(int fd, unsigned long request, int* bits) {
  constexpr int kOpenedState = TIOCM_DTR | TIOCM_RTS;
  constexpr int kFarEnd = TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
  if (bits == nullptr) {
    errno = EFAULT;
    return -1;
  }
  if (fd < 0 || fd >= kTrackedDescriptors) {
    if (request == TIOCMGET) *bits = kOpenedState | kFarEnd;
    return 0;
  }
  std::atomic<int>& state = lineState[fd];
  const int stored = state.load();
  int current = (stored & kLinesSet) != 0 ? stored & ~kLinesSet : kOpenedState;
  switch (request) {
    case TIOCMGET:
      *bits = current | kFarEnd;
      return 0;
    case TIOCMBIS:
      current |= *bits;
      break;
    case TIOCMBIC:
      current &= ~*bits;
      break;
    case TIOCMSET:
      current = *bits;
      break;
    default:
      break;
  }
  state.store(current | kLinesSet);
  return 0;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);

  const IoctlFunction real = RealIoctl();
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  const int result = real(fd, request, argument);
  if (result == 0 || errno != ENOTTY || !IsModemLineRequest(request) || !IsPseudoTerminal(fd)) {
    return result;
  }
  return EmulateModemLines(fd, request, static_cast<int*>(argument));
}
