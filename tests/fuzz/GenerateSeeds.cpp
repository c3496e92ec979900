// rq_fuzz_seeds: writes the seed corpora of the two fuzz targets into a
// folder (image/ and protocol/ below it). The conversation seeds are the
// replies of the fake radio of the protocol tests in whole update runs; the
// image seeds are the small image in each form, and the worked examples of
// the block assembly as records.
//
//   rq_fuzz_seeds tests/fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ConversationHarness.h"
#include "FakeRadio.h"
#include "SrecText.h"

namespace fs = std::filesystem;
using namespace rq;
using namespace rq::fuzz;

namespace {

bool Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes Flagged(std::uint8_t flags, const std::string& text) {
  Bytes bytes{flags};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// A structured image input: per record its base (index into the target's
// bases), offset from the base, count and data (the data made up).
struct Record {
  std::uint8_t base;
  std::uint16_t offset;
  std::uint8_t count;
};

Bytes Structured(std::uint8_t flags, const std::vector<Record>& records) {
  Bytes bytes{flags};
  std::uint8_t value = 1;
  for (const Record& r : records) {
    bytes.insert(bytes.end(), {r.base, static_cast<std::uint8_t>(r.offset),
                               static_cast<std::uint8_t>(r.offset >> 8), r.count});
    for (int i = 0; i < r.count; ++i) bytes.push_back(value++);
  }
  return bytes;
}

bool ImageSeeds(const fs::path& folder) {
  const std::string image = SmallImageText();
  std::string badChecksum = image;
  badChecksum[badChecksum.find("S2") + 45] ^= 0x01;
  // Bases of the target: 0 0x0E000, 1 0x10000, 2 0x13F80, 3 0x14000,
  // 4 0xC2180, 5 0xEFF80, 6 0xFA000, 7 0xFFF80.
  const std::vector<std::pair<const char*, Bytes>> seeds = {
      {"small-image", Flagged(0x00, image)},
      {"small-image-scrambled", Flagged(0x01, image)},
      {"small-image-mended", Flagged(0x02, badChecksum)},
      {"bad-checksum", Flagged(0x00, badChecksum)},
      {"header-and-end-only", Flagged(0x00, "S00600004844521B\r\nS804000000FB\r\n")},
      {"leading-blanks-and-carriage-return", Flagged(0x00, "  \n\rS00600004844521B\nS9030000FC\n")},
      {"five-contiguous-records",
       Structured(0x04, {{3, 0, 16}, {3, 16, 16}, {3, 32, 16}, {3, 48, 16}, {3, 64, 16}})},
      {"hole-after-30-bytes", Structured(0x04, {{3, 0, 30}, {3, 0x100, 8}})},
      {"hole-after-32-bytes", Structured(0x04, {{3, 0, 32}, {3, 0x100, 8}})},
      {"hole-after-60-bytes", Structured(0x04, {{3, 0, 60}, {3, 0x100, 8}})},
      {"odd-address-alone", Structured(0x04, {{3, 1, 15}})},
      {"62-bytes-then-contiguous", Structured(0x04, {{3, 0, 62}, {3, 62, 16}})},
      {"short-hole-bridged", Structured(0x04, {{3, 0, 20}, {3, 0x1A, 16}})},
      {"low-area-last-block-too-long", Structured(0x04, {{2, 0x40, 62}})},
      {"low-area-last-block-fits", Structured(0x04, {{2, 0x40, 58}})},
      {"every-area-lower-case",
       Structured(0x0C, {{0, 0, 32}, {1, 0, 64}, {4, 0x52, 8}, {6, 0x0A, 9}, {7, 0x40, 64}})},
      {"out-of-order", Structured(0x04, {{3, 0x40, 16}, {3, 0, 16}})},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!Write(folder / name, bytes)) return false;
  }
  return true;
}

Bytes ConversationSeed(const test::FakeRadioConfig& config) {
  test::FakeRadio radio(config);
  const RunRecord record =
      RunConversation({}, [&radio](const Bytes& written, const std::string& settings) {
        return radio.Respond(written, settings);
      });
  ReplyScript script;
  for (const WireWrite& w : record.writes) {
    Bytes plain = w.reply;
    for (std::uint8_t& b : plain) b ^= w.key;
    script.replies.push_back(plain);
  }
  return EncodeReplyScript(script);
}

bool ConversationSeeds(const fs::path& folder) {
  using Config = test::FakeRadioConfig;
  auto with = [](auto change) {
    Config config;
    change(config);
    return config;
  };
  const std::vector<std::pair<const char*, Config>> seeds = {
      {"firmware-sequence", Config{}},
      {"full-sequence", with([](Config& c) { c.firmwareStamp = std::string(8, '\xFF'); })},
      {"old-firmware", with([](Config& c) { c.firmwareStamp = "V2.31.99"; })},
      {"malformed-firmware-stamp", with([](Config& c) { c.firmwareStamp = "V2,35.00"; })},
      {"other-boot-loader", with([](Config& c) { c.bootStamp = "V1.04.01"; })},
      {"wrong-model", with([](Config& c) { c.modelCode = std::string("ZR609538\0\0", 10); })},
      {"market-a", with([](Config& c) { c.modelCode = std::string("ZR6094A\0\0\0", 10); })},
      {"answers-at-38400", with([](Config& c) { c.answeringRates = {"38400"}; })},
      {"nak-at-second-packet", with([](Config& c) { c.nakAtPacket = 2; })},
      {"end-unanswered", with([](Config& c) { c.answerEnd = false; })},
      {"no-radio", with([](Config& c) { c.answeringRates = {}; })},
  };
  for (const auto& [name, config] : seeds) {
    if (!Write(folder / name, ConversationSeed(config))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rq_fuzz_seeds FOLDER\n");
    return 64;
  }
  const fs::path root = argv[1];
  std::error_code error;
  fs::create_directories(root / "image", error);
  fs::create_directories(root / "protocol", error);
  if (!ImageSeeds(root / "image") || !ConversationSeeds(root / "protocol")) {
    std::fprintf(stderr, "rq_fuzz_seeds: cannot write the seeds into %s\n", argv[1]);
    return 73;
  }
  return 0;
}
