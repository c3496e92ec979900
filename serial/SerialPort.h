#pragma once
// CSerialPort: one serial port with the fixed line settings, a total read
// time-out, and writes that first discard stale input. Operations return 1
// for success and 0 for failure. Setters on a closed port only store their
// value (result 1); Open applies them later.

#include <cstdint>
#include <memory>
#include <string>

#include "SerialDevice.h"

namespace rq {

class CSerialPort {
 public:
  explicit CSerialPort(SerialBackend& backend = PlatformSerialBackend());
  virtual ~CSerialPort();  // does not close the port
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  int SetPortNumber(std::uint8_t number);
  // Points the port at a device path instead of a port number (Linux tools
  // and tests). An empty path goes back to the port number.
  int SetDevicePath(const std::string& path);
  int SetInputQueueSize(std::uint16_t size);
  int SetOutputQueueSize(std::uint16_t size);
  int SetSettings(const std::string& text);
  int SetReadTimeout(std::uint32_t milliseconds);
  int SetOpen(int wanted);
  int Open();
  int Close();
  int WriteRaw(const std::uint8_t* bytes, std::uint16_t count);
  int ReadRaw(std::uint8_t* destination, std::uint16_t count);
  std::int32_t GetProviderSubtype();
  int IsRS232Port();

  std::uint8_t PortNumber() const { return portNumber_; }
  const std::string& DevicePath() const { return devicePath_; }
  std::string DeviceName() const;  // what Open will open
  int IsOpen() const { return openFlag_; }
  std::uint32_t ReadTimeout() const { return readTimeoutMs_; }
  std::uint32_t ReadTimeoutMultiplier() const { return readTimeoutMultiplierMs_; }
  std::uint16_t InputQueueSize() const { return inputQueueSize_; }
  std::uint16_t OutputQueueSize() const { return outputQueueSize_; }
  OpenFailure LastOpenFailure() const { return lastOpenFailure_; }

  void SetBackend(SerialBackend& backend);  // only while closed; for tests and tools

 protected:
  std::string settings_ = "9600,N,8,2";

 private:
  SerialBackend* backend_;
  std::unique_ptr<SerialDevice> device_;
  int openFlag_ = 0;
  std::uint8_t portNumber_ = 1;
  std::string devicePath_;
  std::uint16_t inputQueueSize_ = 512;
  std::uint16_t outputQueueSize_ = 512;
  std::uint32_t readTimeoutMs_ = 1000;
  std::uint32_t readTimeoutMultiplierMs_ = 0;
  OpenFailure lastOpenFailure_ = OpenFailure::None;
};

}  // namespace rq
