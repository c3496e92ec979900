#include "BlockCheck.h"

#include <map>
#include <vector>

#include "FuzzCheck.h"
#include "SrecText.h"

namespace rq::fuzz {
namespace {

std::uint8_t ByteAt(const ImageRecord& record, std::int32_t i) {
  const auto at = static_cast<std::size_t>(2 * i);
  return static_cast<std::uint8_t>(DigitValue(record.hexText[at]) * 16 +
                                   DigitValue(record.hexText[at + 1]));
}

}  // namespace

Area AreaOfAddress(std::uint32_t address) {
  if (address >= 0xF0000) return Area::Boot;
  if (address >= 0x10000 && address < 0x14000) return Area::Low;
  return Area::Main;
}

void CheckAreaBlocks(const RecordList& records, const BlockList& blocks, const char* area) {
  std::map<std::uint32_t, std::uint8_t> recordBytes;
  for (const ImageRecord& record : records) {
    for (std::int32_t i = 0; i < record.count; ++i) {
      const std::uint32_t address = record.address + static_cast<std::uint32_t>(i);
      const auto [it, fresh] = recordBytes.emplace(address, ByteAt(record, i));
      // A later record over the same address can only be sound if the
      // assembly refused it; it did not, so both bytes must agree.
      RQ_FUZZ_CHECK(fresh || it->second == ByteAt(record, i),
                    "%s area: two records put different bytes at 0x%06X", area, address);
    }
  }
  std::map<std::uint32_t, std::uint8_t> blockBytes;
  for (const WriteBlock& block : blocks) {
    RQ_FUZZ_CHECK(block.address % 2 == 0, "%s area: block at odd address 0x%06X", area,
                  block.address);
    RQ_FUZZ_CHECK(block.count >= 4 && block.count <= 64 && block.count % 4 == 0,
                  "%s area: block at 0x%06X has count %d", area, block.address, block.count);
    for (std::int32_t i = 0; i < block.count; ++i) {
      const std::uint32_t address = block.address + static_cast<std::uint32_t>(i);
      const std::uint8_t byte = ByteAt(block, i);
      RQ_FUZZ_CHECK(blockBytes.emplace(address, byte).second,
                    "%s area: two blocks hold address 0x%06X", area, address);
      const auto record = recordBytes.find(address);
      if (record != recordBytes.end()) {
        RQ_FUZZ_CHECK(byte == record->second,
                      "%s area: block byte at 0x%06X is 0x%02X, the record's 0x%02X", area, address,
                      byte, record->second);
      } else {
        RQ_FUZZ_CHECK(byte == 0xFF, "%s area: padding byte at 0x%06X is 0x%02X, not 0xFF", area,
                      address, byte);
      }
    }
  }
  for (const auto& [address, byte] : recordBytes) {
    RQ_FUZZ_CHECK(blockBytes.count(address) == 1,
                  "%s area: the record byte at 0x%06X is in no block", area, address);
  }
}

void CheckRelocated(const BlockList& boot, const BlockList& relocated) {
  RQ_FUZZ_CHECK(boot.size() == relocated.size(), "%zu boot blocks, %zu relocated", boot.size(),
                relocated.size());
  for (std::size_t i = 0; i < boot.size(); ++i) {
    RQ_FUZZ_CHECK(
        relocated[i].address + 0x10000 == boot[i].address && relocated[i].count == boot[i].count,
        "relocated block %zu is at 0x%06X, its boot block at 0x%06X", i, relocated[i].address,
        boot[i].address);
    for (std::int32_t c = 0; c < 2 * boot[i].count; ++c) {
      RQ_FUZZ_CHECK(relocated[i].hexText[static_cast<std::size_t>(c)] ==
                        boot[i].hexText[static_cast<std::size_t>(c)],
                    "relocated block %zu differs from its boot block", i);
    }
  }
}

std::optional<VersionStamp> StampByRule(const BlockList& blocks, std::uint32_t address) {
  std::vector<std::uint8_t> bytes;
  bool started = false;
  for (const WriteBlock& block : blocks) {
    std::int32_t from = 0;
    if (!started) {
      const std::uint64_t end =
          std::uint64_t{block.address} + static_cast<std::uint64_t>(block.count);
      if (block.address > address || end <= address) continue;
      started = true;
      from = static_cast<std::int32_t>(address - block.address);
    }
    for (std::int32_t i = from; i < block.count; ++i) bytes.push_back(ByteAt(block, i));
  }
  if (bytes.size() < 9) return std::nullopt;  // the stamp needs one more byte after it
  VersionStamp stamp{};
  for (std::size_t i = 0; i < stamp.size(); ++i) stamp[i] = static_cast<char>(bytes[i]);
  return stamp;
}

}  // namespace rq::fuzz
