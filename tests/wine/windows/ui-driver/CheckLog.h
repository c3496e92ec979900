#pragma once
// The driver's verdicts: one line per check on standard output, and a count
// of the failures that decides the exit code.

#include <string>

namespace rqwine {

class CheckLog {
 public:
  // Records one check; returns `passed` so callers can stop early.
  bool Expect(bool passed, const std::string& what);
  bool ExpectEqual(const std::string& actual, const std::string& expected, const std::string& what);
  bool ExpectEqual(long long actual, long long expected, const std::string& what);
  void Note(const std::string& text);
  int Failures() const { return failures_; }
  // Saves the screen to this file at the first failure (empty: never).
  void SetFailureShot(const std::string& path) { failureShot_ = path; }

 private:
  int failures_ = 0;
  std::string failureShot_;
};

// Quotes a text for the log, with blanks kept visible by the quotes.
std::string Quoted(const std::string& text);

}  // namespace rqwine
