#pragma once
// The Windows device name of COM port n. Kept apart from the Win32 backend
// so that it can be checked on any platform.

#include <cstdint>
#include <string>

namespace rq {

// "COM9" below 10; from 10 on the names need the device namespace prefix,
// "\\.\COM10", because only COM1 to COM9 are reserved DOS names.
std::string ComDeviceName(std::uint8_t portNumber);

}  // namespace rq
