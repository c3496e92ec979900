#include "TestImages.h"

#include <cstring>
#include <vector>

#include "SrecText.h"

namespace rq::test {

namespace {

void Overlay(std::vector<TestRecord>& records, std::uint32_t address, const char* text,
             std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    for (TestRecord& record : records) {
      const std::uint32_t at = address + static_cast<std::uint32_t>(i);
      if (at >= record.address && at < record.address + record.data.size())
        record.data[at - record.address] = static_cast<std::uint8_t>(text[i]);
    }
  }
}

void AddStamps(std::vector<TestRecord>& records, const char* bootStamp, const char* firmwareStamp) {
  Overlay(records, 0xFA00A, bootStamp, 8);
  Overlay(records, 0xC21D2, firmwareStamp, 8);
  const char reply[] = {firmwareStamp[0], firmwareStamp[1], firmwareStamp[3],
                        firmwareStamp[4], firmwareStamp[6], firmwareStamp[7]};
  Overlay(records, 0xC21C9, reply, sizeof reply);
}

}  // namespace

std::string SmallImage(const char* bootStamp, const char* firmwareStamp) {
  std::vector<TestRecord> records{RecordAt(0x10000, 32), RecordAt(0x14000, 32),
                                  RecordAt(0xC21C0, 32), RecordAt(0xF0000, 32),
                                  RecordAt(0xFA000, 32)};
  AddStamps(records, bootStamp, firmwareStamp);
  return SrecImage(records);
}

std::string TrickyImage() {
  std::vector<TestRecord> records{
      // low area
      RecordAt(0x10000, 32), RecordAt(0x10020, 32),  // exactly 64 bytes
      RecordAt(0x10040, 16),                         // contiguous, but opens a new block
      RecordAt(0x10101, 15),                         // odd address after a hole
      RecordAt(0x10200, 20), RecordAt(0x1021A, 16),  // 6-byte hole bridged, 2 bytes moved
      RecordAt(0x10300, 8), RecordAt(0x1030D, 15),   // odd after a 5-byte hole, 3 bytes moved
      RecordAt(0x13FC0, 58),                         // last of the area, padded to 60
      // main area
      RecordAt(0x0FFC1, 15),                         // odd, below the low area
      RecordAt(0x20000, 62), RecordAt(0x2003E, 16),  // 2 bytes complete the first block
      RecordAt(0x30001, 63),                         // odd, fills a block
      RecordAt(0xC21A0, 52), RecordAt(0xC21D4, 32),  // the stamp spans the two blocks
      // boot area
      RecordAt(0xFA000, 32), RecordAt(0xFA021, 7),  // odd after a hole
      RecordAt(0xFFFC0, 58),                        // last, padded below the limit
  };
  AddStamps(records, "V1.04.00", "V2.35.00");

  std::string text = "\r\n" + SrecRecord('0', 0, {'t', 'r', 'i', 'c', 'k'}) + "\n";
  const char* lineEnds[] = {"\r\n", "\n", "\r\n\r\n", "\n\n"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const bool lowerCase = i % 3 == 1;
    text += SrecRecord('2', records[i].address, records[i].data, lowerCase) + lineEnds[i % 4];
  }
  return text + SrecRecord('8', 0, {}) + "\r\n";
}

}  // namespace rq::test
