#include "FakeSerialBackend.h"

#include <utility>

namespace rq::test {
namespace {

class FakeDevice final : public SerialDevice {
 public:
  FakeDevice(FakeSerialBackend& line, std::string name, FakePort port)
      : line_(line), name_(std::move(name)), port_(port) {}
  ~FakeDevice() override {
    if (open_) line_.openNow.erase(name_);
  }

  bool SetQueueSizes(std::uint16_t in, std::uint16_t out) override {
    Log("queues " + std::to_string(in) + "/" + std::to_string(out));
    return true;
  }
  bool ApplySettings(const std::string& settings) override {
    Log("settings " + settings);
    return !port_.refusesSettings;
  }
  bool ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) override {
    Log("timeouts " + std::to_string(constantMs) + "/" + std::to_string(multiplierMs));
    return true;
  }
  bool ClearRts() override {
    Log("rts low");
    return true;
  }
  bool PurgeReceive() override {
    Log("purge");
    line_.incoming.clear();
    return true;
  }
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    Log("write " + std::to_string(count));
    line_.written.insert(line_.written.end(), bytes, bytes + count);
    return true;
  }
  long Read(std::uint8_t* destination, std::size_t count) override {
    Log("read " + std::to_string(count));
    std::size_t got = 0;
    while (got < count && !line_.incoming.empty()) {
      destination[got++] = line_.incoming.front();
      line_.incoming.pop_front();
    }
    return static_cast<long>(got);
  }
  std::int32_t GetProviderSubtype() override { return port_.subtype; }
  bool Close() override {
    Log("close");
    line_.openNow.erase(name_);
    open_ = false;
    return true;
  }

 private:
  void Log(const std::string& what) { line_.log.push_back(name_ + " " + what); }

  FakeSerialBackend& line_;
  std::string name_;
  FakePort port_;
  bool open_ = true;
};

}  // namespace

std::string FakeSerialBackend::DeviceNameForPort(std::uint8_t portNumber) {
  return "COM" + std::to_string(static_cast<unsigned>(portNumber));
}

std::unique_ptr<SerialDevice> FakeSerialBackend::Open(const std::string& deviceName,
                                                      OpenFailure& why) {
  const auto found = ports.find(deviceName);
  if (found == ports.end()) {
    why = OpenFailure::NoSuchDevice;
    return nullptr;
  }
  if (found->second.failure != OpenFailure::None || openNow.count(deviceName) != 0) {
    why = found->second.failure != OpenFailure::None ? found->second.failure : OpenFailure::Busy;
    return nullptr;
  }
  log.push_back(deviceName + " open");
  openNow.insert(deviceName);
  ++opens;
  why = OpenFailure::None;
  return std::make_unique<FakeDevice>(*this, deviceName, found->second);
}

}  // namespace rq::test
