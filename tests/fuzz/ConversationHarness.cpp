#include "ConversationHarness.h"

#include <mutex>

#include "FakeLine.h"
#include "FuzzCheck.h"
#include "RunContext.h"
#include "RunFrontEnd.h"
#include "SrecText.h"
#include "UpdateRun.h"
#include "image/LoadImageBuffer.h"
#include "image/StartupCheck.h"
#include "serial/BootPort.h"
#include "serial/ManualTimeSource.h"
#include "serial/MessageLoop.h"

namespace rq::fuzz {
namespace {

// A local clock that moves with the tick counter, so that the second hunt of
// the full sequence takes another clock byte and the link another key.
class MovingClock final : public ManualTimeSource {
 public:
  explicit MovingClock(unsigned secondsOffset) : offset_(secondsOffset) {}
  LocalClock Now() override {
    const std::uint32_t seconds = TickMs() / 1000 + offset_;
    LocalClock now;
    now.second = static_cast<std::uint16_t>(seconds % 60);
    now.minute = static_cast<std::uint16_t>((seconds / 60) % 60);
    return now;
  }

 private:
  unsigned offset_;
};

class RecordingFrontEnd final : public RunFrontEnd {
 public:
  RecordingFrontEnd(RunRecord& record, std::mutex& mutex) : record_(record), mutex_(mutex) {}
  void SetProgressRange(int /*lower*/, int upper) override { record_.rangeUpper = upper; }
  void SetProgressPos(int position) override { record_.positions.push_back(position); }
  void DisableRunControls() override {}
  void EnableRunControls() override {}
  void ShowMessageBox(const std::string& text, const std::string&, MessageIcon) override {
    ++record_.boxes;
    record_.boxText = text;
  }
  void Trace(const std::string& line) override {
    std::lock_guard<std::mutex> lock(mutex_);
    record_.steps.push_back(line);
    record_.writesBefore.push_back(record_.writes.size());
  }

 private:
  RunRecord& record_;
  std::mutex& mutex_;
};

FirmwareImage& Image() {
  static FirmwareImage image = [] {
    FirmwareImage loaded;
    const std::string text = SmallImageText();
    const bool ok = LoadImageBuffer(loaded, reinterpret_cast<const std::uint8_t*>(text.data()),
                                    text.size(), ImageForm::Plain) == 0 &&
                    CheckLoadedImage(loaded) == StartupResult::Ok;
    RQ_FUZZ_CHECK(ok, "the conversation's image does not pass the start-up check");
    return loaded;
  }();
  return image;
}

}  // namespace

const FirmwareImage& ConversationImage() {
  return Image();
}

RunRecord RunConversation(const ReplyScript& script, const Radio& radio) {
  RunRecord record;
  std::mutex mutex;
  MovingClock clock(script.options >> 1);
  ScopedTimeSource useClock(clock);
  test::FakeLine line(clock);
  CBootPort port(line);
  std::size_t next = 0;
  line.responder = [&](const Bytes& written, const std::string& settings) {
    // Called on the thread that writes: the user-interface thread, or the
    // block worker while it owns the port.
    const std::uint8_t key = port.LinkKey();
    Bytes reply;
    if (radio) {
      reply = radio(written, settings);
    } else if (next < script.replies.size()) {
      reply = script.replies[next];
      if ((script.options & kRawReplies) == 0) {
        for (std::uint8_t& b : reply) b ^= key;
      }
    }
    ++next;
    std::lock_guard<std::mutex> lock(mutex);
    record.writes.push_back({written, key, reply});
    return reply;
  };

  RecordingFrontEnd frontEnd(record, mutex);
  {
    RunContext context(Image(), frontEnd, port);
    record.result = RunUpdate(context);
    record.errorCode = context.errorCode;
    record.firmwareBlank = context.firmwareBlank;
    record.bootVersionMatches = context.bootVersionMatches;
  }
  record.portOpen = port.IsOpen() != 0;
  record.elapsedMs = clock.TickMs();
  port.SetOpen(0);
  // Each run starts with a message layer of its own.
  ResetMessageLoopForTesting();
  return record;
}

}  // namespace rq::fuzz
