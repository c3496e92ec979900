#pragma once
// What --port names: a port number ("COM3", "com 3", "3") or a device path
// ("/dev/ttyUSB0", a virtual radio's link, "\\.\COM12").

#include <cstdint>
#include <string>

namespace rq::updatetool {

struct PortArgument {
  bool valid = false;
  std::uint8_t number = 0;  // 1 to 255 when the argument is a number
  std::string devicePath;   // otherwise the path as given
};

PortArgument ParsePortArgument(const std::string& text);

}  // namespace rq::updatetool
