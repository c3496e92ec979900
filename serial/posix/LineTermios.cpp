#include "LineTermios.h"

#include <cstdint>

#include "serial/LineSettings.h"

namespace rq {
namespace {

struct RateFlag {
  std::uint32_t rate;
  speed_t flag;
};

constexpr RateFlag kRates[] = {
    {50, B50},           {75, B75},     {110, B110},   {134, B134},     {150, B150},
    {200, B200},         {300, B300},   {600, B600},   {1200, B1200},   {1800, B1800},
    {2400, B2400},       {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400},
#ifdef B57600
    {57600, B57600},
#endif
#ifdef B115200
    {115200, B115200},
#endif
#ifdef B230400
    {230400, B230400},
#endif
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B921600
    {921600, B921600},
#endif
#ifdef B1000000
    {1000000, B1000000},
#endif
#ifdef B2000000
    {2000000, B2000000},
#endif
#ifdef B4000000
    {4000000, B4000000},
#endif
};

bool RateFlagFor(std::uint32_t rate, speed_t& flag) {
  for (const RateFlag& entry : kRates) {
    if (entry.rate == rate) {
      flag = entry.flag;
      return true;
    }
  }
  return false;
}

#ifdef CMSPAR
constexpr tcflag_t kStickParity = CMSPAR;
#else
constexpr tcflag_t kStickParity = 0;
#endif

bool FormatBits(const LineSettings& settings, tcflag_t& bits) {
  switch (settings.dataBits) {
    case 5:
      bits = CS5;
      break;
    case 6:
      bits = CS6;
      break;
    case 7:
      bits = CS7;
      break;
    case 8:
      bits = CS8;
      break;
    default:
      return false;
  }
  switch (settings.parity) {
    case Parity::None:
      break;
    case Parity::Even:
      bits |= PARENB;
      break;
    case Parity::Odd:
      bits |= PARENB | PARODD;
      break;
    // Stick parity: the parity bit is always 1 (mark) or always 0 (space).
    case Parity::Mark:
    case Parity::Space:
      if (kStickParity == 0) return false;
      bits |= PARENB | kStickParity | (settings.parity == Parity::Mark ? PARODD : 0);
      break;
  }
  if (settings.stopBits == 2) bits |= CSTOPB;
  return true;
}

}  // namespace

tcflag_t LineFormatBits() {
  return CSIZE | PARENB | PARODD | CSTOPB | kStickParity;
}

bool ComposeLineTermios(const std::string& settings, termios& line) {
  LineSettings parsed;
  speed_t rate = 0;
  tcflag_t format = 0;
  if (!ParseLineSettings(settings, parsed) || !RateFlagFor(parsed.baudRate, rate) ||
      !FormatBits(parsed, format)) {
    return false;
  }
  termios composed = line;
  cfmakeraw(&composed);
  composed.c_cflag &= ~(LineFormatBits() | CRTSCTS);
  composed.c_cflag |= format | CLOCAL | CREAD;
  composed.c_iflag &= ~(IXON | IXOFF | IXANY);
  composed.c_cc[VMIN] = 0;
  composed.c_cc[VTIME] = 0;
  if (cfsetispeed(&composed, rate) != 0 || cfsetospeed(&composed, rate) != 0) return false;
  line = composed;
  return true;
}

}  // namespace rq
