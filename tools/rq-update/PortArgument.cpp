#include "PortArgument.h"

#include <cctype>

namespace rq::updatetool {
namespace {

constexpr unsigned kHighestPortNumber = 255;  // the port object keeps 8 bits

bool StartsWithComWord(const std::string& text) {
  return text.size() >= 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(text[2])) == 'M';
}

// Digits only (at least one), as a number; -1 otherwise or when too large.
long ParseDigits(const std::string& digits) {
  if (digits.empty() || digits.size() > 3) return -1;
  long value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

PortArgument ParsePortArgument(const std::string& text) {
  PortArgument result;
  std::string digits = text;
  if (StartsWithComWord(text)) {
    digits = text.substr(3);
    if (!digits.empty() && digits[0] == ' ') digits.erase(0, 1);  // "COM 3", as the list shows it
  }
  const long number = ParseDigits(digits);
  if (number >= 1 && number <= static_cast<long>(kHighestPortNumber)) {
    result.valid = true;
    result.number = static_cast<std::uint8_t>(number);
    return result;
  }
  // "COM0", "COM999", "0": a number that names no port is an error, not a file name.
  if (number >= 0 || text.empty()) return result;
  result.valid = true;
  result.devicePath = text;
  return result;
}

}  // namespace rq::updatetool
