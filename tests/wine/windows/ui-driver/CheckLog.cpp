#include "CheckLog.h"

#include <cstdio>

#include "ScreenPixels.h"

namespace rqwine {

bool CheckLog::Expect(bool passed, const std::string& what) {
  std::printf("%s: %s\n", passed ? "ok" : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!passed && ++failures_ == 1 && !failureShot_.empty()) {
    SaveScreen(failureShot_.c_str());
  }
  return passed;
}

bool CheckLog::ExpectEqual(const std::string& actual, const std::string& expected,
                           const std::string& what) {
  if (actual == expected) return Expect(true, what + " is " + Quoted(expected));
  return Expect(false, what + " is " + Quoted(actual) + ", expected " + Quoted(expected));
}

bool CheckLog::ExpectEqual(long long actual, long long expected, const std::string& what) {
  if (actual == expected) return Expect(true, what + " is " + std::to_string(expected));
  return Expect(false,
                what + " is " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

void CheckLog::Note(const std::string& text) {
  std::printf("  %s\n", text.c_str());
  std::fflush(stdout);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace rqwine
