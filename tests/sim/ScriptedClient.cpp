#include "ScriptedClient.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace rq::simtest {

ScriptedClient::~ScriptedClient() {
  Close();
}

bool ScriptedClient::Open(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  SetLine(B9600);
  return true;
}

void ScriptedClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ScriptedClient::SetLine(speed_t speed, bool twoStopBits, tcflag_t parity) {
  termios tio{};
  tcgetattr(fd_, &tio);
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL | parity | (twoStopBits ? CSTOPB : 0);
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  tcsetattr(fd_, TCSANOW, &tio);
}

void ScriptedClient::Send(const Bytes& bytes) {
  Bytes scrambled(bytes);
  for (auto& b : scrambled) b ^= key;
  SendUnscrambled(scrambled);
}

void ScriptedClient::SendUnscrambled(const Bytes& bytes) {
  tcflush(fd_, TCIFLUSH);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;  // the radio hung up
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 1000) <= 0 || (p.revents & (POLLHUP | POLLERR)) != 0) return;
  }
}

Bytes ScriptedClient::Receive(std::size_t n, milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + timeout;
  Bytes out;
  while (out.size() < n) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    std::uint8_t buffer[256];
    const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, n - out.size()));
    if (got <= 0) {
      if ((p.revents & (POLLHUP | POLLERR)) != 0) break;  // the radio hung up
      continue;
    }
    for (ssize_t i = 0; i < got; ++i) out.push_back(buffer[i] ^ key);
  }
  lastWait_ = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  return out;
}

bool ScriptedClient::Probe(speed_t speed, milliseconds timeout) {
  SetLine(speed);
  key = 0;
  SendUnscrambled({'Q', 'P', 'R', 'M', 'X', ' ', ' '});
  return Receive(2, timeout).size() == 2;
}

bool ScriptedClient::ReachModel(speed_t probeSpeed, Bytes* model) {
  if (!Probe(probeSpeed)) return false;
  SetLine(B9600);
  Send({0x12, 0xF2});
  if (Receive(2) != Bytes{kAck, 0x00}) return false;
  SetLine(B19200);
  Send({0x23, 0xF1});
  if (Receive(10) != Bytes(10, kAck)) return false;
  Send({0x02});
  const Bytes code = Receive(10);
  if (model != nullptr) *model = code;
  if (code.size() != 10) return false;
  Send({kAck});
  return Receive(1) == Bytes{kAck};
}

bool ScriptedClient::LinkUp(std::uint8_t clock, speed_t probeSpeed) {
  if (!ReachModel(probeSpeed)) return false;
  Send({0x32, 0xF1});
  const Bytes r32 = Receive(2);
  if (r32.size() != 2 || (r32[0] != kAck && r32[1] != kAck)) return false;
  Send({0x03});
  infoRecord = Receive(40);
  if (infoRecord.size() != 40) return false;
  SendUnscrambled({clock});
  Send({kAck});
  if (Receive(1) != Bytes{kAck}) return false;
  unsigned sum = 0;
  for (int i = 24; i <= 35; ++i) sum += infoRecord[i];
  key = static_cast<std::uint8_t>(clock ^ (sum & 0xFF));
  return true;
}

bool ScriptedClient::QueryBoot(Bytes* boot) {
  Send({0x90});
  const Bytes b = Receive(10);
  if (boot != nullptr) *boot = b;
  if (b.size() != 10) return false;
  Send({kAck});
  return Receive(1) == Bytes{kAck};
}

bool ScriptedClient::QueryVersions(Bytes* boot, Bytes* firmware) {
  if (!QueryBoot(boot)) return false;
  Send({0x60, 0x0C, 0x21, 0xC0, 0x20});
  const Bytes f = Receive(32);
  if (firmware != nullptr) *firmware = f;
  return f.size() == 32;
}

Bytes ScriptedClient::Erase(std::uint8_t first, milliseconds timeout) {
  Send({first, static_cast<std::uint8_t>(first + 0x70)});
  return Receive(2, timeout);
}

Bytes WritePacket(std::uint32_t address, const Bytes& data) {
  Bytes packet{0x71, static_cast<std::uint8_t>(address >> 16),
               static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
               static_cast<std::uint8_t>(data.size())};
  unsigned sum = 0;
  for (std::uint8_t b : data) {
    packet.push_back(b);
    sum += b;
  }
  packet.push_back(static_cast<std::uint8_t>(sum));
  return packet;
}

Bytes ScriptedClient::Write(std::uint32_t address, const Bytes& data) {
  return WriteRaw(WritePacket(address, data));
}

Bytes ScriptedClient::WriteRaw(const Bytes& packet) {
  Send(packet);
  return Receive(2, milliseconds(2500));
}

bool ScriptedClient::End() {
  Send({0x45});
  return Receive(1) == Bytes{kAck};
}

}  // namespace rq::simtest
