#pragma once
// One open COM port through the Win32 communications calls. Included only by
// the Win32 backend's own files.

#include <windows.h>

#include <cstdint>
#include <string>

#include "serial/SerialDevice.h"

namespace rq {

class Win32SerialDevice final : public SerialDevice {
 public:
  explicit Win32SerialDevice(HANDLE handle) : handle_(handle) {}
  ~Win32SerialDevice() override;
  Win32SerialDevice(const Win32SerialDevice&) = delete;
  Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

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
  HANDLE handle_;
};

}  // namespace rq
