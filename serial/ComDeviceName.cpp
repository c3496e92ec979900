#include "ComDeviceName.h"

namespace rq {

std::string ComDeviceName(std::uint8_t portNumber) {
  const std::string number = std::to_string(static_cast<unsigned>(portNumber));
  if (portNumber < 10) return "COM" + number;
  return "\\\\.\\COM" + number;
}

}  // namespace rq
