// Where a failed run left the radio, read from the radio's report.
#include <gtest/gtest.h>

#include "Interruption.h"

namespace rq::campaign {
namespace {

using Json = nlohmann::json;

constexpr std::uint32_t kStampBlock = 0xC21C0;

// A report made of requests by name and outcome; each "write" takes the next
// packet of `writes` (address, programmed, outcome).
Json Report(const std::vector<std::pair<std::string, std::string>>& requests,
            const std::vector<std::tuple<std::uint32_t, bool, std::string>>& writes) {
  Json report = {{"requests", Json::array()}, {"writes", Json::array()}};
  for (const auto& [name, outcome] : requests) {
    report["requests"].push_back({{"name", name}, {"outcome", outcome}});
  }
  for (const auto& [address, programmed, outcome] : writes) {
    report["writes"].push_back(
        {{"address", address}, {"programmed", programmed}, {"outcome", outcome}});
  }
  return report;
}

const std::vector<std::pair<std::string, std::string>> kLink = {
    {"probe", "ok"}, {"raise-baud", "ok"},   {"confirm-link", "ok"}, {"model-code", "ok"},
    {"ack", "ok"},   {"command-32", "ok"},   {"info-record", "ok"},  {"clock", "ok"},
    {"ack", "ok"},   {"boot-version", "ok"}, {"ack", "ok"},          {"firmware-version", "ok"}};

std::vector<std::pair<std::string, std::string>> LinkThen(
    std::vector<std::pair<std::string, std::string>> more) {
  auto all = kLink;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

struct Case {
  const char* name;
  Json report;
  std::size_t blocks;
  Interruption expected;
};

class ClassifyInterruptionTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClassifyInterruptionTest, FromTheRadiosReport) {
  EXPECT_EQ(ClassifyInterruption(GetParam().report, kStampBlock, GetParam().blocks),
            GetParam().expected);
}

const std::pair<std::string, std::string> kErase = {"erase-84", "ok"};
const std::pair<std::string, std::string> kWrite = {"write", "ok"};

INSTANTIATE_TEST_SUITE_P(
    Runs, ClassifyInterruptionTest,
    ::testing::Values(
        Case{"LinkOnly", Report(kLink, {}), 7, Interruption::BeforeErasing},
        Case{"RefusedErase", Report(LinkThen({{"erase-84", "refused (fault)"}}), {}), 7,
             Interruption::BeforeErasing},
        Case{"LateErase", Report(LinkThen({{"erase-84", "late (reply late)"}}), {}), 7,
             Interruption::Erasing},
        Case{"LowArea", Report(LinkThen({kErase, kWrite}), {{0x10000, true, "programmed"}}), 7,
             Interruption::LowArea},
        Case{"RefusedFirstPacket",
             Report(LinkThen({kErase, {"write", "refused (fault)"}}),
                    {{0x10000, false, "refused (fault)"}}),
             7, Interruption::Erasing},
        Case{"Staging",
             Report(LinkThen({kErase, kWrite, kErase, kWrite}),
                    {{0x10000, true, "programmed"}, {0xEA000, true, "programmed"}}),
             9, Interruption::BootStaging},
        Case{"AfterTheBootCopy",
             Report(LinkThen({kErase, kWrite, {"boot-copy", "ok"}, {"probe", "ok"}}),
                    {{0xEA000, true, "programmed"}}),
             9, Interruption::SecondLink},
        Case{"MainBeforeTheStamp",
             Report(LinkThen({kErase, kWrite, kWrite}),
                    {{0x10000, true, "programmed"}, {0x14000, true, "programmed"}}),
             7, Interruption::MainBeforeStamp},
        Case{"StampBlockWritten",
             Report(LinkThen({kErase, kWrite, kWrite}),
                    {{0x14000, true, "programmed"}, {kStampBlock, true, "programmed"}}),
             7, Interruption::MainAfterStamp},
        Case{"AfterTheStampBlock",
             Report(LinkThen({kErase, kWrite, kWrite}),
                    {{kStampBlock, true, "programmed"}, {0xC3000, true, "programmed"}}),
             7, Interruption::MainAfterStamp},
        Case{"RestartInTheStampBlock",
             Report(LinkThen({kErase, kWrite, {"write", "restart (fault)"}}),
                    {{0x14000, true, "programmed"},
                     {kStampBlock, false, "restart (fault) after 12 programmed data bytes"}}),
             2, Interruption::InsideStampBlock},
        Case{"RestartInAnotherBlock",
             Report(LinkThen({kErase, {"write", "restart (fault)"}}),
                    {{0x14000, false, "restart (fault) after 12 programmed data bytes"}}),
             7, Interruption::MainBeforeStamp},
        Case{"EveryBlockProgrammed",
             Report(LinkThen({kErase, kWrite, kWrite, {"end", "ok (reply late)"}}),
                    {{0x10000, true, "programmed"}, {0x14000, true, "programmed"}}),
             2, Interruption::EndCommand}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rq::campaign
