#include <cstdio>

#include "Commands.h"
#include "ExitCodes.h"
#include "ExtractImageStamp.h"
#include "ImageSource.h"
#include "ImageSummary.h"
#include "LoadImageBuffer.h"
#include "ParseImageRecords.h"
#include "SplitByArea.h"
#include "StartupCheck.h"

namespace rq::imagetool {

namespace {

void PrintArea(const char* name, const AreaFigures& figures) {
  std::printf("  %-15s %8lld %8lld %9lld\n", name, static_cast<long long>(figures.records),
              static_cast<long long>(figures.blocks), static_cast<long long>(figures.bytes));
}

void PrintUpdate(const char* name, const UpdateFigures& figures) {
  const auto minutes = static_cast<int>(figures.seconds / 60);
  std::printf("  %-34s %6lld blocks %8lld bytes  %3dm %04.1fs\n", name,
              static_cast<long long>(figures.blocks), static_cast<long long>(figures.bytes),
              minutes, figures.seconds - 60.0 * minutes);
}

}  // namespace

int RunInspect(const std::string& path, bool embedded) {
  ImageSource source;
  if (const int status = ReadImageSource(path, embedded, source); status != kExitOk) return status;
  std::printf("image:    %s (%s, %zu bytes)\n", source.name.c_str(), FormName(source.form),
              source.bytes.size());

  FirmwareImage image;
  LoadImageBuffer(image, source.bytes.data(), source.bytes.size(), source.form);
  const StartupResult verdict = CheckLoadedImage(image);
  if (verdict != StartupResult::Ok) {
    std::printf("verdict:  refused: %s\n", StartupMessage(verdict));
    return kExitRefused;
  }
  std::printf("verdict:  ok\n");
  std::printf("boot:     %.8s at 0x%05X\n", image.imageBootStamp.data(), kImageBootStampAddress);
  std::printf("firmware: %.8s at 0x%05X\n", image.imageFirmwareStamp.data(),
              kImageFirmwareStampAddress);

  // The check keeps no records; parse a second copy to count them per area.
  FirmwareImage copy;
  LoadImageBuffer(copy, source.bytes.data(), source.bytes.size(), source.form);
  RecordList all, low, main, boot;
  ParseImageRecords(copy, all);
  SplitByArea(all, low, main, boot);

  std::printf("\n  %-15s %8s %8s %9s\n", "area", "records", "blocks", "bytes");
  PrintArea("low", FiguresOf(low, image.lowAreaBlocks));
  PrintArea("main", FiguresOf(main, image.mainAreaBlocks));
  PrintArea("boot", FiguresOf(boot, image.bootAreaBlocks));
  PrintArea("boot, staged", FiguresOf(boot, image.relocatedBootBlocks));

  std::printf("\nprogramming at 19200 baud 8N2, packets and replies only:\n");
  PrintUpdate("firmware update (low, main)",
              UpdateFiguresOf({&image.lowAreaBlocks, &image.mainAreaBlocks}));
  PrintUpdate(
      "full update (low, staged boot, main)",
      UpdateFiguresOf({&image.lowAreaBlocks, &image.relocatedBootBlocks, &image.mainAreaBlocks}));
  return kExitOk;
}

}  // namespace rq::imagetool
