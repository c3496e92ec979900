#pragma once
// Notes the port's read time-out and puts it back on every way out, so an
// exchange can change it for its own replies only.

#include "Timing.h"
#include "serial/SerialPort.h"

namespace rq {

class SavedReadTimeout {
 public:
  explicit SavedReadTimeout(CSerialPort& port) : port_(port), saved_(port.ReadTimeout()) {}
  ~SavedReadTimeout() { port_.SetReadTimeout(saved_); }
  SavedReadTimeout(const SavedReadTimeout&) = delete;
  SavedReadTimeout& operator=(const SavedReadTimeout&) = delete;

 private:
  CSerialPort& port_;
  std::uint32_t saved_;
};

}  // namespace rq
