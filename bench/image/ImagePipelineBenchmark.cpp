// The start-up image pipeline on the stand-in firmware, in MB/s of image
// text: descrambling, parsing, block assembly and the two stamps, and the
// stages alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BuildWriteBlocks.h"
#include "DescrambleImage.h"
#include "ExtractImageStamp.h"
#include "ImageFile.h"
#include "LoadImageBuffer.h"
#include "ParseImageRecords.h"
#include "StartupCheck.h"
#include "rq/StandInImagePaths.h"

namespace rq {
namespace {

const std::vector<std::uint8_t>& ScrambledStandIn() {
  static const std::vector<std::uint8_t> scrambled = [] {
    std::vector<std::uint8_t> bytes;
    if (ReadImageFile(kStandInSrecPath, bytes) != 0) std::abort();
    DescrambleImage(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return bytes;
  }();
  return scrambled;
}

void SetThroughput(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(ScrambledStandIn().size()));
}

void BM_WholePipeline(benchmark::State& state) {
  const std::vector<std::uint8_t>& stored = ScrambledStandIn();
  for (auto _ : state) {
    FirmwareImage image;
    LoadImageBuffer(image, stored.data(), stored.size(), ImageForm::Scrambled);
    if (BuildWriteBlocks(image) != 0) state.SkipWithError("image refused");
    ExtractImageStamp(image.bootAreaBlocks, kImageBootStampAddress, image.imageBootStamp);
    ExtractImageStamp(image.mainAreaBlocks, kImageFirmwareStampAddress, image.imageFirmwareStamp);
    benchmark::DoNotOptimize(image.imageFirmwareStamp);
  }
  SetThroughput(state);
}
BENCHMARK(BM_WholePipeline)->Unit(benchmark::kMicrosecond);

// The same plus the version checks and the staged boot copy: all a program
// does with its image at start-up.
void BM_StartupCheck(benchmark::State& state) {
  const std::vector<std::uint8_t>& stored = ScrambledStandIn();
  for (auto _ : state) {
    FirmwareImage image;
    LoadImageBuffer(image, stored.data(), stored.size(), ImageForm::Scrambled);
    if (CheckLoadedImage(image) != StartupResult::Ok) state.SkipWithError("image refused");
    benchmark::DoNotOptimize(image.relocatedBootBlocks.data());
  }
  SetThroughput(state);
}
BENCHMARK(BM_StartupCheck)->Unit(benchmark::kMicrosecond);

void BM_Descramble(benchmark::State& state) {
  std::vector<std::uint8_t> buffer = ScrambledStandIn();
  for (auto _ : state) {
    DescrambleImage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    benchmark::ClobberMemory();
  }
  SetThroughput(state);
}
BENCHMARK(BM_Descramble)->Unit(benchmark::kMicrosecond);

void BM_Parse(benchmark::State& state) {
  FirmwareImage image;
  const std::vector<std::uint8_t>& stored = ScrambledStandIn();
  LoadImageBuffer(image, stored.data(), stored.size(), ImageForm::Scrambled);
  const std::int32_t start = image.parseCursor;
  for (auto _ : state) {
    RecordList records;
    image.parseCursor = start;
    if (ParseImageRecords(image, records) != 0) state.SkipWithError("text refused");
    benchmark::DoNotOptimize(records.data());
  }
  SetThroughput(state);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rq
