// rq-image as a process: exit codes and what it prints.

#include <gtest/gtest.h>

#include <string>

#include "DescrambleImage.h"
#include "RunCommand.h"
#include "SrecText.h"
#include "TestImages.h"
#include "rq/StandInImagePaths.h"

namespace rq {
namespace {

using test::Quoted;

test::CommandResult RqImage(const std::string& arguments) {
  return test::RunCommand(std::string(RQ_IMAGE_TOOL) + " " + arguments + " 2>&1");
}

std::string Scrambled(std::string text) {
  DescrambleImage(reinterpret_cast<std::uint8_t*>(text.data()),
                  static_cast<std::int32_t>(text.size()));
  return text;
}

TEST(RqImageTool, CheckGivesTheStartupVerdict) {
  const std::string standIn = test::ReadTextFile(kStandInSrecPath);
  std::string damaged = standIn;
  damaged[damaged.find("S2", 100) + 40] ^= 0x01;

  struct Case {
    const char* what;
    std::string content;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"stand-in, plain", standIn, 0, "ok (boot V1.04.00, firmware V2.35.00)"},
      {"stand-in, scrambled", Scrambled(standIn), 0, "ok (boot V1.04.00, firmware V2.35.00)"},
      {"one digit changed", damaged, 65, "Invalid firmware file..."},
      {"damaged, scrambled", Scrambled(damaged), 65, "Invalid firmware file..."},
      {"empty file", "", 65, "Invalid firmware file..."},
      {"malformed stamp", test::SmallImage("V1.04.0?"), 65, "Wrong Version Format."},
      {"other boot loader", test::SmallImage("V1.04.01"), 65,
       "This updater must be used for Boot version 1.04.00 only."},
      {"old firmware", test::SmallImage("V1.04.00", "V2.31.99"), 65,
       "This updater must be used for Firmware version 2.32.00 or later."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = test::TempPath("check.s19");
    test::WriteTextFile(path, c.content);
    const test::CommandResult run = RqImage("check " + Quoted(path));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_EQ(run.output, path + ": " + c.message + "\n");
  }
}

TEST(RqImageTool, CheckAndInspectTheEmbeddedImage) {
  const test::CommandResult check = RqImage("check --embedded");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output.rfind("embedded image: ok", 0), 0u) << check.output;

  const test::CommandResult inspect = RqImage("inspect --embedded");
  EXPECT_EQ(inspect.exitCode, 0) << inspect.output;
  for (const char* line :
       {"image:    embedded image (scrambled, ", "verdict:  ok", "boot:     V1.", "firmware: V",
        "  low ", "  main ", "  boot ", "firmware update", "full update"})
    EXPECT_NE(inspect.output.find(line), std::string::npos) << line << "\n" << inspect.output;
}

TEST(RqImageTool, InspectSummarisesTheStandIn) {
  const test::CommandResult run = RqImage("inspect " + Quoted(kStandInSrecPath));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // 3011 blocks of low and main area: 192676 bytes plus 8 per block on the
  // wire, 11 bits a byte at 19200 baud = 124.2 s.
  for (const char* text :
       {"(plain S-record text, 535274 bytes)", "boot:     V1.04.00 at 0xFA00A",
        "firmware: V2.35.00 at 0xC21D2", "  low                  480      240     15360",
        "3011 blocks   192676 bytes    2m 04.2s"})
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

TEST(RqImageTool, InspectRefusesADamagedImage) {
  const std::string path = test::TempPath("old.s19");
  test::WriteTextFile(path, test::SmallImage("V1.04.00", "V2.00.00"));
  const test::CommandResult run = RqImage("inspect " + Quoted(path));
  EXPECT_EQ(run.exitCode, 65);
  EXPECT_NE(run.output.find("refused: This updater must be used for Firmware version 2.32.00"),
            std::string::npos)
      << run.output;
}

TEST(RqImageTool, PackAndUnpackRoundTrip) {
  const std::string plain = test::TempPath("plain.s19");
  const std::string packed = test::TempPath("packed.bin");
  const std::string unpacked = test::TempPath("unpacked.s19");
  test::WriteTextFile(plain, test::SmallImage());

  ASSERT_EQ(RqImage("pack " + Quoted(plain) + " " + Quoted(packed)).exitCode, 0);
  EXPECT_EQ(test::ReadTextFile(packed), Scrambled(test::SmallImage()));
  ASSERT_EQ(RqImage("unpack " + Quoted(packed) + " " + Quoted(unpacked)).exitCode, 0);
  EXPECT_EQ(test::ReadTextFile(unpacked), test::SmallImage());

  // Never scrambled twice, nor descrambled when plain.
  EXPECT_EQ(RqImage("pack " + Quoted(packed) + " " + Quoted(unpacked)).exitCode, 65);
  EXPECT_EQ(RqImage("unpack " + Quoted(plain) + " " + Quoted(unpacked)).exitCode, 65);
}

TEST(RqImageTool, UsageAndInputErrors) {
  struct Case {
    std::string arguments;
    int exitCode;
  };
  const Case cases[] = {
      {"", 64},
      {"frobnicate", 64},
      {"check", 64},
      {"check --embedded " + Quoted(kStandInSrecPath), 64},
      {"check a b", 64},
      {"pack onlyone", 64},
      {"--help", 0},
      {"check " + Quoted(test::TempPath("missing.s19")), 66},
      {"inspect " + Quoted(test::TempPath("missing.s19")), 66},
      {"pack " + Quoted(kStandInSrecPath) + " /nonexistent-dir/out.bin", 73},
  };
  for (const Case& c : cases) {
    const test::CommandResult run = RqImage(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
  }
}

}  // namespace
}  // namespace rq
