// The Win32 serial backend: COM port n by its device name, opened for
// exclusive synchronous use.

#include <windows.h>

#include <memory>

#include "Win32SerialDevice.h"
#include "serial/ComDeviceName.h"
#include "serial/SerialDevice.h"

namespace rq {
namespace {

OpenFailure OpenFailureFromLastError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenFailure::NoSuchDevice;
    // Another program holding a COM port shows as "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return OpenFailure::Busy;
    default:
      return OpenFailure::Other;
  }
}

class Win32SerialBackend final : public SerialBackend {
 public:
  std::string DeviceNameForPort(std::uint8_t portNumber) override {
    return ComDeviceName(portNumber);
  }

  std::unique_ptr<SerialDevice> Open(const std::string& deviceName, OpenFailure& why) override {
    const HANDLE handle = CreateFileA(deviceName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      why = OpenFailureFromLastError(GetLastError());
      return nullptr;
    }
    why = OpenFailure::None;
    return std::make_unique<Win32SerialDevice>(handle);
  }
};

}  // namespace

SerialBackend& PlatformSerialBackend() {
  static Win32SerialBackend backend;
  return backend;
}

}  // namespace rq
