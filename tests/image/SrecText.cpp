#include "SrecText.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "LoadImageBuffer.h"

namespace rq::test {

namespace {

std::string Hex(unsigned byte, bool lowerCase) {
  const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  return {digits[(byte >> 4) & 0xF], digits[byte & 0xF]};
}

}  // namespace

std::string SrecRecord(char type, std::uint32_t address, const std::vector<std::uint8_t>& data,
                       bool lowerCase) {
  const int addressBytes = type == '0' ? 2 : 3;
  const unsigned byteCount = static_cast<unsigned>(addressBytes + data.size() + 1);
  unsigned sum = byteCount;
  std::string line = std::string("S") + type + Hex(byteCount, lowerCase);
  for (int i = addressBytes - 1; i >= 0; --i) {
    sum += (address >> (8 * i)) & 0xFF;
    line += Hex((address >> (8 * i)) & 0xFF, lowerCase);
  }
  for (std::uint8_t byte : data) {
    sum += byte;
    line += Hex(byte, lowerCase);
  }
  return line + Hex(~sum & 0xFF, lowerCase);
}

std::string SrecImage(const std::vector<TestRecord>& records, bool lowerCase,
                      const std::string& lineEnd) {
  std::string text = SrecRecord('0', 0, {'t', 'e', 's', 't'}) + lineEnd;
  for (const TestRecord& record : records)
    text += SrecRecord('2', record.address, record.data, lowerCase) + lineEnd;
  return text + SrecRecord('8', 0, {}) + lineEnd;
}

std::uint8_t TestByte(std::uint32_t address) {
  return static_cast<std::uint8_t>((address * 0x3Du) ^ (address >> 8));
}

TestRecord RecordAt(std::uint32_t address, int count) {
  TestRecord record{address, {}};
  for (int i = 0; i < count; ++i) record.data.push_back(TestByte(address + i));
  return record;
}

FirmwareImage LoadedImage(const std::string& text) {
  FirmwareImage image;
  LoadImageBuffer(image, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                  ImageForm::Plain);
  return image;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace rq::test
