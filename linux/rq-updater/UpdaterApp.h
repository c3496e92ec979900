#pragma once
// The application object: runs the start-up sequence and then the one window
// until it closes, which ends the program. It reads no command line.

#include <wx/app.h>

namespace rq::desktop {

class UpdaterApp final : public wxApp {
 public:
  bool OnInit() override;
  // 0 after the window was closed; 1 when start-up refused the image.
  int OnRun() override;

 private:
  bool startupFailed_ = false;
};

}  // namespace rq::desktop
