#pragma once
// A byte trace of the serial conversation: a backend and device that wrap
// any other pair and report every call with its bytes to a sink before
// handing the result back unchanged. It sits above the device, so what it
// reports is what travels on the wire (scrambled with the link key where the
// link is scrambled); no backend knows about it.
//
//   TracingSerialBackend trace(PlatformSerialBackend(), sink);
//   TheBootPort().SetBackend(trace);   // while the port is closed

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SerialDevice.h"

namespace rq {

struct SerialTraceEvent {
  enum class Kind {
    Open,
    QueueSizes,
    Settings,
    Timeouts,
    ClearRts,
    Purge,
    Write,
    Read,
    Subtype,
    Close
  };
  Kind kind = Kind::Open;
  bool ok = false;                  // the wrapped call's result
  std::string text;                 // device name, or settings text
  std::vector<std::uint8_t> bytes;  // bytes written, or bytes received
  std::size_t requested = 0;        // bytes asked for by a read
  long value = 0;                   // numbers of the call (sizes, time-outs, subtype)
};

using SerialTraceSink = std::function<void(const SerialTraceEvent&)>;

// One line per event, for example "write 3: 12 F2 06" or
// "read 1 of 2 (short): 06".
std::string FormatTraceEvent(const SerialTraceEvent& event);

class TracingSerialDevice final : public SerialDevice {
 public:
  TracingSerialDevice(std::unique_ptr<SerialDevice> inner, SerialTraceSink sink);

  bool SetQueueSizes(std::uint16_t inputBytes, std::uint16_t outputBytes) override;
  bool ApplySettings(const std::string& settings) override;
  bool ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) override;
  bool ClearRts() override;
  bool PurgeReceive() override;
  bool Write(const std::uint8_t* bytes, std::size_t count) override;
  long Read(std::uint8_t* destination, std::size_t count) override;
  std::int32_t GetProviderSubtype() override;
  bool Close() override;

 private:
  void Report(const SerialTraceEvent& event) const;

  std::unique_ptr<SerialDevice> inner_;
  SerialTraceSink sink_;
};

class TracingSerialBackend final : public SerialBackend {
 public:
  // `inner` must outlive this backend and every device it opened.
  TracingSerialBackend(SerialBackend& inner, SerialTraceSink sink);

  std::string DeviceNameForPort(std::uint8_t portNumber) override;
  std::unique_ptr<SerialDevice> Open(const std::string& deviceName, OpenFailure& why) override;

 private:
  SerialBackend& inner_;
  SerialTraceSink sink_;
};

}  // namespace rq
