#include "ProgressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rq::updatetool {
namespace {

constexpr int kMinBarCells = 10;
constexpr int kMaxBarCells = 40;
// Room kept for the longest text after the bar, so the bar keeps its length
// while the rate and the time left come and go.
constexpr int kTailRoom = 52;

std::string FormatRate(double bytesPerSecond) {
  char text[32];
  if (bytesPerSecond >= 1000.0) {
    std::snprintf(text, sizeof text, "%.1f kB/s", bytesPerSecond / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%.0f B/s", bytesPerSecond);
  }
  return text;
}

std::string FormatSeconds(double seconds) {
  const long whole = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld left", whole / 60, whole % 60);
  return text;
}

}  // namespace

int ProgressPercent(int done, int total) {
  if (total <= 0) return 100;
  const int clamped = std::clamp(done, 0, total);
  return static_cast<int>(static_cast<long long>(clamped) * 100 / total);
}

std::string FormatProgressBar(const ProgressSnapshot& progress, int width) {
  char counts[64];
  std::snprintf(counts, sizeof counts, "  %d/%d blocks  %3d%%", progress.done, progress.total,
                ProgressPercent(progress.done, progress.total));
  std::string tail = counts;
  // Rate and time left only once there is something to measure them by.
  if (progress.elapsedSeconds > 0.0 && progress.bytesDone > 0.0) {
    const double rate = progress.bytesDone / progress.elapsedSeconds;
    tail += "  " + FormatRate(rate);
    if (progress.done > 0 && progress.done < progress.total) {
      const double perBlock = progress.elapsedSeconds / progress.done;
      tail += "  " + FormatSeconds(perBlock * (progress.total - progress.done));
    }
  }
  const int room = width - kTailRoom - 2;
  const int cells = std::clamp(room, kMinBarCells, kMaxBarCells);
  const int filled = ProgressPercent(progress.done, progress.total) * cells / 100;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(cells - filled), '-') + "]" + tail;
}

std::string FormatProgressLine(const ProgressSnapshot& progress) {
  char text[64];
  std::snprintf(text, sizeof text, "Programming: %d/%d blocks (%d%%)", progress.done,
                progress.total, ProgressPercent(progress.done, progress.total));
  return text;
}

}  // namespace rq::updatetool
