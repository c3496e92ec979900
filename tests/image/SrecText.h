#pragma once
// Writes S-record texts for the tests, independently of the stand-in
// generator, with the knobs the tests need (lower-case digits, line ends).

#include <cstdint>
#include <string>
#include <vector>

#include "FirmwareImage.h"

namespace rq::test {

struct TestRecord {
  std::uint32_t address;
  std::vector<std::uint8_t> data;
};

// One record with its checksum, without line end.
std::string SrecRecord(char type, std::uint32_t address, const std::vector<std::uint8_t>& data,
                       bool lowerCase = false);

// Header, one S2 record per entry, S8; each record followed by lineEnd.
std::string SrecImage(const std::vector<TestRecord>& records, bool lowerCase = false,
                      const std::string& lineEnd = "\r\n");

// count bytes from address on with the content of TestByte.
TestRecord RecordAt(std::uint32_t address, int count);

// The content tests give to the byte at an address: includes 0x00 and 0xFF.
std::uint8_t TestByte(std::uint32_t address);

// A FirmwareImage holding text as loaded plain text.
FirmwareImage LoadedImage(const std::string& text);

std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace rq::test
