// The Windows clock: GetTickCount for the tick counter, Sleep, GetLocalTime.

#include <windows.h>

#include "serial/Clock.h"

namespace rq {
namespace {

class Win32TimeSource final : public TimeSource {
 public:
  std::uint32_t TickMs() override { return GetTickCount(); }
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  LocalClock Now() override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    LocalClock clock;
    clock.year = local.wYear;
    clock.month = local.wMonth;
    clock.dayOfWeek = local.wDayOfWeek;
    clock.day = local.wDay;
    clock.hour = local.wHour;
    clock.minute = local.wMinute;
    clock.second = local.wSecond;
    clock.millisecond = local.wMilliseconds;
    return clock;
  }
};

}  // namespace

TimeSource& PlatformTimeSource() {
  static Win32TimeSource source;
  return source;
}

}  // namespace rq
