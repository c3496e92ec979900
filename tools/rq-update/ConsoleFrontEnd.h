#pragma once
// rq-update's side of an update run: the progress bar on the terminal (or
// plain lines into a file or pipe), the dialog's messages as text, and with
// --verbose the trace of every step.

#include <chrono>
#include <cstdio>
#include <string>

#include "RunFrontEnd.h"
#include "image/FirmwareImage.h"

namespace rq::updatetool {

struct ConsoleOptions {
  bool terminal = false;  // stdout is a terminal: redraw one bar in place
  int width = 80;         // columns of that terminal
  bool verbose = false;   // steps to stderr
};

class ConsoleFrontEnd final : public RunFrontEnd {
 public:
  ConsoleFrontEnd(std::FILE* out, std::FILE* err, const FirmwareImage& image,
                  ConsoleOptions options);

  void SetProgressRange(int lower, int upper) override;
  void SetProgressPos(int position) override;
  void DisableRunControls() override {}  // nothing a terminal user could press mid-run
  void EnableRunControls() override {}
  void ShowMessageBox(const std::string& text, const std::string& caption,
                      MessageIcon icon) override;
  void Trace(const std::string& line) override;

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(int position, bool force);
  void EndBarLine();

  std::FILE* out_;
  std::FILE* err_;
  const FirmwareImage& image_;
  ConsoleOptions options_;

  int lower_ = 0;
  int upper_ = 0;
  double bytesPerBlock_ = 0.0;
  bool measuring_ = false;  // the first block has been acknowledged
  int firstPosition_ = 0;
  Clock::time_point firstAck_{};
  Clock::time_point lastDraw_{};
  bool barOnLine_ = false;
  std::size_t lastBarLength_ = 0;
  int lastPlainStep_ = -1;  // tenths of the range already reported
};

}  // namespace rq::updatetool
