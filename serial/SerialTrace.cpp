#include "SerialTrace.h"

#include <cstdio>
#include <utility>

namespace rq {
namespace {

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[4];
  for (std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, " %02X", static_cast<unsigned>(byte));
    text += digits;
  }
  return text;
}

const char* Outcome(bool ok) {
  return ok ? "" : " FAILED";
}

}  // namespace

std::string FormatTraceEvent(const SerialTraceEvent& event) {
  using Kind = SerialTraceEvent::Kind;
  switch (event.kind) {
    case Kind::Open:
      return "open " + event.text + Outcome(event.ok);
    case Kind::QueueSizes:
      return "queue sizes " + std::to_string(event.value) + "/" + std::to_string(event.requested) +
             Outcome(event.ok);
    case Kind::Settings:
      return "settings " + event.text + Outcome(event.ok);
    case Kind::Timeouts:
      return "read time-out " + std::to_string(event.value) + " ms + " +
             std::to_string(event.requested) + " ms/byte" + Outcome(event.ok);
    case Kind::ClearRts:
      return std::string("RTS low") + Outcome(event.ok);
    case Kind::Purge:
      return std::string("purge input") + Outcome(event.ok);
    case Kind::Write:
      return "write " + std::to_string(event.bytes.size()) + ":" + HexBytes(event.bytes) +
             Outcome(event.ok);
    case Kind::Read: {
      std::string line =
          "read " + std::to_string(event.bytes.size()) + " of " + std::to_string(event.requested);
      if (!event.ok)
        line += " (device error)";
      else if (event.bytes.size() < event.requested)
        line += " (short)";
      return line + ":" + HexBytes(event.bytes);
    }
    case Kind::Subtype:
      return "provider subtype " + std::to_string(event.value);
    case Kind::Close:
      return std::string("close") + Outcome(event.ok);
  }
  return "?";
}

TracingSerialDevice::TracingSerialDevice(std::unique_ptr<SerialDevice> inner, SerialTraceSink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

void TracingSerialDevice::Report(const SerialTraceEvent& event) const {
  if (sink_) sink_(event);
}

bool TracingSerialDevice::SetQueueSizes(std::uint16_t inputBytes, std::uint16_t outputBytes) {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::QueueSizes;
  event.ok = inner_->SetQueueSizes(inputBytes, outputBytes);
  event.value = inputBytes;
  event.requested = outputBytes;
  Report(event);
  return event.ok;
}

bool TracingSerialDevice::ApplySettings(const std::string& settings) {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Settings;
  event.ok = inner_->ApplySettings(settings);
  event.text = settings;
  Report(event);
  return event.ok;
}

bool TracingSerialDevice::ApplyTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs) {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Timeouts;
  event.ok = inner_->ApplyTimeouts(constantMs, multiplierMs);
  event.value = static_cast<long>(constantMs);
  event.requested = multiplierMs;
  Report(event);
  return event.ok;
}

bool TracingSerialDevice::ClearRts() {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::ClearRts;
  event.ok = inner_->ClearRts();
  Report(event);
  return event.ok;
}

bool TracingSerialDevice::PurgeReceive() {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Purge;
  event.ok = inner_->PurgeReceive();
  Report(event);
  return event.ok;
}

bool TracingSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Write;
  event.bytes.assign(bytes, bytes + count);
  event.ok = inner_->Write(bytes, count);
  Report(event);
  return event.ok;
}

long TracingSerialDevice::Read(std::uint8_t* destination, std::size_t count) {
  const long got = inner_->Read(destination, count);
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Read;
  event.ok = got >= 0;
  event.requested = count;
  event.value = got;
  if (got > 0) event.bytes.assign(destination, destination + got);
  Report(event);
  return got;
}

std::int32_t TracingSerialDevice::GetProviderSubtype() {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Subtype;
  const std::int32_t subtype = inner_->GetProviderSubtype();
  event.ok = subtype >= 0;
  event.value = subtype;
  Report(event);
  return subtype;
}

bool TracingSerialDevice::Close() {
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Close;
  event.ok = inner_->Close();
  Report(event);
  return event.ok;
}

TracingSerialBackend::TracingSerialBackend(SerialBackend& inner, SerialTraceSink sink)
    : inner_(inner), sink_(std::move(sink)) {}

std::string TracingSerialBackend::DeviceNameForPort(std::uint8_t portNumber) {
  return inner_.DeviceNameForPort(portNumber);
}

std::unique_ptr<SerialDevice> TracingSerialBackend::Open(const std::string& deviceName,
                                                         OpenFailure& why) {
  std::unique_ptr<SerialDevice> device = inner_.Open(deviceName, why);
  SerialTraceEvent event;
  event.kind = SerialTraceEvent::Kind::Open;
  event.ok = device != nullptr;
  event.text = deviceName;
  if (sink_) sink_(event);
  if (!device) return nullptr;
  return std::make_unique<TracingSerialDevice>(std::move(device), sink_);
}

}  // namespace rq
