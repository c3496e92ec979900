#pragma once
// The POSIX serial backend: port number n is the n-th device of
// EnumerateSerialPorts, and a device path opens as it is.

#include <cstdint>
#include <memory>
#include <string>

#include "SysfsPortEnumerator.h"
#include "serial/SerialDevice.h"

namespace rq {

class PosixSerialBackend final : public SerialBackend {
 public:
  explicit PosixSerialBackend(SerialPortRoots roots = SerialPortRoots());

  std::string DeviceNameForPort(std::uint8_t portNumber) override;
  std::unique_ptr<SerialDevice> Open(const std::string& deviceName, OpenFailure& why) override;

 private:
  SerialPortRoots roots_;
};

// The reason an open(2) error number stands for.
OpenFailure OpenFailureFromErrno(int error);

}  // namespace rq
