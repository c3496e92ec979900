#pragma once
// Just enough of a radio's boot loader, on a FakeLine, for in-process tests
// of whole update runs. It keeps its own link key (from the clock byte it
// sees on the wire and its information record), answers only at the rate
// the link should be at, and remembers the commands and the flash it got.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeLine.h"

namespace rq::test {

struct FakeRadioConfig {
  std::set<std::string> answeringRates{"9600"};
  std::string modelCode{"ZR609438\0\0", 10};
  std::string bootStamp = "V1.04.00";
  std::string firmwareStamp = "V2.32.00";  // "\xFF..." for blank flash
  int nakAtPacket = 0;                     // 1-based over the radio's life; 0: none
  bool answerEnd = true;
};

// A 32-byte answer to the firmware version query for `stamp8`.
Bytes FirmwareReplyFor(const std::string& stamp8);

class FakeRadio {
 public:
  explicit FakeRadio(FakeRadioConfig config);

  FakeLine::Responder Responder();
  Bytes Respond(const Bytes& written, const std::string& settings);

  struct Command {
    Bytes plain;           // after descrambling with the radio's key
    std::string rate;      // baud rate of the line when it came
    std::uint8_t key = 0;  // the radio's key when it came
  };
  const std::vector<Command>& Commands() const { return commands_; }
  // First byte of every command (0x71 for a packet), in order, probes as 'Q'.
  std::vector<std::uint8_t> CommandBytes() const;
  const std::map<std::uint32_t, std::uint8_t>& Flash() const { return flash_; }
  int Hunts() const { return hunts_; }
  int Packets() const { return packets_; }
  const std::vector<std::uint8_t>& DerivedKeys() const { return derivedKeys_; }
  const Bytes& InfoRecord() const { return infoRecord_; }
  int BadChecksums() const { return badChecksums_; }

 private:
  enum class Stage { Waiting, Found, Raised };
  Bytes Answer(const Bytes& plain);

  FakeRadioConfig config_;
  Bytes infoRecord_;
  Stage stage_ = Stage::Waiting;
  std::uint8_t key_ = 0;
  bool expectClockByte_ = false;
  bool keyAfterAck_ = false;
  std::uint8_t clockByte_ = 0;
  std::vector<Command> commands_;
  std::map<std::uint32_t, std::uint8_t> flash_;
  std::vector<std::uint8_t> derivedKeys_;
  int hunts_ = 0;
  int packets_ = 0;
  int badChecksums_ = 0;
};

}  // namespace rq::test
