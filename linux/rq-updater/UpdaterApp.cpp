#include "UpdaterApp.h"

#include "UpdaterDialog.h"

namespace rq::desktop {

bool UpdaterApp::OnInit() {
  // The base OnInit is not called: it would parse the command line.
  auto* dialog = new UpdaterDialog();
  SetTopWindow(dialog);
  // The start-up sequence runs inside the event loop, as a dialog's
  // initialisation does, so that the splash picture reaches the screen.
  CallAfter([this, dialog] {
    if (dialog->Start()) {
      dialog->Show();
      return;
    }
    startupFailed_ = true;  // no way to go on without a valid image
    dialog->Destroy();      // the last window: the event loop ends
  });
  return true;
}

int UpdaterApp::OnRun() {
  const int result = wxApp::OnRun();
  return startupFailed_ ? 1 : result;
}

}  // namespace rq::desktop
