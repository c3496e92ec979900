#pragma once
// CBootPort: the serial port of the boot-loader link. Adds the clock byte and
// the one-byte link key that scrambles every byte in both directions (b XOR
// key, no running state); only the clock byte travels unscrambled.

#include <cstdint>
#include <string>

#include "SerialPort.h"

namespace rq {

class CBootPort : public CSerialPort {
 public:
  explicit CBootPort(SerialBackend& backend = PlatformSerialBackend());
  ~CBootPort() override;

  int WriteScrambled(const std::uint8_t* bytes, std::uint16_t count);
  int WriteScrambledString(std::string text);
  int WriteScrambledByte(std::uint8_t byte);
  int WriteClockByte();
  int ReadScrambled(std::uint8_t* destination, std::uint16_t count);
  std::string GetSettings() const;
  std::string GetSettingsTail() const;
  void NewClockByte();
  void DeriveLinkKey(const std::uint8_t* informationRecord40);

  std::uint8_t ClockByte() const { return clockByte_; }
  std::uint8_t LinkKey() const { return linkKey_; }

 private:
  std::uint8_t clockByte_ = 0;
  std::uint8_t linkKey_ = 0;
};

// The one process-wide port: port 1, "9600,N,8,2", link key 0.
CBootPort& TheBootPort();

}  // namespace rq
