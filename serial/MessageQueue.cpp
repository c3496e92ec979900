#include "MessageQueue.h"

#include <algorithm>

namespace rq {

void MessageQueue::BindToThisThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  userInterfaceThread_ = std::this_thread::get_id();
  bound_ = true;
}

void MessageQueue::BindIfUnbound() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bound_) return;
  userInterfaceThread_ = std::this_thread::get_id();
  bound_ = true;
}

bool MessageQueue::IsUserInterfaceThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  return bound_ && userInterfaceThread_ == std::this_thread::get_id();
}

bool MessageQueue::Post(MessageWindow* target, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Entry{target, message, wParam, lParam, nullptr});
  }
  changed_.notify_all();
  if (ToolkitLoop* toolkit = toolkit_.load()) toolkit->Wake();
  return true;
}

std::intptr_t MessageQueue::Send(MessageWindow* target, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam) {
  std::unique_lock<std::mutex> lock(mutex_);
  // From the user-interface thread, or while no thread serves the queue yet
  // (so there is nobody to wait for), the handler runs on the caller.
  if (!bound_ || userInterfaceThread_ == std::this_thread::get_id()) {
    lock.unlock();
    return target != nullptr ? target->OnMessage(message, wParam, lParam) : 0;
  }
  auto reply = std::make_shared<Reply>();
  queue_.push_back(Entry{target, message, wParam, lParam, reply});
  lock.unlock();  // the toolkit's wake takes locks of its own
  changed_.notify_all();
  if (ToolkitLoop* toolkit = toolkit_.load()) toolkit->Wake();
  lock.lock();
  changed_.wait(lock, [&] { return reply->done; });
  return reply->result;
}

void MessageQueue::DropOnePosted(std::uint32_t message) {
  const auto found = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& entry) {
    return entry.message == message && !entry.reply;
  });
  if (found != queue_.end()) queue_.erase(found);
}

bool MessageQueue::PumpOne() {
  BindIfUnbound();
  Entry entry{};
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    DropOnePosted(kMsgSysKeyDown);
    DropOnePosted(kMsgQuit);
    if (!queue_.empty()) {
      entry = queue_.front();
      queue_.pop_front();
      found = true;
    }
  }
  if (found) {
    // The handler runs without the lock: it may post or send in turn.
    const std::intptr_t result =
        entry.target != nullptr ? entry.target->OnMessage(entry.message, entry.wParam, entry.lParam)
                                : 0;
    Finish(entry, result);
  }
  // The toolkit gets its turn on every pump, so that a worker that keeps the
  // queue busy cannot starve the windows.
  if (ToolkitLoop* toolkit = toolkit_.load()) toolkit->DispatchOne();
  return found;
}

void MessageQueue::Finish(const Entry& entry, std::intptr_t result) {
  if (!entry.reply) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entry.reply->result = result;
    entry.reply->done = true;
  }
  changed_.notify_all();
}

void MessageQueue::Flush(std::uint32_t first, std::uint32_t last) {
  BindIfUnbound();
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Entry& entry) {
                                return !entry.reply && entry.message >= first &&
                                       entry.message <= last;
                              }),
               queue_.end());
}

void MessageQueue::Wait() {
  BindIfUnbound();
  if (ToolkitLoop* toolkit = toolkit_.load()) {
    // Sleep in the toolkit's own wait, which serves its windows meanwhile;
    // a message from another thread ends it through Wake.
    while (PendingCount() == 0) toolkit->WaitAndDispatch();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !queue_.empty(); });
}

std::size_t MessageQueue::PendingCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void MessageQueue::AttachToolkitLoop(ToolkitLoop* loop) {
  toolkit_.store(loop);
}

void MessageQueue::Reset() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& entry : queue_) {
      if (entry.reply) entry.reply->done = true;
    }
    queue_.clear();
    bound_ = false;
    toolkit_.store(nullptr);
    userInterfaceThread_ = std::thread::id();
  }
  changed_.notify_all();
}

MessageQueue& TheMessageQueue() {
  static MessageQueue queue;
  return queue;
}

}  // namespace rq
