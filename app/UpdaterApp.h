#pragma once
// CUpdaterApp: starts the program by running the main dialog modally. The
// program has no message loop of its own: when the dialog ends, it ends.

namespace rq {

class CUpdaterApp {
 public:
  // Runs the main dialog to its end. Returns false: there is nothing to run
  // after it.
  bool InitInstance();
};

// The one application object, built before the program's entry.
extern CUpdaterApp theApp;

}  // namespace rq
