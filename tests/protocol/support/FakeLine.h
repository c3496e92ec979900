#pragma once
// A serial line without hardware for in-process tests of the conversation.
// Every write goes to a responder that plays the radio's side; its answer
// waits in a receive buffer until the next write purges it. A read takes what
// is there; when that is short it lets the hand-driven clock run for the
// whole read time-out, as a real port would. Everything the updater did to
// the line is recorded.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serial/ManualTimeSource.h"
#include "serial/SerialDevice.h"

namespace rq::test {

using Bytes = std::vector<std::uint8_t>;

struct LineWrite {
  Bytes bytes;               // as they went on the wire (after scrambling)
  std::string settings;      // line settings in force when they went
  std::uint32_t tickMs = 0;  // the hand-driven clock when they went
};

struct LineRead {
  std::size_t asked = 0;
  std::size_t got = 0;
  std::uint32_t timeoutMs = 0;
};

class FakeLine : public SerialBackend {
 public:
  // Gets the raw bytes of one write and the line settings; returns the raw
  // bytes the radio sends back.
  using Responder = std::function<Bytes(const Bytes& written, const std::string& settings)>;

  explicit FakeLine(ManualTimeSource& clock) : clock_(clock) {}

  Responder responder;
  int failWriteNumber = -1;       // 0-based number of the write that the driver refuses
  bool unplugAfterWrite = false;  // with failWriteNumber: every later write fails too
  bool refuseOpen = false;
  OpenFailure openFailure = OpenFailure::NoSuchDevice;

  // Records (read them after the run; the worker thread writes them too).
  std::vector<LineWrite> Writes() const;
  std::vector<LineRead> Reads() const;
  std::vector<std::string> SettingsApplied() const;
  std::vector<std::uint32_t> TimeoutsApplied() const;
  std::string Settings() const;
  std::uint32_t TimeoutMs() const;
  bool IsOpen() const;
  int Opens() const;
  int Closes() const;

  // SerialBackend
  std::string DeviceNameForPort(std::uint8_t portNumber) override;
  std::unique_ptr<SerialDevice> Open(const std::string& deviceName, OpenFailure& why) override;

 private:
  friend class FakeDevice;
  bool Write(const std::uint8_t* bytes, std::size_t count);
  long Read(std::uint8_t* destination, std::size_t count);

  ManualTimeSource& clock_;
  mutable std::mutex mutex_;
  std::deque<std::uint8_t> receive_;
  std::vector<LineWrite> writes_;
  std::vector<LineRead> reads_;
  std::vector<std::string> settingsApplied_;
  std::vector<std::uint32_t> timeoutsApplied_;
  std::string settings_;
  std::uint32_t timeoutMs_ = 0;
  bool open_ = false;
  int opens_ = 0;
  int closes_ = 0;
};

// A responder that answers the n-th write with the n-th reply (nothing once
// they run out), each byte XORed with `key` as the radio would send it.
FakeLine::Responder ScriptedReplies(std::vector<Bytes> replies, std::uint8_t key = 0);

}  // namespace rq::test
