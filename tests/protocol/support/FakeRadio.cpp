#include "FakeRadio.h"

#include <string>

namespace rq::test {
namespace {

constexpr std::uint8_t kAckByte = 0x06;
constexpr std::uint8_t kNakByte = 0x15;
const std::string kProbe = "QPRMX  ";

std::string RateOf(const std::string& settings) {
  return settings.substr(0, settings.find(','));
}

Bytes AckPair() {
  return {kAckByte, 0x00};
}

bool Is(const Bytes& plain, std::initializer_list<std::uint8_t> bytes) {
  return plain == Bytes(bytes);
}

}  // namespace

Bytes FirmwareReplyFor(const std::string& stamp8) {
  Bytes reply(32, 0xFF);
  const std::size_t withoutPoints[6] = {0, 1, 3, 4, 6, 7};
  for (std::size_t i = 0; i < 6; ++i)
    reply[9 + i] = static_cast<std::uint8_t>(stamp8[withoutPoints[i]]);
  for (std::size_t i = 0; i < 8; ++i) reply[18 + i] = static_cast<std::uint8_t>(stamp8[i]);
  return reply;
}

FakeRadio::FakeRadio(FakeRadioConfig config) : config_(std::move(config)), infoRecord_(40) {
  // Bytes 24..35 sum to more than 255 so that the carry is exercised.
  for (std::size_t i = 0; i < infoRecord_.size(); ++i) {
    infoRecord_[i] = static_cast<std::uint8_t>(0x30 + 7 * i);
  }
}

FakeLine::Responder FakeRadio::Responder() {
  return [this](const Bytes& written, const std::string& settings) {
    return Respond(written, settings);
  };
}

std::vector<std::uint8_t> FakeRadio::CommandBytes() const {
  std::vector<std::uint8_t> bytes;
  for (const Command& c : commands_) bytes.push_back(c.plain.empty() ? 0 : c.plain[0]);
  return bytes;
}

Bytes FakeRadio::Respond(const Bytes& written, const std::string& settings) {
  const std::string rate = RateOf(settings);
  if (written == Bytes(kProbe.begin(), kProbe.end())) {
    // A probe starts over, whatever the radio was doing.
    commands_.push_back({written, rate, 0});
    if (config_.answeringRates.count(rate) == 0) return {};
    ++hunts_;
    stage_ = Stage::Found;
    key_ = 0;
    expectClockByte_ = false;
    keyAfterAck_ = false;
    return {0x5A, 0xA5};
  }
  const char* wanted = stage_ == Stage::Raised ? "19200" : "9600";
  if (stage_ == Stage::Waiting || rate != wanted) return {};  // garbage at the wrong rate

  if (expectClockByte_) {  // the one byte that travels unscrambled
    expectClockByte_ = false;
    keyAfterAck_ = true;
    clockByte_ = written.empty() ? 0 : written[0];
    commands_.push_back({written, rate, key_});
    return {};
  }
  Bytes plain = written;
  for (std::uint8_t& b : plain) b ^= key_;
  commands_.push_back({plain, rate, key_});
  Bytes reply = Answer(plain);
  for (std::uint8_t& b : reply) b ^= key_;
  if (keyAfterAck_ && Is(plain, {kAckByte})) {
    keyAfterAck_ = false;
    unsigned sum = 0;
    for (std::size_t i = 24; i <= 35; ++i) sum += infoRecord_[i];
    key_ = static_cast<std::uint8_t>(clockByte_ ^ (sum & 0xFF));
    derivedKeys_.push_back(key_);
  }
  if (Is(plain, {0x93, 0xF1})) {  // the boot loader restarts from its new copy
    stage_ = Stage::Waiting;
    key_ = 0;
  }
  return reply;
}

Bytes FakeRadio::Answer(const Bytes& plain) {
  if (Is(plain, {0x12, 0xF2})) {
    stage_ = Stage::Raised;
    return {kAckByte, kAckByte};
  }
  if (Is(plain, {0x23, 0xF1})) return Bytes(10, kAckByte);
  if (Is(plain, {0x02})) return Bytes(config_.modelCode.begin(), config_.modelCode.end());
  if (Is(plain, {kAckByte})) return {kAckByte};
  if (Is(plain, {0x32, 0xF1})) return AckPair();
  if (Is(plain, {0x03})) {
    expectClockByte_ = true;
    return infoRecord_;
  }
  if (Is(plain, {0x90})) {
    Bytes reply(config_.bootStamp.begin(), config_.bootStamp.end());
    reply.resize(10, 0);
    return reply;
  }
  if (Is(plain, {0x60, 0x0C, 0x21, 0xC0, 0x20})) return FirmwareReplyFor(config_.firmwareStamp);
  if (plain.size() == 2 && plain[1] >= 0xF1 && plain[1] <= 0xF4) return AckPair();  // erase, 0x93
  if (Is(plain, {0x45})) return config_.answerEnd ? Bytes{kAckByte} : Bytes{};
  if (!plain.empty() && plain[0] == 0x71 && plain.size() >= 6) {
    ++packets_;
    if (packets_ == config_.nakAtPacket) return {kNakByte, 0x00};
    const std::size_t count = plain[4];
    if (plain.size() != count + 6) return {kNakByte, 0x00};
    const std::uint32_t address = (plain[1] << 16) | (plain[2] << 8) | plain[3];
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      flash_[address + static_cast<std::uint32_t>(i)] = plain[5 + i];
      sum = static_cast<std::uint8_t>(sum + plain[5 + i]);
    }
    if (sum != plain[5 + count]) {
      ++badChecksums_;
      return {kNakByte, 0x00};
    }
    return AckPair();
  }
  return {};
}

}  // namespace rq::test
