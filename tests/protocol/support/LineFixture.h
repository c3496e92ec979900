#pragma once
// An open port on a fake line, a hand-driven clock, an empty image and a
// recording front end: the setting of every in-process protocol test.

#include <gtest/gtest.h>

#include "FakeLine.h"
#include "RecordingFrontEnd.h"
#include "RunContext.h"
#include "image/FirmwareImage.h"
#include "serial/BootPort.h"
#include "serial/ManualTimeSource.h"

namespace rq::test {

class LineFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(port.SetOpen(1), 1); }

  // Milliseconds the hand-driven clock moved since the fixture began.
  std::uint32_t ElapsedMs() { return clock.TickMs(); }

  // The bytes the updater wrote, each write descrambled with `key`.
  std::vector<Bytes> WrittenPlain(std::uint8_t key = 0) const {
    std::vector<Bytes> plain;
    for (const LineWrite& w : line.Writes()) {
      Bytes bytes = w.bytes;
      for (std::uint8_t& b : bytes) b ^= key;
      plain.push_back(bytes);
    }
    return plain;
  }

  ManualTimeSource clock;
  ScopedTimeSource useClock{clock};
  FakeLine line{clock};
  CBootPort port{line};
  FirmwareImage image;
  RecordingFrontEnd frontEnd;
  RunContext context{image, frontEnd, port};
  ErrorCode code = ERR_NONE;
};

}  // namespace rq::test
