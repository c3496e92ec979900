#pragma once
// The message layer the update run waits on. On Windows these are the
// thread's own Win32 message queue; elsewhere a small dispatcher of ours with
// the same semantics: one queue served by the user-interface thread (the
// thread that calls PumpOneMessage), posted and sent messages, and a send from
// another thread that blocks the sender until the user-interface thread has
// dispatched it. The block-programming worker relies on that blocking send.
//
// Which thread is the user-interface thread (portable dispatcher): the one
// that called BindMessageLoopToThisThread, or else the first thread that
// created a MessageWindow or called PumpOneMessage, FlushMessages or
// WaitForMessage. Front ends create their windows on their user-interface
// thread, so a worker started later can never take that role by accident.
// There is one such thread per process.

#include <cstdint>

namespace rq {

// Message numbers the program uses; the values are the Win32 ones.
constexpr std::uint32_t kMsgQuit = 0x0012;        // WM_QUIT
constexpr std::uint32_t kMsgSysKeyDown = 0x0104;  // WM_SYSKEYDOWN
constexpr std::uint32_t kMsgUser = 0x0400;        // WM_USER
constexpr std::uint32_t kMsgBlockJobDone = kMsgUser + 1;
constexpr std::uint32_t kMsgProgressSetPos = 0x0402;      // PBM_SETPOS
constexpr std::uint32_t kMsgProgressSetRange32 = 0x0406;  // PBM_SETRANGE32

// Something messages can be sent to. On Windows the program passes its HWNDs
// (cast to MessageTarget); elsewhere a MessageTarget points to a MessageWindow.
using MessageTarget = void*;

// A receiver of messages in the portable dispatcher. Not used on Windows.
class MessageWindow {
 public:
  MessageWindow();  // the first window binds the dispatcher to its thread
  virtual ~MessageWindow() = default;
  virtual std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) = 0;
};

// Drops one waiting system keystroke and one waiting quit request, then
// dispatches at most one waiting message of any kind.
void PumpOneMessage();

// Removes and drops every waiting message whose number lies in [first, last].
void FlushMessages(std::uint32_t first, std::uint32_t last);

// Blocks until at least one message waits (or returns at once if one does).
// Lets a waiting user-interface thread sleep instead of spinning a core.
void WaitForMessage();

// Synchronous send: from the user-interface thread the target's handler runs
// at once; from any other thread the call returns only after the
// user-interface thread has dispatched the message.
std::intptr_t SendMessageTo(MessageTarget target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam);

// Asynchronous post into the user-interface thread's queue. A null target
// makes a thread message (such as a quit request) that nobody handles.
bool PostMessageTo(MessageTarget target, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam);

// Makes the calling thread the user-interface thread of the portable
// dispatcher. Nothing to do on Windows, where every thread has its own queue.
void BindMessageLoopToThisThread();

// Portable dispatcher only: empties the queue (releasing any waiting sender
// with result 0) and forgets the user-interface thread, so that each test
// starts afresh. Nothing to do on Windows.
void ResetMessageLoopForTesting();

}  // namespace rq
