#include "ConsoleFrontEnd.h"

#include "ProgressText.h"

namespace rq::updatetool {
namespace {

// A redraw per acknowledged block would be ~25 a second; a few do.
constexpr std::chrono::milliseconds kRedrawInterval{100};
// Plain output gets a line every this many per cent.
constexpr int kPlainLineStepPercent = 10;

double DataBytes(const BlockList& list) {
  double bytes = 0.0;
  for (const WriteBlock& block : list) bytes += block.count;
  return bytes;
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(std::FILE* out, std::FILE* err, const FirmwareImage& image,
                                 ConsoleOptions options)
    : out_(out), err_(err), image_(image), options_(options) {}

void ConsoleFrontEnd::SetProgressRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  measuring_ = false;
  lastPlainStep_ = -1;
  // The range counts the boot area's blocks only in the full sequence; the
  // rate shown is in data bytes, averaged over the blocks of the sequence.
  const int firmwareBlocks =
      static_cast<int>(image_.lowAreaBlocks.size() + image_.mainAreaBlocks.size());
  double bytes = DataBytes(image_.lowAreaBlocks) + DataBytes(image_.mainAreaBlocks);
  if (upper != firmwareBlocks) bytes += DataBytes(image_.bootAreaBlocks);
  bytesPerBlock_ = upper > 0 ? bytes / upper : 0.0;
}

void ConsoleFrontEnd::SetProgressPos(int position) {
  if (options_.verbose) Trace("bar at " + std::to_string(position));
  if (position < 0) {  // the bar empties at the start and the end of a run
    EndBarLine();
    return;
  }
  if (!measuring_) {
    measuring_ = true;
    firstPosition_ = position;
    firstAck_ = Clock::now();
  }
  Draw(position, position >= upper_);
}

void ConsoleFrontEnd::Draw(int position, bool force) {
  const Clock::time_point now = Clock::now();
  ProgressSnapshot snapshot;
  snapshot.done = position - lower_;  // what the dialog's bar would show
  snapshot.total = upper_ - lower_;
  snapshot.elapsedSeconds = std::chrono::duration<double>(now - firstAck_).count();
  snapshot.bytesDone = (position - firstPosition_) * bytesPerBlock_;

  if (options_.terminal) {
    if (!force && barOnLine_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    std::string bar = FormatProgressBar(snapshot, options_.width - 1);
    const std::size_t length = bar.size();
    if (length < lastBarLength_) bar.append(lastBarLength_ - length, ' ');  // wipe the longer one
    lastBarLength_ = length;
    std::fprintf(out_, "\r%s", bar.c_str());
    std::fflush(out_);
    barOnLine_ = true;
    return;
  }
  const int percent = ProgressPercent(snapshot.done, snapshot.total);
  const int step = percent / kPlainLineStepPercent;
  if (step == lastPlainStep_) return;
  lastPlainStep_ = step;
  std::fprintf(out_, "%s\n", FormatProgressLine(snapshot).c_str());
  std::fflush(out_);
}

void ConsoleFrontEnd::EndBarLine() {
  if (!barOnLine_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  barOnLine_ = false;
  lastBarLength_ = 0;
}

void ConsoleFrontEnd::ShowMessageBox(const std::string& text, const std::string& caption,
                                     MessageIcon icon) {
  EndBarLine();
  if (icon == MessageIcon::Error) {
    std::fprintf(err_, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(err_);
  } else {
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
  }
}

void ConsoleFrontEnd::Trace(const std::string& line) {
  if (!options_.verbose) return;
  EndBarLine();
  std::fprintf(err_, "rq-update: %s\n", line.c_str());
  std::fflush(err_);
}

}  // namespace rq::updatetool
