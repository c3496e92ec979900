// The message layer with a toolkit loop attached, as the Linux window runs
// it: every pump gives the toolkit a turn, a worker's message wakes the
// toolkit's wait, and the wait ends only when a message is queued.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "serial/MessageLoop.h"
#include "serial/MessageQueue.h"

namespace rq {
namespace {

// A toolkit whose wait sleeps until woken, like a real event loop with
// nothing to do; it counts what the dispatcher asked of it.
class FakeToolkit final : public ToolkitLoop {
 public:
  void DispatchOne() override { ++dispatched; }
  void WaitAndDispatch() override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waits;
    woken_.wait_for(lock, std::chrono::seconds(5), [&] { return wakeRequested_; });
    wakeRequested_ = false;
  }
  void Wake() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wakeRequested_ = true;
      ++wakes;
    }
    woken_.notify_all();
  }

  std::atomic<int> dispatched{0};
  std::atomic<int> waits{0};
  std::atomic<int> wakes{0};

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakeRequested_ = false;
};

class Receiver final : public MessageWindow {
 public:
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t /*lParam*/) override {
    last = message;
    ++count;
    return static_cast<std::intptr_t>(wParam) + 1;
  }
  std::atomic<std::uint32_t> last{0};
  std::atomic<int> count{0};
};

class ToolkitLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageLoopForTesting();
    BindMessageLoopToThisThread();
    TheMessageQueue().AttachToolkitLoop(&toolkit);
  }
  void TearDown() override {
    TheMessageQueue().AttachToolkitLoop(nullptr);
    ResetMessageLoopForTesting();
  }
  FakeToolkit toolkit;
  Receiver receiver;
};

TEST_F(ToolkitLoopTest, EveryPumpGivesTheToolkitOneTurn) {
  PumpOneMessage();  // empty queue: only the toolkit
  EXPECT_EQ(toolkit.dispatched, 1);

  PostMessageTo(&receiver, kMsgUser + 7, 0, 0);
  PostMessageTo(&receiver, kMsgUser + 8, 0, 0);
  PumpOneMessage();
  EXPECT_EQ(receiver.count, 1);  // still at most one queued message per pump
  EXPECT_EQ(receiver.last, kMsgUser + 7);
  EXPECT_EQ(toolkit.dispatched, 2);
}

TEST_F(ToolkitLoopTest, WorkerSendWakesTheToolkitWaitAndIsServedByThePump) {
  std::atomic<std::intptr_t> reply{0};
  std::thread worker([&] {
    // Let the user-interface thread fall asleep in the toolkit's wait first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reply = SendMessageTo(&receiver, kMsgProgressSetPos, 41, 0);
  });
  WaitForMessage();  // returns only because the send woke the toolkit
  EXPECT_GE(toolkit.waits, 1);
  EXPECT_GE(toolkit.wakes, 1);
  EXPECT_EQ(TheMessageQueue().PendingCount(), 1u);
  PumpOneMessage();
  worker.join();
  EXPECT_EQ(reply, 42);  // the blocking send got the handler's result
  EXPECT_EQ(receiver.last, kMsgProgressSetPos);
}

TEST_F(ToolkitLoopTest, PostFromAnotherThreadWakesTheToolkit) {
  std::thread poster([&] { PostMessageTo(&receiver, kMsgUser + 2, 0, 0); });
  poster.join();
  EXPECT_EQ(toolkit.wakes, 1);
  WaitForMessage();  // a message waits: no toolkit wait needed
  EXPECT_EQ(toolkit.waits, 0);
}

TEST_F(ToolkitLoopTest, DetachedToolkitIsLeftAlone) {
  TheMessageQueue().AttachToolkitLoop(nullptr);
  PostMessageTo(&receiver, kMsgUser + 3, 0, 0);
  WaitForMessage();
  PumpOneMessage();
  EXPECT_EQ(receiver.count, 1);
  EXPECT_EQ(toolkit.dispatched, 0);
  EXPECT_EQ(toolkit.wakes, 0);
  EXPECT_EQ(toolkit.waits, 0);
}

}  // namespace
}  // namespace rq
