#pragma once
// How rq-update shows the progress of programming: a bar redrawn in place on
// a terminal, plain lines otherwise.

#include <string>

namespace rq::updatetool {

struct ProgressSnapshot {
  int done = 0;                 // blocks programmed
  int total = 0;                // blocks the sequence programs
  double elapsedSeconds = 0.0;  // since the first block was acknowledged
  double bytesDone = 0.0;       // data bytes in the blocks counted by elapsedSeconds
};

// "[########------------]  123/456 blocks  27%  1.5 kB/s  0:42 left", fitted
// to `width` columns by shortening the bar.
std::string FormatProgressBar(const ProgressSnapshot& progress, int width);

// "Programming: 123/456 blocks (27%)".
std::string FormatProgressLine(const ProgressSnapshot& progress);

int ProgressPercent(int done, int total);

}  // namespace rq::updatetool
