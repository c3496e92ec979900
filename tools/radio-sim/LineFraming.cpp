#include "LineFraming.h"

#include <termios.h>

#include <array>
#include <utility>

namespace rq::sim {
namespace {

constexpr std::array<std::pair<speed_t, std::uint32_t>, 12> kRates{{
    {B300, 300},
    {B600, 600},
    {B1200, 1200},
    {B2400, 2400},
    {B4800, 4800},
    {B9600, 9600},
    {B19200, 19200},
    {B38400, 38400},
    {B57600, 57600},
    {B115200, 115200},
    {B230400, 230400},
    {B460800, 460800},
}};

std::uint32_t BaudOf(speed_t speed) {
  for (const auto& [code, baud] : kRates) {
    if (code == speed) return baud;
  }
  return 0;
}

void Flag(std::string& list, bool set, const char* name) {
  if (!set) return;
  if (!list.empty()) list += ' ';
  list += name;
}

}  // namespace

std::string LineFraming::Describe() const {
  std::string text = baud != 0 ? std::to_string(baud) : std::string("unknown-rate");
  text += ' ';
  text += std::to_string(dataBits);
  text += parity;
  text += std::to_string(stopBits);
  return text;
}

bool ReadLineFraming(int fd, LineFraming& out) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  out.baud = BaudOf(cfgetospeed(&tio));
  switch (tio.c_cflag & CSIZE) {
    case CS5:
      out.dataBits = 5;
      break;
    case CS6:
      out.dataBits = 6;
      break;
    case CS7:
      out.dataBits = 7;
      break;
    default:
      out.dataBits = 8;
      break;
  }
  out.parity = (tio.c_cflag & PARENB) == 0 ? 'N' : ((tio.c_cflag & PARODD) != 0 ? 'O' : 'E');
  out.stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
  out.alteringFlags.clear();
  Flag(out.alteringFlags, (tio.c_oflag & OPOST) != 0, "OPOST");
  Flag(out.alteringFlags, (tio.c_lflag & ICANON) != 0, "ICANON");
  Flag(out.alteringFlags, (tio.c_lflag & ECHO) != 0, "ECHO");
  Flag(out.alteringFlags, (tio.c_lflag & ISIG) != 0, "ISIG");
  Flag(out.alteringFlags, (tio.c_iflag & ICRNL) != 0, "ICRNL");
  Flag(out.alteringFlags, (tio.c_iflag & INLCR) != 0, "INLCR");
  Flag(out.alteringFlags, (tio.c_iflag & IGNCR) != 0, "IGNCR");
  Flag(out.alteringFlags, (tio.c_iflag & ISTRIP) != 0, "ISTRIP");
  Flag(out.alteringFlags, (tio.c_iflag & IXON) != 0, "IXON");
  Flag(out.alteringFlags, (tio.c_iflag & IXOFF) != 0, "IXOFF");
  Flag(out.alteringFlags, (tio.c_cflag & CRTSCTS) != 0, "CRTSCTS");
  return true;
}

}  // namespace rq::sim
