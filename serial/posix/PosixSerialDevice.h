#pragma once
// One open serial device on a POSIX system: a terminal file descriptor in raw
// mode, read with poll() against a deadline. Made by PosixSerialBackend.

#include <cstdint>
#include <string>

#include "serial/SerialDevice.h"

namespace rq {

class PosixSerialDevice final : public SerialDevice {
 public:
  // Takes ownership of `fd`; `resolvedPath` is the device's real path, with
  // links followed, from which the device kind is told.
  PosixSerialDevice(int fd, std::string resolvedPath);
  ~PosixSerialDevice() override;
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

  bool SetQueueSizes(std::uint16_t inputBytes, std::uint16_t outputBytes) override;
  bool ApplySettings(const std::string& settings) override;
  bool ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) override;
  bool ClearRts() override;
  bool PurgeReceive() override;
  bool Write(const std::uint8_t* bytes, std::size_t count) override;
  long Read(std::uint8_t* destination, std::size_t count) override;
  std::int32_t GetProviderSubtype() override;
  bool Close() override;

 private:
  bool ChangeModemLines(unsigned long request, int lines);

  int fd_;
  std::string resolvedPath_;
  bool pseudoTerminal_ = false;
  std::uint32_t timeoutConstantMs_ = 1000;
  std::uint32_t timeoutMultiplierMs_ = 0;
};

}  // namespace rq
