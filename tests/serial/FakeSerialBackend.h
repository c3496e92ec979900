#pragma once
// A scripted serial backend for the tests: devices by name, each of which
// may open or not, report a provider subtype and refuse its settings. Every
// call lands in one log, and the bytes a read delivers come from `incoming`.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "serial/SerialDevice.h"

namespace rq::test {

struct FakePort {
  std::int32_t subtype = 1;  // 1 = RS-232
  bool refusesSettings = false;
  OpenFailure failure = OpenFailure::None;  // anything else: the open fails so
};

class FakeSerialBackend : public SerialBackend {
 public:
  // Port number n is the device "COMn".
  std::string DeviceNameForPort(std::uint8_t portNumber) override;
  std::unique_ptr<SerialDevice> Open(const std::string& deviceName, OpenFailure& why) override;

  std::map<std::string, FakePort> ports;
  std::vector<std::string> log;
  std::deque<std::uint8_t> incoming;
  std::vector<std::uint8_t> written;
  std::set<std::string> openNow;  // devices opened and not yet closed
  int opens = 0;
};

}  // namespace rq::test
