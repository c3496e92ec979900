#include "Messages.h"

#include <array>

#include "RunFrontEnd.h"

namespace rq {
namespace {

struct CodeMessage {
  ErrorCode code;
  const char* text;
};

constexpr std::array<CodeMessage, 5> kCodeMessages = {{
    {ERR_PORT_OPEN, "The COM port cannot be opened."},
    {ERR_MODEL, "Check Model Name and Market Code."},
    {ERR_OLD_FIRMWARE,
     "This updater must be used for Firmware version 2.32.00 or later.\nFor firmware below "
     "version 2.32.00, please change MCU to M407KQHWZRXTN."},
    {ERR_VERSION_FORMAT, "Wrong Version Format."},
    {ERR_BOOT_VERSION, "This updater must be used for Boot version 1.04.00 only."},
}};

}  // namespace

const char* MessageForCode(ErrorCode code) {
  for (const CodeMessage& entry : kCodeMessages) {
    if (entry.code == code) return entry.text;
  }
  return kGeneralMessage;
}

void ShowErrorMessage(RunFrontEnd& frontEnd, ErrorCode code) {
  frontEnd.ShowMessageBox(MessageForCode(code), kCaptionError, MessageIcon::Error);
}

}  // namespace rq
