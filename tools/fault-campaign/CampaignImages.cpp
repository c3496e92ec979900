#include "CampaignImages.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "image/ExtractImageStamp.h"
#include "image/ImageFile.h"
#include "image/LoadImageBuffer.h"
#include "image/StartupCheck.h"

namespace rq::campaign {
namespace {

struct Segment {
  std::uint32_t start;
  std::uint32_t end;  // exclusive
};

// Every area, a hole in the main area, and the stamps' blocks.
constexpr std::array<Segment, 7> kSegments{{
    {0x0E000, 0x0E040},  // main area below the low area
    {0x10000, 0x10080},  // low area
    {0x14000, 0x14080},  // main area
    {0xC21C0, 0xC2200},  // main area: the firmware stamp and its copy
    {0xC3000, 0xC3040},  // main area, after the stamp
    {0xFA000, 0xFA040},  // boot area: the boot stamp
    {0xFFF00, 0xFFF40},  // boot area, last block
}};

constexpr std::uint32_t kBootStampAddress = 0xFA00A;
constexpr std::uint32_t kFirmwareStampAddress = 0xC21D2;
constexpr std::uint32_t kFirmwareCopyAddress = 0xC21C9;
constexpr std::size_t kRecordBytes = 32;

struct ImageText {
  const char* firmwareStamp;
  const char* firmwareCopy;
  std::uint64_t contentSeed;
};

std::uint8_t ContentByte(std::uint32_t address, std::uint64_t seed) {
  std::uint64_t z = (address + seed) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint8_t>(z ^ (z >> 31));
}

std::uint8_t ImageByte(std::uint32_t address, const ImageText& text) {
  const struct {
    std::uint32_t at;
    const char* chars;
  } stamps[] = {{kBootStampAddress, "V1.04.00"},
                {kFirmwareStampAddress, text.firmwareStamp},
                {kFirmwareCopyAddress, text.firmwareCopy}};
  for (const auto& stamp : stamps) {
    const std::size_t length = std::strlen(stamp.chars);
    if (address >= stamp.at && address < stamp.at + length) {
      return static_cast<std::uint8_t>(stamp.chars[address - stamp.at]);
    }
  }
  // The boot loader is the same in both images: only the firmware differs.
  const std::uint64_t seed = address >= 0xF0000 ? 0 : text.contentSeed;
  return ContentByte(address, seed);
}

void AppendRecord(std::string& out, char type, std::uint32_t address, int addressBytes,
                  const std::uint8_t* data, std::size_t count) {
  char digits[8];
  const auto byteCount = static_cast<unsigned>(addressBytes + count + 1);
  unsigned sum = byteCount;
  out += 'S';
  out += type;
  std::snprintf(digits, sizeof digits, "%02X", byteCount);
  out += digits;
  for (int i = addressBytes - 1; i >= 0; --i) {
    const unsigned byte = (address >> (8 * i)) & 0xFFu;
    std::snprintf(digits, sizeof digits, "%02X", byte);
    out += digits;
    sum += byte;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(data[i]));
    out += digits;
    sum += data[i];
  }
  std::snprintf(digits, sizeof digits, "%02X", 0xFFu - (sum & 0xFFu));
  out += digits;
  out += "\r\n";
}

std::string MakeText(const ImageText& text) {
  std::string out;
  const char header[] = "fault campaign image";
  AppendRecord(out, '0', 0, 2, reinterpret_cast<const std::uint8_t*>(header), sizeof header - 1);
  std::array<std::uint8_t, kRecordBytes> data{};
  for (const Segment& segment : kSegments) {
    for (std::uint32_t address = segment.start; address < segment.end; address += kRecordBytes) {
      for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = ImageByte(address + static_cast<std::uint32_t>(i), text);
      }
      AppendRecord(out, '2', address, 3, data.data(), data.size());
    }
  }
  AppendRecord(out, '8', 0, 3, nullptr, 0);
  return out;
}

bool Make(const std::string& path, const ImageText& text, CampaignImage& image,
          std::string& error) {
  const std::string srec = MakeText(text);
  for (const Segment& segment : kSegments) {
    for (std::uint32_t address = segment.start; address < segment.end; ++address) {
      image.dataBytes.emplace_back(address, ImageByte(address, text));
    }
  }
  const std::vector<std::uint8_t> bytes(srec.begin(), srec.end());
  if (WriteImageFile(path, bytes) != 0) {
    error = "cannot write " + path;
    return false;
  }
  image.path = path;
  if (LoadImageBuffer(image.image, bytes.data(), bytes.size(), ImageForm::Plain) != 0) {
    error = "cannot load " + path;
    return false;
  }
  const StartupResult result = CheckLoadedImage(image.image);
  if (result != StartupResult::Ok) {
    error = path + " fails the start-up check: " + StartupMessage(result);
    return false;
  }
  return true;
}

}  // namespace

bool MakeCampaignImages(const std::string& folder, CampaignImage& update, CampaignImage& installed,
                        std::string& error) {
  return Make(folder + "/update.s19", {"V2.35.00", "V23500", 0}, update, error) &&
         Make(folder + "/installed.s19", {"V2.33.00", "V23300", 0x5A5A5A}, installed, error);
}

std::size_t FlashMismatches(const CampaignImage& image, const std::vector<std::uint8_t>& flash) {
  std::size_t mismatches = 0;
  for (const auto& [address, expected] : image.dataBytes) {
    if (address >= flash.size() || flash[address] != expected) ++mismatches;
  }
  return mismatches;
}

std::uint32_t StampBlockAddress(const FirmwareImage& image) {
  for (const WriteBlock& block : image.mainAreaBlocks) {
    const std::uint32_t end = block.address + static_cast<std::uint32_t>(block.count);
    if (block.address <= kImageFirmwareStampAddress && kImageFirmwareStampAddress < end) {
      return block.address;
    }
  }
  return 0;
}

}  // namespace rq::campaign
