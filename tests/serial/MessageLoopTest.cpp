// The portable dispatcher behind PumpOneMessage, FlushMessages and the
// blocking send that the block-programming worker relies on.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "serial/MessageLoop.h"

namespace rq {
namespace {

class RecordingWindow final : public MessageWindow {
 public:
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
    threads_.push_back(std::this_thread::get_id());
    return static_cast<std::intptr_t>(wParam * 2);
  }
  std::vector<std::uint32_t> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::uint32_t> messages_;
  std::vector<std::thread::id> threads_;
};

constexpr std::uint32_t kA = kMsgBlockJobDone;
constexpr std::uint32_t kB = kMsgProgressSetPos;

class MessageLoop : public ::testing::Test {
 protected:
  // The window is made after the reset, on the test's thread: that makes
  // this thread the user-interface thread.
  MessageLoop() {
    ResetMessageLoopForTesting();
    window = std::make_unique<RecordingWindow>();
  }
  ~MessageLoop() override { ResetMessageLoopForTesting(); }

  // A quit request is a message of the thread, for no window.
  void Post(std::uint32_t message) {
    PostMessageTo(message == kMsgQuit ? nullptr : Target(), message, 0, 0);
  }
  MessageTarget Target() { return static_cast<MessageWindow*>(window.get()); }
  void PumpAll() {
    for (int i = 0; i < 16; ++i) PumpOneMessage();
  }

  std::unique_ptr<RecordingWindow> window;
};

TEST_F(MessageLoop, SendFromAWorkerBlocksUntilTheUserInterfaceThreadDispatchesIt) {
  std::atomic<bool> returned{false};
  std::intptr_t result = 0;
  std::thread worker([&] {
    result = SendMessageTo(Target(), kB, 21, 0);
    returned = true;
  });
  WaitForMessage();  // the worker's message is queued, the worker waits
  EXPECT_FALSE(returned.load());
  PumpOneMessage();
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(result, 42);
  EXPECT_EQ(window->Threads(), (std::vector<std::thread::id>{std::this_thread::get_id()}));
}

TEST_F(MessageLoop, SendOnTheUserInterfaceThreadRunsTheHandlerAtOnce) {
  EXPECT_EQ(SendMessageTo(Target(), kA, 5, 0), 10);
  EXPECT_EQ(window->Messages(), (std::vector<std::uint32_t>{kA}));
}

TEST_F(MessageLoop, EachPumpDropsOneSystemKeyAndOneQuitThenDispatchesAtMostOneMessage) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> queued;
    int pumps;
    std::vector<std::uint32_t> dispatched;
  };
  const Case cases[] = {
      {"a waiting quit is dropped, not dispatched", {kMsgQuit}, 1, {}},
      {"the quit goes, the next message comes", {kMsgQuit, kA}, 1, {kA}},
      {"only one system key is dropped per call; the next one is the call's message",
       {kMsgSysKeyDown, kMsgSysKeyDown, kMsgQuit, kA, kB},
       1,
       {kMsgSysKeyDown}},
      {"later calls reach the rest in order",
       {kMsgSysKeyDown, kMsgSysKeyDown, kMsgQuit, kA, kB},
       3,
       {kMsgSysKeyDown, kA, kB}},
      {"a system key and a quit go in the same call", {kMsgQuit, kMsgSysKeyDown, kA}, 1, {kA}},
      {"a second quit is the one message of the call", {kMsgQuit, kMsgQuit, kA}, 1, {}},
      {"and the next call reaches the message", {kMsgQuit, kMsgQuit, kA}, 2, {kA}},
      {"one message per call, in order", {kA, kB, kA}, 2, {kA, kB}},
  };
  for (const Case& c : cases) {
    ResetMessageLoopForTesting();
    window = std::make_unique<RecordingWindow>();
    for (std::uint32_t message : c.queued) Post(message);
    for (int i = 0; i < c.pumps; ++i) PumpOneMessage();
    EXPECT_EQ(window->Messages(), c.dispatched) << c.what;
  }
}

TEST_F(MessageLoop, FlushDropsPostedMessagesInTheClosedRangeOnly) {
  for (std::uint32_t message :
       {0x00FFu, 0x0100u, 0x0104u, 0x0108u, 0x0109u, 0x0200u, 0x0209u, 0x020Au, kA}) {
    Post(message);
  }
  FlushMessages(0x0100, 0x0108);
  FlushMessages(0x0200, 0x0209);
  PumpAll();
  EXPECT_EQ(window->Messages(), (std::vector<std::uint32_t>{0x00FF, 0x0109, 0x020A, kA}));
}

TEST_F(MessageLoop, ASentMessageSurvivesAFlushSoItsSenderIsNotLeftWaiting) {
  std::thread worker([&] { SendMessageTo(Target(), 0x0101, 1, 0); });
  WaitForMessage();
  FlushMessages(0x0100, 0x0108);
  PumpOneMessage();
  worker.join();
  EXPECT_EQ(window->Messages(), (std::vector<std::uint32_t>{0x0101}));
}

TEST_F(MessageLoop, PostFromAWorkerWakesAWaitingUserInterfaceThread) {
  std::thread worker([&] { PostMessageTo(Target(), kA, 0, 0); });
  WaitForMessage();
  worker.join();
  PumpOneMessage();
  EXPECT_EQ(window->Messages(), (std::vector<std::uint32_t>{kA}));
}

}  // namespace
}  // namespace rq
