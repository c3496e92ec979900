#include "ModalDialog.h"

#include "CenterWindow.h"

namespace rq {

CModalDialog::CModalDialog(int templateId, HWND parent)
    : templateId_(templateId), parent_(parent) {}

INT_PTR CModalDialog::DoModal() {
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), parent_,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

void CModalDialog::EndModal(int result) {
  EndDialog(hwnd_, result);
}

bool CModalDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) {
  return false;
}

INT_PTR CALLBACK CModalDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CModalDialog*>(lParam);
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    self->hwnd_ = hwnd;
    // The template places the dialog at (0, 0); show it in the middle instead.
    CenterWindow(hwnd);
    return self->OnInitDialog();
  }
  // Messages that come before WM_INITDIALOG (WM_SETFONT among them) find no
  // object yet and get the default processing.
  auto* self = reinterpret_cast<CModalDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (self == nullptr) return FALSE;

  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      self->OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      self->OnCancel();
      return TRUE;
    }
  }
  INT_PTR result = FALSE;
  const bool handled = self->OnMessage(message, wParam, lParam, result);
  if (message == WM_NCDESTROY) self->hwnd_ = nullptr;
  return handled ? result : FALSE;
}

}  // namespace rq
