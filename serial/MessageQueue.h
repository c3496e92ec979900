#pragma once
// The portable message dispatcher behind MessageLoop.h on platforms without a
// window system of their own: one queue served by one user-interface thread.
// Posted messages wait in the queue; a message sent from another thread
// waits there too and its sender blocks until the user-interface thread has
// dispatched it, while a send from the user-interface thread itself (or from
// any thread before a user-interface thread is known) calls the handler at
// once. Sent messages are never dropped (a flush or the drops of
// PumpOne only remove posted ones), so that no sender can be left blocked.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "MessageLoop.h"

namespace rq {

// A toolkit's own event loop that runs on the user-interface thread beside
// this dispatcher (the Linux desktop program's). While one is attached, the
// user-interface thread's waits and pumps serve it too, so that its windows
// stay alive during an update run, and a message queued from another thread
// wakes it, so that its loop can serve the queue between runs.
class ToolkitLoop {
 public:
  virtual ~ToolkitLoop() = default;
  // User-interface thread: dispatches at most one pending toolkit event,
  // without blocking.
  virtual void DispatchOne() = 0;
  // User-interface thread: blocks until the toolkit has an event (which it
  // dispatches) or Wake has been called since the last return.
  virtual void WaitAndDispatch() = 0;
  // Any thread: a message now waits in the queue.
  virtual void Wake() = 0;
};

class MessageQueue {
 public:
  MessageQueue() = default;
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  void BindToThisThread();
  // Binds the calling thread only if no thread is bound yet.
  void BindIfUnbound();
  bool IsUserInterfaceThread();

  bool Post(MessageWindow* target, std::uint32_t message, std::uintptr_t wParam,
            std::intptr_t lParam);
  std::intptr_t Send(MessageWindow* target, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam);

  // Drops one posted system keystroke and one posted quit request, then
  // dispatches the oldest waiting message, if any, and lets an attached
  // toolkit dispatch one of its events. True if a queued message was
  // dispatched.
  bool PumpOne();
  void Flush(std::uint32_t first, std::uint32_t last);
  void Wait();
  std::size_t PendingCount();

  // Attaches a toolkit loop (nullptr detaches). It must outlive its use.
  void AttachToolkitLoop(ToolkitLoop* loop);

  void Reset();

 private:
  struct Reply {
    bool done = false;
    std::intptr_t result = 0;
  };
  struct Entry {
    MessageWindow* target;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::shared_ptr<Reply> reply;  // set for a sent message
  };

  void DropOnePosted(std::uint32_t message);  // caller holds mutex_
  void Finish(const Entry& entry, std::intptr_t result);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  std::thread::id userInterfaceThread_;
  bool bound_ = false;
  std::atomic<ToolkitLoop*> toolkit_{nullptr};
};

// The process's one dispatcher, used by the free functions of MessageLoop.h.
MessageQueue& TheMessageQueue();

}  // namespace rq
