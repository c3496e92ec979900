// Runs the window tests inside a running wx event loop, as the program's own
// window runs, on the display the wrapper script gives (a private Xvfb).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

namespace {

class WindowTestApp final : public wxApp {
 public:
  bool OnInit() override {
    // Windows come and go between the tests; only the tests end the loop.
    SetExitOnFrameDelete(false);
    return true;
  }
  int OnRun() override {
    CallAfter([this] {
      result_ = RUN_ALL_TESTS();
      ExitMainLoop();
    });
    wxApp::OnRun();
    return result_;
  }

 private:
  int result_ = 1;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new WindowTestApp());
  return wxEntry(argc, argv);
}
