#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "FakeSerialBackend.h"
#include "serial/BootPort.h"
#include "serial/ManualTimeSource.h"
#include "serial/SerialTrace.h"

namespace rq::test {
namespace {

TEST(SerialTrace, ShowsTheConversationAsItTravelsOnTheWire) {
  ManualTimeSource clock;
  ScopedTimeSource useClock(clock);
  FakeSerialBackend line;
  line.ports["COM1"] = FakePort{};
  std::vector<std::string> trace;
  TracingSerialBackend tracing(
      line, [&](const SerialTraceEvent& event) { trace.push_back(FormatTraceEvent(event)); });
  CBootPort port(tracing);
  std::array<std::uint8_t, 40> record{};
  record[24] = 0x5A;
  port.DeriveLinkKey(record.data());  // clock byte 0: key 0x5A

  ASSERT_EQ(port.Open(), 1);
  ASSERT_EQ(port.WriteScrambledByte(0x12), 1);
  line.incoming = {0x5C};
  std::uint8_t reply[2] = {};
  EXPECT_EQ(port.ReadScrambled(reply, 2), 0);
  port.Close();
  line.ports.erase("COM1");
  EXPECT_EQ(port.Open(), 0);

  EXPECT_EQ(trace, (std::vector<std::string>{
                       "open COM1",
                       "queue sizes 512/512",
                       "queue sizes 512/512",
                       "settings 9600,N,8,2",
                       "read time-out 1000 ms + 0 ms/byte",
                       "RTS low",
                       "purge input",
                       "write 1: 48",  // 0x12 XOR 0x5A
                       "read 1 of 2 (short): 5C",
                       "close",
                       "open COM1 FAILED",
                   }));
}

}  // namespace
}  // namespace rq::test
