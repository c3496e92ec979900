#pragma once
// The updater as the driver starts and watches it: its process and the
// top-level windows it shows.

#include <windows.h>

#include <optional>
#include <string>

namespace rqwine {

class ProgramUnderTest {
 public:
  ProgramUnderTest() = default;
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // path: a Windows path, or a Unix one (taken as on drive Z:, as Wine maps /).
  bool Start(const std::string& path);
  DWORD ProcessId() const { return info_.dwProcessId; }
  bool HasEnded() const;
  // The exit code once the process has ended within timeoutMs.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs);

  HWND FindSplash() const;      // the start-up picture, if it is on the screen
  HWND FindMainDialog() const;  // the dialog with the program's caption, shown or not
  HWND FindMessageBox() const;  // a visible dialog other than the main one

 private:
  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};

// The milliseconds since an earlier GetTickCount64 reading.
unsigned long long MsSince(unsigned long long start);

}  // namespace rqwine
