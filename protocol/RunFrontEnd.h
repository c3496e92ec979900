#pragma once
// What an update run needs from the program that hosts it: the progress bar,
// the controls that must stay unusable during a run, and the one message box
// at the end. The Windows dialog, rq-update and the Linux desktop program each
// implement it; the steps never know which.
//
// Every call comes on the user-interface thread (the thread that runs
// RunUpdate). The block-programming worker never calls it directly: its
// progress travels as a blocking message to RunContext::progressTarget.

#include <string>

namespace rq {

enum class MessageIcon { Error, Information };

class RunFrontEnd {
 public:
  virtual ~RunFrontEnd() = default;

  virtual void SetProgressRange(int lower, int upper) = 0;
  // -1 empties the bar.
  virtual void SetProgressPos(int position) = 0;
  virtual void DisableRunControls() = 0;
  virtual void EnableRunControls() = 0;
  // Returns when the user has closed the box (or at once where there is none).
  virtual void ShowMessageBox(const std::string& text, const std::string& caption,
                              MessageIcon icon) = 0;

  // Optional trace of the run for diagnostics: one line per step with its
  // result, and details such as the address of a refused block.
  virtual void Trace(const std::string& /*line*/) {}
};

}  // namespace rq
