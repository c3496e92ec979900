#pragma once
// The little of a dialog framework the program needs: a modal dialog built
// from a template, whose messages reach virtual handlers of a C++ object.
// The modal loop itself is the system's (DialogBoxParamA).

#include <windows.h>

namespace rq {

class CModalDialog {
 public:
  CModalDialog(int templateId, HWND parent);
  virtual ~CModalDialog() = default;
  CModalDialog(const CModalDialog&) = delete;
  CModalDialog& operator=(const CModalDialog&) = delete;

  // Runs the dialog until it ends; returns the result given to EndModal, or
  // -1 when the dialog could not be created.
  INT_PTR DoModal();
  HWND GetSafeHwnd() const { return hwnd_; }

 protected:
  // WM_INITDIALOG. TRUE lets the system put the focus on the first tab stop.
  virtual BOOL OnInitDialog() { return TRUE; }
  // The OK and cancel commands (ids 1 and 2, Enter, Escape, Close).
  virtual void OnOK() { EndModal(IDOK); }
  virtual void OnCancel() { EndModal(IDCANCEL); }
  // Every other message. Returns true when handled, with the dialog
  // procedure's result in `result` (for the few messages whose result the
  // procedure returns directly, such as WM_QUERYDRAGICON, the value itself).
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

  void EndModal(int result);
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND parent_;
  HWND hwnd_ = nullptr;
};

}  // namespace rq
