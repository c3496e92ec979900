#include "ProgramUnderTest.h"

#include "DialogTemplate.h"
#include "RemoteWindow.h"
#include "WindowsPath.h"

namespace rqwine {
namespace {

constexpr char kSplashClass[] = "RQUpdaterSplash";
constexpr char kDialogClass[] = "#32770";

std::wstring Widen(const std::string& text) {
  const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(chars > 0 ? chars : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), chars);
  out.resize(out.size() - 1);
  return out;
}

}  // namespace

ProgramUnderTest::~ProgramUnderTest() {
  if (!started_) return;
  if (!HasEnded()) TerminateProcess(info_.hProcess, 99);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool ProgramUnderTest::Start(const std::string& path) {
  std::wstring commandLine = L"\"" + Widen(WindowsPath(path)) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info_) != 0;
  return started_;
}

bool ProgramUnderTest::HasEnded() const {
  return started_ && WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0;
}

std::optional<DWORD> ProgramUnderTest::WaitForExit(DWORD timeoutMs) {
  if (!started_ || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

HWND ProgramUnderTest::FindSplash() const {
  for (HWND window : TopLevelWindowsOf(ProcessId())) {
    if (ClassName(window) == kSplashClass && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND ProgramUnderTest::FindMainDialog() const {
  for (HWND window : TopLevelWindowsOf(ProcessId())) {
    if (ClassName(window) == kDialogClass && WindowText(window) == kMainCaption) return window;
  }
  return nullptr;
}

HWND ProgramUnderTest::FindMessageBox() const {
  for (HWND window : TopLevelWindowsOf(ProcessId())) {
    if (ClassName(window) == kDialogClass && IsWindowVisible(window) &&
        WindowText(window) != kMainCaption) {
      return window;
    }
  }
  return nullptr;
}

unsigned long long MsSince(unsigned long long start) {
  return GetTickCount64() - start;
}

}  // namespace rqwine
