#pragma once
// The narrow device interface under CSerialPort. One implementation per
// platform (Win32, POSIX) plus fakes in the tests. It moves bytes and sets
// the line; scrambling, the link key and the open/closed rules live above it.
// No operating-system type appears here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rq {

// Why an open failed, kept for the front ends to explain.
enum class OpenFailure { None, NoSuchDevice, PermissionDenied, Busy, Other };

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  virtual bool SetQueueSizes(std::uint16_t inputBytes, std::uint16_t outputBytes) = 0;
  // Settings text as stored by CSerialPort: "baud,parity,databits,stopbits",
  // blanks already removed. Also leaves DTR high and RTS low, no flow control.
  virtual bool ApplySettings(const std::string& settings) = 0;
  // Total read time-out = constant + multiplier * count; no gap limit.
  virtual bool ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) = 0;
  virtual bool ClearRts() = 0;
  virtual bool PurgeReceive() = 0;
  virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;
  // Blocks until `count` bytes came or the total time-out passed; returns the
  // number read (fewer than asked means timed out), or -1 on a device error.
  virtual long Read(std::uint8_t* destination, std::size_t count) = 0;
  // Win32 dwProvSubType; 1 (PST_RS232) for an RS-232 port; -1 on failure.
  virtual std::int32_t GetProviderSubtype() = 0;
  virtual bool Close() = 0;
};

class SerialBackend {
 public:
  virtual ~SerialBackend() = default;
  // Device name for a port number ("COM9", "\\.\COM10"; the n-th serial
  // device on Linux). Empty when the number stands for no device.
  virtual std::string DeviceNameForPort(std::uint8_t portNumber) = 0;
  virtual std::unique_ptr<SerialDevice> Open(const std::string& deviceName, OpenFailure& why) = 0;
};

// The backend of the platform this program was built for.
SerialBackend& PlatformSerialBackend();

}  // namespace rq
