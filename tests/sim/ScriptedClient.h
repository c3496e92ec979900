#pragma once
// A small updater stand-in for the virtual radio's tests: its own termios
// code and its own idea of every request, written from the wire format and
// independent of the updater's protocol library.

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rq::simtest {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;

class ScriptedClient {
 public:
  ~ScriptedClient();
  bool Open(const std::string& path);
  void Close();

  // 8 data bits, no parity, with one or two stop bits (or another framing).
  void SetLine(speed_t speed, bool twoStopBits = true, tcflag_t parity = 0);

  // Like the updater: stale input is dropped before every write. Bytes go out
  // XORed with the key.
  void Send(const Bytes& bytes);
  void SendUnscrambled(const Bytes& bytes);
  // Up to n bytes within the time-out, with the key removed.
  Bytes Receive(std::size_t n, milliseconds timeout = milliseconds(1000));
  // Time the last Receive took.
  milliseconds LastWait() const { return lastWait_; }

  // The conversation up to the link key, at `speed` for the probe. Returns
  // false at the first reply that is not what a good radio sends.
  bool Probe(speed_t speed, milliseconds timeout = milliseconds(300));
  bool LinkUp(std::uint8_t clock, speed_t probeSpeed = B9600);
  // The first part of LinkUp: up to the ACK exchange after the model code.
  bool ReachModel(speed_t probeSpeed = B9600, Bytes* model = nullptr);
  // 0x90, the 10-byte stamp and the ACK exchange.
  bool QueryBoot(Bytes* boot = nullptr);
  bool QueryVersions(Bytes* boot = nullptr, Bytes* firmware = nullptr);
  // Two-byte erase pair; returns the 2-byte reply (empty on time-out).
  Bytes Erase(std::uint8_t first, milliseconds timeout = milliseconds(2500));
  Bytes Write(std::uint32_t address, const Bytes& data);
  // A packet exactly as given, without any check of its own.
  Bytes WriteRaw(const Bytes& packet);
  bool End();

  std::uint8_t key = 0;
  Bytes infoRecord;  // as received by LinkUp

 private:
  int fd_ = -1;
  milliseconds lastWait_{0};
};

// 0x71, address (3 bytes, high first), count, data, 8-bit sum of the data.
Bytes WritePacket(std::uint32_t address, const Bytes& data);

}  // namespace rq::simtest
