#include "BootPort.h"

#include <limits>
#include <memory>
#include <new>

#include "Clock.h"

namespace rq {
namespace {

// The information record bytes that feed the link key: 24 to 35 inclusive.
constexpr std::size_t kKeySumFirst = 24;
constexpr std::size_t kKeySumLast = 35;

std::unique_ptr<std::uint8_t[]> FreshBlock(std::size_t count) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[count]);
}

}  // namespace

CBootPort::CBootPort(SerialBackend& backend) : CSerialPort(backend) {
  linkKey_ = 0;
}

CBootPort::~CBootPort() = default;

int CBootPort::WriteScrambled(const std::uint8_t* bytes, std::uint16_t count) {
  std::unique_ptr<std::uint8_t[]> block = FreshBlock(std::size_t{count} + 1);
  if (!block) return 0;
  for (std::size_t i = 0; i < count; ++i) block[i] = bytes[i] ^ linkKey_;
  return WriteRaw(block.get(), count);
}

int CBootPort::WriteScrambledString(std::string text) {
  // A text longer than one write can carry is refused, not cut short.
  if (text.size() > std::numeric_limits<std::uint16_t>::max()) return 0;
  return WriteScrambled(reinterpret_cast<const std::uint8_t*>(text.data()),
                        static_cast<std::uint16_t>(text.size()));
}

int CBootPort::WriteScrambledByte(std::uint8_t byte) {
  const std::uint8_t wire = byte ^ linkKey_;
  return WriteRaw(&wire, 1);
}

int CBootPort::WriteClockByte() {
  const std::uint8_t wire = clockByte_;
  return WriteRaw(&wire, 1);
}

int CBootPort::ReadScrambled(std::uint8_t* destination, std::uint16_t count) {
  // Read into a block of our own so that a short read leaves the caller's
  // buffer exactly as it was.
  std::unique_ptr<std::uint8_t[]> block = FreshBlock(std::size_t{count} + 1);
  if (!block) return 0;
  if (!ReadRaw(block.get(), count)) return 0;
  for (std::size_t i = 0; i < count; ++i) destination[i] = block[i] ^ linkKey_;
  return 1;
}

std::string CBootPort::GetSettings() const {
  return settings_;
}

std::string CBootPort::GetSettingsTail() const {
  // From the second character on, so that the rate field is never empty.
  const std::size_t comma = settings_.find(',', 1);
  if (comma == std::string::npos) return std::string();
  return settings_.substr(comma);
}

void CBootPort::NewClockByte() {
  const LocalClock now = GetLocalClock();
  clockByte_ = static_cast<std::uint8_t>(now.minute + now.second);
  linkKey_ = 0;
}

void CBootPort::DeriveLinkKey(const std::uint8_t* informationRecord40) {
  std::uint32_t sum = 0;
  for (std::size_t i = kKeySumFirst; i <= kKeySumLast; ++i) sum += informationRecord40[i];
  linkKey_ = static_cast<std::uint8_t>(clockByte_ ^ (sum & 0xFFu));
}

CBootPort& TheBootPort() {
  static CBootPort port;
  return port;
}

}  // namespace rq
