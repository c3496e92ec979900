#include "Win32SerialDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "serial/Clock.h"

namespace rq {
namespace {

// The DCB's flag word follows DCBlength and BaudRate. In its low 16 bits:
// keep fBinary, fParity, fDsrSensitivity, fOutX, fInX, fErrorChar and fNull;
// clear fOutxCtsFlow, fOutxDsrFlow, fTXContinueOnXoff and fAbortOnError;
// fDtrControl := DTR_CONTROL_ENABLE (DTR high), fRtsControl :=
// RTS_CONTROL_DISABLE (RTS low). The high 16 bits stay as read.
constexpr std::size_t kDcbFlagWordOffset = 2 * sizeof(DWORD);
constexpr DWORD kDcbFlagsKept = 0xFFFF8F53;
constexpr DWORD kDcbFlagsSet = 0x00000010;

void NoFlowControlDtrHighRtsLow(DCB& dcb) {
  DWORD flags = 0;
  auto* raw = reinterpret_cast<unsigned char*>(&dcb);
  std::memcpy(&flags, raw + kDcbFlagWordOffset, sizeof flags);
  flags = (flags & kDcbFlagsKept) | kDcbFlagsSet;
  std::memcpy(raw + kDcbFlagWordOffset, &flags, sizeof flags);
}

// The driver needs a moment between the two property queries.
constexpr DWORD kPropertyQuerySettleMs = 10;

}  // namespace

Win32SerialDevice::~Win32SerialDevice() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool Win32SerialDevice::SetQueueSizes(std::uint16_t inputBytes, std::uint16_t outputBytes) {
  return SetupComm(handle_, inputBytes, outputBytes) != 0;
}

bool Win32SerialDevice::ApplySettings(const std::string& settings) {
  DCB dcb;
  std::memset(&dcb, 0, sizeof dcb);
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle_, &dcb)) return false;
  NoFlowControlDtrHighRtsLow(dcb);
  if (!BuildCommDCBA(settings.c_str(), &dcb)) return false;
  if (!SetCommState(handle_, &dcb)) return false;
  return EscapeCommFunction(handle_, CLRRTS) != 0;
}

bool Win32SerialDevice::ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
  COMMTIMEOUTS timeouts;
  if (!GetCommTimeouts(handle_, &timeouts)) return false;
  timeouts.ReadIntervalTimeout = 0;  // no gap limit between bytes
  timeouts.ReadTotalTimeoutMultiplier = multiplierMs;
  timeouts.ReadTotalTimeoutConstant = constantMs;
  return SetCommTimeouts(handle_, &timeouts) != 0;
}

bool Win32SerialDevice::ClearRts() {
  return EscapeCommFunction(handle_, CLRRTS) != 0;
}

bool Win32SerialDevice::PurgeReceive() {
  return PurgeComm(handle_, PURGE_RXCLEAR) != 0;
}

bool Win32SerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
  DWORD written = 0;
  return WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr) != 0;
}

long Win32SerialDevice::Read(std::uint8_t* destination, std::size_t count) {
  // The whole process runs in the real-time class while it waits for the
  // radio, so that a reply is taken the moment it comes.
  const HANDLE process = GetCurrentProcess();
  const DWORD previousClass = GetPriorityClass(process);
  if (previousClass != 0) SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
  DWORD got = 0;
  const BOOL ok = ReadFile(handle_, destination, static_cast<DWORD>(count), &got, nullptr);
  if (previousClass != 0) SetPriorityClass(process, previousClass);
  return ok ? static_cast<long>(got) : -1;
}

std::int32_t Win32SerialDevice::GetProviderSubtype() {
  COMMPROP probe;
  std::memset(&probe, 0, sizeof probe);
  if (!GetCommProperties(handle_, &probe)) return -1;
  Delay(kPropertyQuerySettleMs);
  // Some drivers (Wine among them) report a packet length smaller than the
  // record they then write: never hand over less than a whole COMMPROP.
  const std::size_t bytes = std::max<std::size_t>(sizeof(COMMPROP), probe.wPacketLength);
  std::vector<COMMPROP> block((bytes + sizeof(COMMPROP) - 1) / sizeof(COMMPROP));
  std::memset(block.data(), 0, block.size() * sizeof(COMMPROP));
  if (!GetCommProperties(handle_, block.data())) return -1;
  return static_cast<std::int32_t>(block[0].dwProvSubType);
}

bool Win32SerialDevice::Close() {
  const BOOL released = CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  return released != 0;
}

}  // namespace rq
