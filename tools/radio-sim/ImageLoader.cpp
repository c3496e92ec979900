#include "ImageLoader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rq::sim {
namespace {

// A real image is about half a megabyte; anything far larger is not one.
constexpr std::size_t kMaxImageFileBytes = 16u << 20;

int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsAsSRecordText(const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t c : bytes) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    return c == 'S';
  }
  return false;
}

// One line without its line end; returns false with a reason when malformed.
bool LoadRecord(const std::uint8_t* line, std::size_t length, FlashMemory& flash,
                ImageLoadSummary& summary, std::string& reason) {
  if (length < 4 || line[0] != 'S') {
    reason = "not an S-record";
    return false;
  }
  const char type = static_cast<char>(line[1]);
  if (type < '0' || type > '9' || type == '4') {
    reason = std::string("unknown record type S") + type;
    return false;
  }
  if ((length - 2) % 2 != 0) {
    reason = "odd number of hex digits";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 2; i + 1 < length; i += 2) {
    const int high = HexValue(line[i]);
    const int low = HexValue(line[i + 1]);
    if (high < 0 || low < 0) {
      reason = "not a hex digit";
      return false;
    }
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  if (bytes.empty() || bytes[0] != bytes.size() - 1) {
    reason = "byte count does not match the record length";
    return false;
  }
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  if ((sum & 0xFF) != 0xFF) {
    reason = "checksum mismatch";
    return false;
  }
  std::size_t addressBytes = 0;
  if (type == '1') addressBytes = 2;
  if (type == '2') addressBytes = 3;
  if (type == '3') addressBytes = 4;
  if (addressBytes == 0) return true;  // header, count or end record
  if (bytes.size() < 2 + addressBytes) {
    reason = "record too short for its address";
    return false;
  }
  std::uint64_t address = 0;
  for (std::size_t i = 0; i < addressBytes; ++i) address = address * 256 + bytes[1 + i];
  const std::size_t dataCount = bytes.size() - 2 - addressBytes;
  if (address > kFlashSize || dataCount > kFlashSize - address) {
    reason = "data beyond the 1 MiB flash";
    return false;
  }
  flash.Store(static_cast<std::uint32_t>(address), bytes.data() + 1 + addressBytes, dataCount);
  summary.dataRecords += 1;
  summary.dataBytes += dataCount;
  return true;
}

}  // namespace

void ToggleImageScrambling(std::vector<std::uint8_t>& bytes) {
  std::uint16_t key = 0x5AC7;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    bytes[i] ^= static_cast<std::uint8_t>(key & 0xFF);
    bytes[i + 1] ^= static_cast<std::uint8_t>(key >> 8);
    key = static_cast<std::uint16_t>(key + 0x58E3);
  }
  if (i < bytes.size()) bytes[i] ^= static_cast<std::uint8_t>(key & 0xFF);
}

bool LoadImageText(const std::vector<std::uint8_t>& text, FlashMemory& flash,
                   ImageLoadSummary& summary, std::string& error) {
  std::size_t lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n') ++end;
    ++lineNumber;
    std::size_t length = end - pos;
    // Tolerate CR line ends and surrounding blanks.
    while (length > 0 && (text[pos + length - 1] == '\r' || text[pos + length - 1] == ' '))
      --length;
    std::size_t start = pos;
    while (length > 0 && (text[start] == ' ' || text[start] == '\r')) {
      ++start;
      --length;
    }
    if (length > 0) {
      std::string reason;
      if (!LoadRecord(text.data() + start, length, flash, summary, reason)) {
        error = "image line " + std::to_string(lineNumber) + ": " + reason;
        return false;
      }
    }
    pos = end + 1;
  }
  if (summary.dataRecords == 0) {
    error = "the image holds no data records";
    return false;
  }
  return true;
}

bool LoadImageFile(const std::string& path, ImageForm form, FlashMemory& flash,
                   ImageLoadSummary& summary, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open the image " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  char chunk[65536];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > kMaxImageFileBytes) {
      error = "the image " + path + " is too large to be a firmware image";
      return false;
    }
  }
  if (form == ImageForm::kAuto) {
    form = StartsAsSRecordText(bytes) ? ImageForm::kPlain : ImageForm::kScrambled;
  }
  if (form == ImageForm::kScrambled) {
    ToggleImageScrambling(bytes);
    if (!StartsAsSRecordText(bytes)) {
      error = "the image " + path + " is neither S-record text nor its stored form";
      return false;
    }
  }
  summary.form = form;
  // Load into a scratch copy so that a failed load leaves the flash untouched.
  FlashMemory loaded = flash;
  if (!LoadImageText(bytes, loaded, summary, error)) {
    error = path + ": " + error;
    return false;
  }
  flash = loaded;
  return true;
}

}  // namespace rq::sim
