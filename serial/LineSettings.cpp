#include "LineSettings.h"

#include <cctype>
#include <vector>

namespace rq {
namespace {

constexpr std::uint32_t kHighestBaudRate = 4000000;

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool ReadDecimal(const std::string& field, std::uint32_t limit, std::uint32_t& value) {
  if (field.empty() || field.size() > 7) return false;
  std::uint32_t result = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    result = result * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (result == 0 || result > limit) return false;
  value = result;
  return true;
}

bool ReadParity(const std::string& field, Parity& parity) {
  if (field.size() != 1) return false;
  switch (std::toupper(static_cast<unsigned char>(field[0]))) {
    case 'N':
      parity = Parity::None;
      return true;
    case 'E':
      parity = Parity::Even;
      return true;
    case 'O':
      parity = Parity::Odd;
      return true;
    case 'M':
      parity = Parity::Mark;
      return true;
    case 'S':
      parity = Parity::Space;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ParseLineSettings(const std::string& text, LineSettings& settings) {
  const std::vector<std::string> fields = SplitFields(text);
  if (fields.size() != 4) return false;
  LineSettings parsed;
  std::uint32_t dataBits = 0;
  std::uint32_t stopBits = 0;
  if (!ReadDecimal(fields[0], kHighestBaudRate, parsed.baudRate)) return false;
  if (!ReadParity(fields[1], parsed.parity)) return false;
  if (!ReadDecimal(fields[2], 8, dataBits) || dataBits < 5) return false;
  if (!ReadDecimal(fields[3], 2, stopBits)) return false;
  parsed.dataBits = static_cast<int>(dataBits);
  parsed.stopBits = static_cast<int>(stopBits);
  settings = parsed;
  return true;
}

}  // namespace rq
