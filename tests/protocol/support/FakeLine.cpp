#include "FakeLine.h"

#include <algorithm>
#include <memory>

namespace rq::test {

class FakeDevice : public SerialDevice {
 public:
  explicit FakeDevice(FakeLine& line) : line_(line) {}
  bool SetQueueSizes(std::uint16_t, std::uint16_t) override { return true; }
  bool ApplySettings(const std::string& settings) override {
    std::lock_guard<std::mutex> lock(line_.mutex_);
    line_.settings_ = settings;
    line_.settingsApplied_.push_back(settings);
    return true;
  }
  bool ApplyTimeouts(std::uint32_t constantMs, std::uint32_t) override {
    std::lock_guard<std::mutex> lock(line_.mutex_);
    line_.timeoutMs_ = constantMs;
    line_.timeoutsApplied_.push_back(constantMs);
    return true;
  }
  bool ClearRts() override { return true; }
  bool PurgeReceive() override {
    std::lock_guard<std::mutex> lock(line_.mutex_);
    line_.receive_.clear();
    return true;
  }
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    return line_.Write(bytes, count);
  }
  long Read(std::uint8_t* destination, std::size_t count) override {
    return line_.Read(destination, count);
  }
  std::int32_t GetProviderSubtype() override { return 1; }
  bool Close() override {
    std::lock_guard<std::mutex> lock(line_.mutex_);
    line_.open_ = false;
    ++line_.closes_;
    return true;
  }

 private:
  FakeLine& line_;
};

std::string FakeLine::DeviceNameForPort(std::uint8_t portNumber) {
  return "fake" + std::to_string(portNumber);
}

std::unique_ptr<SerialDevice> FakeLine::Open(const std::string&, OpenFailure& why) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (refuseOpen) {
    why = openFailure;
    return nullptr;
  }
  open_ = true;
  ++opens_;
  return std::make_unique<FakeDevice>(*this);
}

bool FakeLine::Write(const std::uint8_t* bytes, std::size_t count) {
  Bytes written(bytes, bytes + count);
  std::string settings;
  int number = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    number = static_cast<int>(writes_.size());
    const bool refused = number == failWriteNumber ||
                         (unplugAfterWrite && failWriteNumber >= 0 && number > failWriteNumber);
    if (refused) return false;
    writes_.push_back({written, settings_, clock_.TickMs()});
    settings = settings_;
  }
  const Bytes reply = responder ? responder(written, settings) : Bytes{};
  std::lock_guard<std::mutex> lock(mutex_);
  receive_.insert(receive_.end(), reply.begin(), reply.end());
  return true;
}

long FakeLine::Read(std::uint8_t* destination, std::size_t count) {
  std::uint32_t timeout = 0;
  std::size_t got = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    got = std::min(count, receive_.size());
    std::copy_n(receive_.begin(), got, destination);
    receive_.erase(receive_.begin(), receive_.begin() + static_cast<long>(got));
    reads_.push_back({count, got, timeoutMs_});
    timeout = timeoutMs_;
  }
  if (got < count) clock_.Advance(timeout);  // a short read waits out the whole time-out
  return static_cast<long>(got);
}

std::vector<LineWrite> FakeLine::Writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}
std::vector<LineRead> FakeLine::Reads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reads_;
}
std::vector<std::string> FakeLine::SettingsApplied() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settingsApplied_;
}
std::vector<std::uint32_t> FakeLine::TimeoutsApplied() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return timeoutsApplied_;
}
std::string FakeLine::Settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}
std::uint32_t FakeLine::TimeoutMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return timeoutMs_;
}
bool FakeLine::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}
int FakeLine::Opens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opens_;
}
int FakeLine::Closes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closes_;
}

FakeLine::Responder ScriptedReplies(std::vector<Bytes> replies, std::uint8_t key) {
  auto remaining = std::make_shared<std::deque<Bytes>>(replies.begin(), replies.end());
  return [remaining, key](const Bytes&, const std::string&) {
    if (remaining->empty()) return Bytes{};
    Bytes reply = remaining->front();
    remaining->pop_front();
    for (std::uint8_t& b : reply) b ^= key;
    return reply;
  };
}

}  // namespace rq::test
