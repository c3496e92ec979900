// The parts of rq-update that decide something on their own: what --port
// names, the exit code of a run, and what the console shows.

#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ConsoleFrontEnd.h"
#include "ExitCodes.h"
#include "OpenFailureAdvice.h"
#include "PortArgument.h"
#include "ProgressText.h"
#include "support/TestBlocks.h"

namespace rq::updatetool {
namespace {

TEST(PortArgumentTest, NumbersAndPaths) {
  struct Case {
    const char* text;
    bool valid;
    int number;
    const char* path;
  };
  const Case cases[] = {
      {"COM3", true, 3, ""},
      {"com3", true, 3, ""},
      {"COM 3", true, 3, ""},
      {"3", true, 3, ""},
      {"20", true, 20, ""},
      {"255", true, 255, ""},
      {"256", false, 0, ""},
      {"COM0", false, 0, ""},
      {"0", false, 0, ""},
      {"", false, 0, ""},
      {"/dev/ttyUSB0", true, 0, "/dev/ttyUSB0"},
      {"\\\\.\\COM12", true, 0, "\\\\.\\COM12"},
      {"/tmp/rq-radio-0/radio1", true, 0, "/tmp/rq-radio-0/radio1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PortArgument parsed = ParsePortArgument(c.text);
    EXPECT_EQ(parsed.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(parsed.number, c.number);
    EXPECT_EQ(parsed.devicePath, c.path);
  }
}

TEST(ExitCodeTest, LowByteOfTheCodeOrThree) {
  EXPECT_EQ(ExitCodeForRun(1, ERR_NONE), 0);
  const struct {
    ErrorCode code;
    int exit;
  } failures[] = {{ERR_PORT_OPEN, 1},     {ERR_LINK, 5},         {ERR_MODEL, 6},
                  {ERR_COMM, 7},          {ERR_OLD_FIRMWARE, 9}, {ERR_VERSION_FORMAT, 16},
                  {ERR_BOOT_VERSION, 17}, {ERR_NONE, 3}};
  for (const auto& f : failures) EXPECT_EQ(ExitCodeForRun(0, f.code), f.exit) << std::hex << f.code;
}

TEST(OpenFailureAdviceTest, SaysWhyAndWhatToDo) {
  EXPECT_NE(OpenFailureAdvice(OpenFailure::NoSuchDevice, "/dev/ttyUSB0").find("no such device"),
            std::string::npos);
  EXPECT_NE(OpenFailureAdvice(OpenFailure::PermissionDenied, "/dev/ttyUSB0").find("dialout"),
            std::string::npos);
  const std::string busy = OpenFailureAdvice(OpenFailure::Busy, "/dev/ttyUSB0");
  EXPECT_NE(busy.find("busy"), std::string::npos);
  EXPECT_NE(busy.find("modem manager"), std::string::npos);
  EXPECT_EQ(busy.rfind("/dev/ttyUSB0", 0), 0u);
}

TEST(ProgressTextTest, BarFitsTheWidthAndShowsRateAndTimeLeft) {
  ProgressSnapshot p;
  p.done = 150;
  p.total = 600;
  p.elapsedSeconds = 10.0;
  p.bytesDone = 12000.0;
  const std::string bar = FormatProgressBar(p, 79);
  EXPECT_LE(bar.size(), 79u);
  EXPECT_NE(bar.find("150/600 blocks"), std::string::npos);
  EXPECT_NE(bar.find(" 25%"), std::string::npos);
  EXPECT_NE(bar.find("1.2 kB/s"), std::string::npos);
  EXPECT_NE(bar.find("0:30 left"), std::string::npos);  // 450 blocks at 1/15 s each
  const auto cells = bar.find(']') - 1;
  const auto filled = static_cast<std::size_t>(std::count(bar.begin(), bar.end(), '#'));
  EXPECT_EQ(filled, cells / 4);
  EXPECT_EQ(bar.find(std::string("[") + std::string(filled, '#') + "-"), 0u);

  ProgressSnapshot start;  // nothing measured yet: no rate, no guess
  start.total = 600;
  EXPECT_EQ(FormatProgressBar(start, 79).find("B/s"), std::string::npos);
  EXPECT_EQ(ProgressPercent(0, 0), 100);
  EXPECT_EQ(ProgressPercent(700, 600), 100);
  EXPECT_EQ(FormatProgressLine(p), "Programming: 150/600 blocks (25%)");
}

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[256];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

TEST(ConsoleFrontEndTest, PlainOutputAndTheDialogsTexts) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  FirmwareImage image;
  image.lowAreaBlocks = test::MakeBlocks(0x10000, 20);
  ConsoleFrontEnd console(out, err, image, ConsoleOptions{});

  console.SetProgressPos(-1);
  console.SetProgressRange(0, 20);
  for (int position = 0; position < 20; ++position) console.SetProgressPos(position);
  console.SetProgressPos(20);
  console.ShowMessageBox("Writing completed.                  ", "Updater for the RQ-5810/RQ-6810",
                         MessageIcon::Information);
  console.ShowMessageBox("line one\nline two", "Error", MessageIcon::Error);
  console.Trace("not shown without --verbose");

  const std::string printed = ReadAll(out);
  EXPECT_EQ(printed.find('\r'), std::string::npos);
  EXPECT_NE(printed.find("Programming: 0/20 blocks (0%)\n"), std::string::npos);
  EXPECT_NE(printed.find("Programming: 10/20 blocks (50%)\n"), std::string::npos);
  EXPECT_NE(
      printed.find("Programming: 20/20 blocks (100%)\nWriting completed.                  \n"),
      std::string::npos);
  EXPECT_EQ(ReadAll(err), "Error: line one\nline two\n");
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace rq::updatetool
