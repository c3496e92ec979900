#include "ParseImageRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "SrecText.h"
#include "TestImages.h"

namespace rq {
namespace {

using test::LoadedImage;

const std::string kHeader = "S00600004844521B";  // "HDR"
const std::string kEnd = "S804000000FB";
// 16 bytes 00..0F at 0x10000; its checksum 0x72 is 255 - 0x8D.
const std::string kRecord = "S214010000000102030405060708090A0B0C0D0E0F72";

std::string HexTextOf(const ImageRecord& record) {
  return {record.hexText.data(), static_cast<std::size_t>(2 * record.count)};
}

int Parse(const std::string& text, RecordList& records) {
  FirmwareImage image = LoadedImage(text);
  return ParseImageRecords(image, records);
}

TEST(ParseImageRecords, ReadsADataRecord) {
  RecordList records;
  ASSERT_EQ(Parse(kHeader + "\r\n" + kRecord + "\r\n" + kEnd + "\r\n", records), 0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].count, 16);
  EXPECT_EQ(records[0].address, 0x10000u);
  EXPECT_EQ(HexTextOf(records[0]), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(records[0].checksumText[0], '7');
  EXPECT_EQ(records[0].checksumText[1], '2');
}

TEST(ParseImageRecords, AcceptsTextsWithTheirRecordsInTextOrder) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<std::uint32_t, std::int32_t>> records;  // address, count
  };
  const std::string big = test::SrecRecord('2', 0xABCDEF, std::vector<std::uint8_t>(128, 0x5A));
  const Case cases[] = {
      {"header then end", kHeader + "\r\n" + kEnd, {}},
      {"S5 end right after the header", kHeader + "S5030000FC", {}},
      {"S7 end", kHeader + kRecord + "S70500000000FA", {{0x10000, 16}}},
      {"separators of every kind, and none",
       " \n\r " + kHeader + "\n\n\r\r  " + kRecord + kRecord + " \r\n" + kEnd,
       {{0x10000, 16}, {0x10000, 16}}},
      {"byte count 04: no data", kHeader + "S20401234592" + kEnd, {{0x12345, 0}}},
      {"128 data bytes, the most a record holds", kHeader + big + kEnd, {{0xABCDEF, 128}}},
      {"anything after the end record is not read", kHeader + kEnd + "S2FFgarbage", {}},
      {"S0 contents are not read", "S0zz zz\r\n" + kEnd, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordList records;
    ASSERT_EQ(Parse(c.text, records), 0);
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].address, c.records[i].first);
      EXPECT_EQ(records[i].count, c.records[i].second);
    }
  }
}

TEST(ParseImageRecords, LowerCaseDigitsGiveTheSameRecordAndKeepTheirCharacters) {
  const std::vector<std::uint8_t> data{0xAB, 0xCD, 0xEF, 0xFF, 0x0A};
  RecordList upper;
  RecordList lower;
  ASSERT_EQ(Parse(kHeader + test::SrecRecord('2', 0xFEDCBA, data) + kEnd, upper), 0);
  ASSERT_EQ(Parse(kHeader + test::SrecRecord('2', 0xFEDCBA, data, true) + kEnd, lower), 0);
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower[0].address, 0xFEDCBAu);
  EXPECT_EQ(lower[0].address, upper[0].address);
  EXPECT_EQ(lower[0].count, upper[0].count);
  EXPECT_EQ(HexTextOf(lower[0]), "abcdefff0a");
}

TEST(ParseImageRecords, RejectsDamagedTexts) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string tooLong = test::SrecRecord('2', 0x10000, std::vector<std::uint8_t>(129, 1));
  const Case cases[] = {
      {"first character not S", "X" + kHeader + kEnd},
      {"lower-case s", "s00600004844521B" + kEnd},
      {"empty text", ""},
      {"blanks only", " \r\n "},
      {"second header", kHeader + kHeader + kEnd},
      {"data record before the header", kRecord + kHeader + kEnd},
      {"end record before the header", kEnd + kHeader},
      {"checksum one too high", kHeader + "S214010000000102030405060708090A0B0C0D0E0F73" + kEnd},
      {"checksum one too low", kHeader + "S214010000000102030405060708090A0B0C0D0E0F71" + kEnd},
      {"damaged data digit", kHeader + "S214010000000102030405060708090A0B0C0D0E0G72" + kEnd},
      {"S1 record", kHeader + "S1050000AABB95" + kEnd},
      {"S3 record", kHeader + "S30600000000AA4F" + kEnd},
      {"S9 end record", kHeader + "S9030000FC"},
      {"stray character between records", kHeader + kRecord + "\r\nx" + kRecord + kEnd},
      {"byte count below 4", kHeader + "S2030000FC" + kEnd},
      {"byte count above 0x84", kHeader + tooLong + kEnd},
      {"text ends after a data record", kHeader + kRecord + "\r\n"},
      {"text ends inside a data record", kHeader + kRecord.substr(0, 30)},
      {"text ends inside the checksum", kHeader + kRecord.substr(0, kRecord.size() - 1)},
      {"text ends after a lone S", kHeader + "S"},
      {"header without a later S", "S00600004844521B\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordList records;
    EXPECT_EQ(Parse(c.text, records), 1);
  }
}

// Each prefix is loaded into a buffer of exactly its length, so a read past
// the text shows under the address sanitizer.
TEST(ParseImageRecords, EveryTruncatedTextIsRejectedWithinItsLength) {
  const std::string text = test::SmallImage();
  const std::size_t endRecord = text.rfind("S8");
  for (std::size_t length = 0; length < text.size(); ++length) {
    RecordList records;
    EXPECT_EQ(Parse(text.substr(0, length), records), length >= endRecord + 2 ? 0 : 1) << length;
  }
}

TEST(ParseImageRecords, DamagedCharactersNeverCrashOrLoop) {
  const std::string text = test::TrickyImage();
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = text;
    damaged[(next() >> 8) % damaged.size()] = static_cast<char>(next() >> 24);
    FirmwareImage image = LoadedImage(damaged);
    RecordList records;
    const int result = ParseImageRecords(image, records);
    EXPECT_TRUE(result == 0 || result == 1);
    EXPECT_LE(image.parseCursor, image.imageLength);
  }
}

TEST(ParseImageRecords, RecordsBeforeAFailureStayInTheList) {
  RecordList records;
  EXPECT_EQ(Parse(kHeader + kRecord + kRecord + "S1", records), 1);
  EXPECT_EQ(records.size(), 2u);
}

TEST(ParseImageRecords, StartsAtTheParseCursorAndAdvancesIt) {
  const std::string text = "ignored " + kHeader + kEnd;
  FirmwareImage image = LoadedImage(text);
  image.parseCursor = 8;
  RecordList records;
  EXPECT_EQ(ParseImageRecords(image, records), 0);
  EXPECT_GT(image.parseCursor, 8 + static_cast<std::int32_t>(kHeader.size()));
}

}  // namespace
}  // namespace rq
