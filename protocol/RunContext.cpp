#include "RunContext.h"

namespace rq {

std::intptr_t ProgressBarWindow::OnMessage(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
  // Positions travel as the low 32 bits of wParam, as on Windows.
  const auto low32 = [](std::uint64_t value) {
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  };
  if (message == kMsgProgressSetPos) {
    frontEnd_.SetProgressPos(low32(wParam));
  } else if (message == kMsgProgressSetRange32) {
    frontEnd_.SetProgressRange(low32(wParam), low32(static_cast<std::uint64_t>(lParam)));
  }
  return 0;
}

std::intptr_t RunOwnerWindow::OnMessage(std::uint32_t message, std::uintptr_t /*wParam*/,
                                        std::intptr_t /*lParam*/) {
  if (message == kMsgBlockJobDone) context_.OnBlockJobDone();
  return 0;
}

RunContext::RunContext(FirmwareImage& image, RunFrontEnd& frontEnd, CBootPort& port)
    : image(image),
      frontEnd(frontEnd),
      port(port),
      progressTarget(static_cast<MessageWindow*>(&progressWindow_)),
      ownerTarget(static_cast<MessageWindow*>(&ownerWindow_)),
      progressWindow_(frontEnd),
      ownerWindow_(*this) {}

}  // namespace rq
