#pragma once
// One session: a virtual radio on its own pseudo-terminal, one update run of
// rq-update against it, and what both left behind.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rq::campaign {

struct SessionSetup {
  std::string simPath;
  std::string updatePath;
  std::vector<std::string> simArgs;  // the radio's scenario and fault
  std::string imagePath;             // what rq-update programs
  std::string workDir;               // this session's files
  // The longest an update run may take, from start to its message. The
  // longest run without a fault takes about 10 s; the worst case of the
  // conversation (two hunts that find a radio at the last rate, the pause,
  // the longest time-outs) stays below 45 s.
  std::chrono::seconds runLimit{60};
};

// nlohmann::json's destructor reserves a vector, which clang-tidy takes for
// a throw out of this struct's destructor.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct SessionResult {
  bool radioStarted = false;
  std::string device;
  bool runEnded = false;     // rq-update showed its message and asked for the next radio
  bool hang = false;         // it did not do so within the run limit (and was killed)
  bool exitedEarly = false;  // it ended without asking (a crash, or a refused image)
  bool exitHang = false;     // it did not end after its input closed (and was killed)
  int exitCode = -1;         // minus the signal when a signal ended it
  double runSeconds = 0;     // from start to the question for the next radio
  // Whether rq-update still held the device while it waited for the next radio.
  bool portHeldAfterRun = false;
  std::string out;
  std::string err;
  nlohmann::json report;  // the radio's
  std::vector<std::uint8_t> flash;
  std::string flashPath;  // the radio's flash dump
  std::string radioErr;
};

SessionResult RunSession(const SessionSetup& setup);

}  // namespace rq::campaign
