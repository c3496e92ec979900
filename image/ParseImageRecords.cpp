#include "ParseImageRecords.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "CopyHexText.h"
#include "HexDigitValue.h"

namespace rq {

namespace {

constexpr int kMinByteCount = 4;                        // address (3) and checksum (1)
constexpr int kMaxByteCount = kMaxRecordDataBytes + 4;  // 0x84: as much as hexText holds
constexpr std::int32_t kAddressDigits = 6;

// The text with its bound: every read goes through Has() first, because the
// buffer has no terminator.
struct TextReader {
  const char* text;
  std::int32_t length;
  std::int32_t& cursor;

  bool Has(std::int32_t characters) const { return characters <= length - cursor; }
  char Next() { return text[cursor++]; }
  int NextByte() {
    const int value = HexPairValue(text[cursor], text[cursor + 1]);
    cursor += 2;
    return value;
  }
  void SkipSeparators() {
    while (cursor < length && (text[cursor] == ' ' || text[cursor] == '\r' || text[cursor] == '\n'))
      ++cursor;
  }
};

// Moves on to the next "S"; false when the text ends first.
bool SkipHeader(TextReader& reader) {
  const void* next = std::memchr(reader.text + reader.cursor, 'S',
                                 static_cast<std::size_t>(reader.length - reader.cursor));
  if (next == nullptr) return false;
  reader.cursor = static_cast<std::int32_t>(static_cast<const char*>(next) - reader.text);
  return true;
}

// The value of every pair of characters as a byte, indexed by the first
// character times 256 plus the second: one look-up per byte instead of two
// conversions, shifts and adds.
struct PairValueTable {
  std::array<std::uint8_t, 256 * 256> value{};
  constexpr PairValueTable() {
    for (int high = 0; high < 256; ++high)
      for (int low = 0; low < 256; ++low)
        value[static_cast<std::size_t>(high * 256 + low)] =
            HexPairValue(static_cast<char>(high), static_cast<char>(low));
  }
};
constexpr PairValueTable kPairValues{};

// The sum modulo 256 of the bytes written as count pairs of hex digits.
std::uint8_t SumOfBytes(const char* digits, std::int32_t count) {
  unsigned sum = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const unsigned high = static_cast<unsigned char>(digits[2 * i]);
    const unsigned low = static_cast<unsigned char>(digits[2 * i + 1]);
    sum += kPairValues.value[high * 256 + low];
  }
  return static_cast<std::uint8_t>(sum);
}

// One data record after its "S2", read into work when its checksum holds.
// work is not cleared between records: only its first 2 * count characters
// mean anything.
bool ReadDataRecord(TextReader& reader, ImageRecord& work) {
  if (!reader.Has(2)) return false;
  const int byteCount = reader.NextByte();
  if (byteCount < kMinByteCount || byteCount > kMaxByteCount) return false;
  const std::int32_t dataBytes = byteCount - kMinByteCount;
  if (!reader.Has(kAddressDigits + 2 * dataBytes + 2)) return false;

  const int a2 = reader.NextByte();
  const int a1 = reader.NextByte();
  const int a0 = reader.NextByte();
  // The sum is taken modulo 256, so 8-bit arithmetic is exact and lets the
  // compiler add many digits at a time.
  std::uint8_t sum = static_cast<std::uint8_t>(byteCount + a2 + a1 + a0);
  const char* data = reader.text + reader.cursor;
  sum = static_cast<std::uint8_t>(sum + SumOfBytes(data, dataBytes));
  reader.cursor += 2 * dataBytes;
  const char* checksumText = reader.text + reader.cursor;
  const int checksum = reader.NextByte();
  if (checksum != 0xFF - sum) return false;

  work.count = dataBytes;
  work.address = static_cast<std::uint32_t>(a2) << 16 | static_cast<std::uint32_t>(a1) << 8 |
                 static_cast<std::uint32_t>(a0);
  CopyHexText(work.hexText.data(), data, static_cast<std::size_t>(2 * dataBytes));
  work.checksumText[0] = checksumText[0];
  work.checksumText[1] = checksumText[1];
  return true;
}

// How many records a text is likely to hold, judged by its first data
// record: images are written as lines of equal length. A wrong guess costs
// only time (the list grows, or keeps unused room); the cap bounds the room.
std::size_t LikelyRecords(const TextReader& reader, const ImageRecord& first) {
  constexpr std::size_t kRecordFrame = 2 + 2 + 6 + 2 + 2;  // "S2", count, address, checksum, CRLF
  constexpr std::size_t kLikelyCap = 1u << 16;
  const auto remaining = static_cast<std::size_t>(reader.length - reader.cursor);
  const std::size_t line = kRecordFrame + 2 * static_cast<std::size_t>(first.count);
  return std::min(1 + remaining / line, kLikelyCap);
}

}  // namespace

int VisitImageRecords(FirmwareImage& image, RecordVisitor& visitor) {
  if (image.imageText == nullptr || image.imageLength < 0 || image.parseCursor < 0 ||
      image.parseCursor > image.imageLength)
    return 1;
  TextReader reader{reinterpret_cast<const char*>(image.imageText.get()), image.imageLength,
                    image.parseCursor};
  ImageRecord work{};
  bool headerSeen = false;

  reader.SkipSeparators();
  if (!reader.Has(1) || reader.text[reader.cursor] != 'S') return 1;
  bool firstRecord = true;

  // Every pass consumes at least the two characters "S" and the type, so the
  // loop ends within imageLength / 2 passes whatever the text holds.
  for (;;) {
    reader.SkipSeparators();
    if (!reader.Has(2) || reader.Next() != 'S') return 1;
    switch (reader.Next()) {
      case '0':
        if (headerSeen || !SkipHeader(reader)) return 1;
        headerSeen = true;
        break;
      case '2':
        if (!headerSeen || !ReadDataRecord(reader, work)) return 1;
        if (firstRecord) visitor.Expect(LikelyRecords(reader, work));
        firstRecord = false;
        if (!visitor.Take(work)) return 1;
        break;
      case '5':
      case '7':
      case '8':
        return headerSeen ? 0 : 1;
      default:
        return 1;  // S1, S3, S9 and anything else: not in this image format
    }
  }
}

int ParseImageRecords(FirmwareImage& image, RecordList& records) {
  class Appender : public RecordVisitor {
   public:
    explicit Appender(RecordList& list) : list_(list) {}
    void Expect(std::size_t records) override { list_.reserve(list_.size() + records); }
    bool Take(ImageRecord& record) override {
      list_.push_back(record);
      return true;
    }

   private:
    RecordList& list_;
  } appender(records);
  return VisitImageRecords(image, appender);
}

}  // namespace rq
