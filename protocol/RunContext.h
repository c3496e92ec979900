#pragma once
// Everything one update run reads and writes: the run flags, the radio's reply
// buffers, the firmware image with its four block lists, the error-code slot,
// the progress count, and the port and front end it works through. The steps
// take it by reference; it is the same object on every platform.

#include <array>
#include <cstdint>

#include "ErrorCode.h"
#include "RunFrontEnd.h"
#include "image/FirmwareImage.h"
#include "serial/BootPort.h"
#include "serial/MessageLoop.h"

namespace rq {

class RunContext;

// Portable receivers of the worker's blocking messages. On Windows the dialog
// points progressTarget and ownerTarget at its real windows instead, and its
// WM_USER+1 handler calls RunContext::OnBlockJobDone.
class ProgressBarWindow final : public MessageWindow {
 public:
  explicit ProgressBarWindow(RunFrontEnd& frontEnd) : frontEnd_(frontEnd) {}
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) override;

 private:
  RunFrontEnd& frontEnd_;
};

class RunOwnerWindow final : public MessageWindow {
 public:
  explicit RunOwnerWindow(RunContext& context) : context_(context) {}
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) override;

 private:
  RunContext& context_;
};

constexpr std::size_t kRadioInfoBytes = 40;
constexpr std::size_t kRadioBootVersionBytes = 20;
constexpr std::size_t kRadioFirmwareVersionBytes = 8;

class RunContext {
 public:
  RunContext(FirmwareImage& image, RunFrontEnd& frontEnd, CBootPort& port = TheBootPort());
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  FirmwareImage& image;  // read only during a run
  RunFrontEnd& frontEnd;
  CBootPort& port;

  // Run flags, written by the version checks.
  std::int32_t bootVersionMatches = 0;  // 0 or 1
  std::int32_t firmwareTooOld = 0;      // 0, or 2 (the "older" result of CompareVersions)
  std::int32_t firmwareBlank = 0;       // 0 or 1

  std::array<std::uint8_t, kRadioInfoBytes> radioInfo{};  // model code, then information record
  std::array<std::uint8_t, kRadioBootVersionBytes> radioBootVersion{};
  std::array<std::uint8_t, kRadioFirmwareVersionBytes> radioFirmwareVersion{};

  ErrorCode errorCode = ERR_NONE;  // the run's one slot
  std::int32_t progressCount = 0;  // blocks handled so far, also the bar's position

  // Set by the completion message of a block job, read by the wait for it.
  // Both happen on the user-interface thread inside message dispatch.
  std::int32_t blockJobDone = 0;
  void OnBlockJobDone() { blockJobDone = 1; }

  // Where the block-programming worker sends PBM_SETPOS and WM_USER+1.
  MessageTarget progressTarget;
  MessageTarget ownerTarget;

 private:
  ProgressBarWindow progressWindow_;
  RunOwnerWindow ownerWindow_;
};

}  // namespace rq
