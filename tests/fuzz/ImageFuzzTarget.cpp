// Fuzz target of the image path: text (plain, or stored scrambled) through
// the loader, the S-record parser, the write-block assembly, the stamps and
// the start-up check. Besides crashes, leaks and undefined behaviour, it
// aborts when a result disagrees with a check made without the pipeline's
// code (BlockCheck.h), or when the streaming assembly and the record-list
// assembly disagree.
//
// Input: one byte of flags, then the text.
//   bit 0: store the text scrambled first, and load the stored form
//   bit 1: mend the checksum of every data record before loading
//   bit 2: the rest is not text but records, written here as S-record text:
//          per record an area byte, two offset bytes, a count byte and data
//   bits 3-7: (structured records) write the hex digits in lower case when set

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BlockCheck.h"
#include "FuzzCheck.h"
#include "SrecText.h"
#include "image/BuildWriteBlocks.h"
#include "image/DescrambleImage.h"
#include "image/ExtractImageStamp.h"
#include "image/LoadImageBuffer.h"
#include "image/MergeAreaBlocks.h"
#include "image/ParseImageRecords.h"
#include "image/SplitByArea.h"
#include "image/StartupCheck.h"

namespace {

using namespace rq;
using namespace rq::fuzz;

constexpr std::uint8_t kScrambled = 0x01;
constexpr std::uint8_t kMendChecksums = 0x02;
constexpr std::uint8_t kStructured = 0x04;
constexpr std::uint8_t kLowerCase = 0x08;

// Places near the area limits and the stamps, where the assembly's edge
// cases lie.
constexpr std::uint32_t kBases[] = {0x0E000, 0x10000, 0x13F80, 0x14000,
                                    0xC2180, 0xEFF80, 0xFA000, 0xFFF80};

std::string RecordsAsText(const std::uint8_t* data, std::size_t size, bool lowerCase) {
  std::vector<Run> runs;
  std::size_t at = 0;
  while (at + 4 <= size) {
    const std::uint32_t base = kBases[data[at] % (sizeof kBases / sizeof kBases[0])];
    const std::uint32_t offset = data[at + 1] | (std::uint32_t{data[at + 2]} << 8);
    std::size_t count = data[at + 3] % 72;  // a few over 64, which the assembly must refuse
    at += 4;
    count = std::min(count, size - at);
    runs.push_back({(base + offset % 0x200) & 0xFFFFFF,
                    std::vector<std::uint8_t>(data + at, data + at + count)});
    at += count;
  }
  std::string text = SrecText(runs);
  if (lowerCase) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// Rewrites the checksum of every "S2" record whose count and characters are
// all there, so that the fuzzer's changes reach the assembly.
void MendChecksums(std::string& text) {
  for (std::size_t at = text.find("S2"); at != std::string::npos; at = text.find("S2", at + 2)) {
    if (at + 4 > text.size()) break;
    const int count = DigitValue(text[at + 2]) * 16 + DigitValue(text[at + 3]);
    if (count < 4 || at + 4 + 2 * static_cast<std::size_t>(count) > text.size()) continue;
    unsigned sum = static_cast<unsigned>(count);
    for (int i = 0; i < count - 1; ++i) {
      const std::size_t p = at + 4 + 2 * static_cast<std::size_t>(i);
      sum += static_cast<unsigned>(DigitValue(text[p]) * 16 + DigitValue(text[p + 1]));
    }
    const char digits[] = "0123456789ABCDEF";
    const unsigned checksum = 0xFFu - (sum & 0xFFu);
    const std::size_t p = at + 4 + 2 * static_cast<std::size_t>(count - 1);
    text[p] = digits[checksum >> 4];
    text[p + 1] = digits[checksum & 0x0F];
  }
}

void CheckSameBlocks(const BlockList& a, const BlockList& b, const char* area) {
  RQ_FUZZ_CHECK(a.size() == b.size(), "%s area: %zu blocks streamed, %zu from the record list",
                area, a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    RQ_FUZZ_CHECK(a[i].address == b[i].address && a[i].count == b[i].count &&
                      std::memcmp(a[i].hexText.data(), b[i].hexText.data(),
                                  static_cast<std::size_t>(2 * a[i].count)) == 0,
                  "%s area: block %zu differs between the two assemblies", area, i);
  }
}

void CheckStamp(const BlockList& blocks, std::uint32_t address) {
  VersionStamp stamp{};
  stamp.fill('?');
  const int result = ExtractImageStamp(blocks, address, stamp);
  const std::optional<VersionStamp> expected = StampByRule(blocks, address);
  RQ_FUZZ_CHECK((result == 0) == expected.has_value(),
                "stamp at 0x%06X: result %d, but the rule %s it", address, result,
                expected ? "finds" : "does not find");
  if (expected) {
    RQ_FUZZ_CHECK(stamp == *expected, "stamp at 0x%06X differs from the rule's", address);
  } else {
    for (char c : stamp) RQ_FUZZ_CHECK(c == '?', "a stamp not found changed its destination");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::string text = (flags & kStructured) != 0
                         ? RecordsAsText(data + 1, size - 1, (flags & kLowerCase) != 0)
                         : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((flags & kMendChecksums) != 0) MendChecksums(text);

  std::vector<std::uint8_t> stored(text.begin(), text.end());
  const bool scrambled = (flags & kScrambled) != 0;
  if (scrambled) DescrambleImage(stored.data(), static_cast<std::int32_t>(stored.size()));

  FirmwareImage image;
  RQ_FUZZ_CHECK(LoadImageBuffer(image, stored.data(), stored.size(),
                                scrambled ? ImageForm::Scrambled : ImageForm::Plain) == 0,
                "a buffer of %zu bytes was not loaded", stored.size());
  RQ_FUZZ_CHECK(
      image.imageLength == static_cast<std::int32_t>(text.size()) &&
          (text.empty() || std::memcmp(image.imageText.get(), text.data(), text.size()) == 0),
      "the loaded text is not the text that was stored");
  const std::int32_t start = image.parseCursor;

  // The record list, as the parser reads it.
  RecordList records;
  const int parsed = ParseImageRecords(image, records);

  // The streaming assembly, from the same start.
  image.parseCursor = start;
  const int built = BuildWriteBlocks(image);
  RQ_FUZZ_CHECK(parsed == 0 || built != 0, "a text the parser rejects was assembled");

  // The record-list assembly must agree with the streaming one.
  RecordList low, main, boot;
  SplitByArea(records, low, main, boot);
  BlockList lowBlocks, mainBlocks, bootBlocks;
  const int merged = parsed != 0                              ? 1
                     : MergeAreaBlocks(low, lowBlocks) != 0   ? 1
                     : MergeAreaBlocks(main, mainBlocks) != 0 ? 1
                                                              : MergeAreaBlocks(boot, bootBlocks);
  RQ_FUZZ_CHECK(merged == built, "the streaming assembly gives %d, the record lists %d", built,
                merged);
  if (built != 0) return 0;
  CheckSameBlocks(image.lowAreaBlocks, lowBlocks, "low");
  CheckSameBlocks(image.mainAreaBlocks, mainBlocks, "main");
  CheckSameBlocks(image.bootAreaBlocks, bootBlocks, "boot");

  // Against the records, by an area split of our own.
  RecordList ownLow, ownMain, ownBoot;
  for (const ImageRecord& record : records) {
    const Area area = AreaOfAddress(record.address);
    (area == Area::Low ? ownLow : area == Area::Boot ? ownBoot : ownMain).push_back(record);
  }
  CheckAreaBlocks(ownLow, image.lowAreaBlocks, "low");
  CheckAreaBlocks(ownMain, image.mainAreaBlocks, "main");
  CheckAreaBlocks(ownBoot, image.bootAreaBlocks, "boot");

  // Stamps at their addresses, and at addresses of the fuzzer's choosing.
  CheckStamp(image.bootAreaBlocks, kImageBootStampAddress);
  CheckStamp(image.mainAreaBlocks, kImageFirmwareStampAddress);
  if (size >= 4) {
    const std::uint32_t anywhere = (data[size - 3] | (std::uint32_t{data[size - 2]} << 8) |
                                    (std::uint32_t{data[size - 1]} << 16));
    for (const BlockList* list :
         {&image.lowAreaBlocks, &image.mainAreaBlocks, &image.bootAreaBlocks}) {
      CheckStamp(*list, anywhere);
      if (!list->empty()) CheckStamp(*list, list->front().address + (anywhere % 80));
    }
  }

  // The whole start-up check on the same text.
  image.parseCursor = start;
  const StartupResult startup = CheckLoadedImage(image);
  if (startup == StartupResult::Ok) {
    CheckRelocated(image.bootAreaBlocks, image.relocatedBootBlocks);
    RQ_FUZZ_CHECK(StampByRule(image.bootAreaBlocks, kImageBootStampAddress) == image.imageBootStamp,
                  "the boot stamp of an accepted image is not the rule's");
    RQ_FUZZ_CHECK(
        StampByRule(image.mainAreaBlocks, kImageFirmwareStampAddress) == image.imageFirmwareStamp,
        "the firmware stamp of an accepted image is not the rule's");
  }
  return 0;
}
