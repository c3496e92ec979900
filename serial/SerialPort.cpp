#include "SerialPort.h"

#include <algorithm>

#include "Clock.h"

namespace rq {
namespace {

// Win32 PST_RS232: the provider subtype of a plain RS-232 serial port.
constexpr std::int32_t kProviderSubtypeRs232 = 1;
// The driver needs a moment between the steps of the subtype query.
constexpr std::uint32_t kSubtypeQuerySettleMs = 10;

}  // namespace

CSerialPort::CSerialPort(SerialBackend& backend) : backend_(&backend) {}

// Deliberately no Close: the port is released by its device object, or by the
// operating system when the process ends.
CSerialPort::~CSerialPort() = default;

void CSerialPort::SetBackend(SerialBackend& backend) {
  backend_ = &backend;
}

std::string CSerialPort::DeviceName() const {
  if (!devicePath_.empty()) return devicePath_;
  return backend_->DeviceNameForPort(portNumber_);
}

int CSerialPort::SetPortNumber(std::uint8_t number) {
  if (number != 0) {
    portNumber_ = number;
    devicePath_.clear();
  }
  if (!openFlag_) return 1;
  // The old port is released even when the new one cannot be opened.
  if (!Close()) return 0;
  return Open();
}

int CSerialPort::SetDevicePath(const std::string& path) {
  devicePath_ = path;
  if (!openFlag_) return 1;
  if (!Close()) return 0;
  return Open();
}

int CSerialPort::SetInputQueueSize(std::uint16_t size) {
  inputQueueSize_ = size;
  if (!openFlag_) return 1;
  return device_->SetQueueSizes(inputQueueSize_, outputQueueSize_) ? 1 : 0;
}

int CSerialPort::SetOutputQueueSize(std::uint16_t size) {
  outputQueueSize_ = size;
  if (!openFlag_) return 1;
  return device_->SetQueueSizes(inputQueueSize_, outputQueueSize_) ? 1 : 0;
}

int CSerialPort::SetSettings(const std::string& text) {
  std::string stored = text;
  stored.erase(std::remove(stored.begin(), stored.end(), ' '), stored.end());
  settings_ = std::move(stored);
  if (!openFlag_) return 1;
  return device_->ApplySettings(settings_) ? 1 : 0;
}

int CSerialPort::SetReadTimeout(std::uint32_t milliseconds) {
  readTimeoutMs_ = milliseconds;
  if (!openFlag_) return 1;
  return device_->ApplyTimeouts(readTimeoutMs_, readTimeoutMultiplierMs_) ? 1 : 0;
}

int CSerialPort::SetOpen(int wanted) {
  const int wantOpen = wanted != 0 ? 1 : 0;
  if (openFlag_ == wantOpen) return 1;
  return wantOpen ? Open() : Close();
}

int CSerialPort::Open() {
  if (openFlag_) {
    // The device is held already; a second open of it could only fail.
    lastOpenFailure_ = OpenFailure::Busy;
    return 0;
  }
  const std::string name = DeviceName();
  if (name.empty()) {
    lastOpenFailure_ = OpenFailure::NoSuchDevice;
    return 0;
  }
  OpenFailure why = OpenFailure::None;
  std::unique_ptr<SerialDevice> device = backend_->Open(name, why);
  if (!device) {
    lastOpenFailure_ = why == OpenFailure::None ? OpenFailure::Other : why;
    return 0;
  }
  device_ = std::move(device);
  openFlag_ = 1;
  lastOpenFailure_ = OpenFailure::None;

  // A configuration the device refuses leaves the port open with its handle
  // held, so that Close still releases it.
  if (!SetInputQueueSize(inputQueueSize_) || !SetOutputQueueSize(outputQueueSize_) ||
      !SetSettings(settings_) || !SetReadTimeout(readTimeoutMs_) || !device_->ClearRts()) {
    lastOpenFailure_ = OpenFailure::Other;
    return 0;
  }
  return 1;
}

int CSerialPort::Close() {
  openFlag_ = 0;
  if (!device_) return 0;  // nothing held, nothing released
  const bool released = device_->Close();
  device_.reset();
  return released ? 1 : 0;
}

int CSerialPort::WriteRaw(const std::uint8_t* bytes, std::uint16_t count) {
  if (!openFlag_ || !device_) return 0;
  // Input that came before this request is stale: drop it so that the next
  // read sees the reply to this request only. The purge result does not
  // decide the write's.
  device_->PurgeReceive();
  return device_->Write(bytes, count) ? 1 : 0;
}

int CSerialPort::ReadRaw(std::uint8_t* destination, std::uint16_t count) {
  if (!openFlag_ || !device_) return 0;
  const long got = device_->Read(destination, count);
  return got >= 0 && static_cast<unsigned long>(got) >= count ? 1 : 0;
}

std::int32_t CSerialPort::GetProviderSubtype() {
  Delay(kSubtypeQuerySettleMs);
  const std::int32_t subtype = device_ ? device_->GetProviderSubtype() : -1;
  Delay(kSubtypeQuerySettleMs);
  return subtype;
}

int CSerialPort::IsRS232Port() {
  Delay(kSubtypeQuerySettleMs);
  const std::int32_t subtype = GetProviderSubtype();
  Delay(kSubtypeQuerySettleMs);
  return subtype == kProviderSubtypeRs232 ? 1 : 0;
}

}  // namespace rq
