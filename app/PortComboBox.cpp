#include "PortComboBox.h"

namespace rq {

int CPortComboBox::AddItem(const std::string& text, int number) {
  const LRESULT index =
      SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0) SendMessageA(combo_, CB_SETITEMDATA, static_cast<WPARAM>(index), number);
  return static_cast<int>(index);
}

void CPortComboBox::SelectItem(int index) {
  SendMessageA(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CPortComboBox::SelectedNumber() {
  const LRESULT index = SendMessageA(combo_, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return -1;
  const LRESULT number = SendMessageA(combo_, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return number == CB_ERR ? -1 : static_cast<int>(number);
}

void CPortComboBox::Disable() {
  EnableWindow(combo_, FALSE);
}

void CPortComboBox::BeginWait() {
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  waitCursorShown_ = wait != nullptr;
  if (waitCursorShown_) replacedCursor_ = SetCursor(wait);
}

void CPortComboBox::EndWait() {
  // Back to the cursor the wait cursor replaced; the arrow when there was none.
  if (waitCursorShown_ && replacedCursor_ != nullptr) {
    SetCursor(replacedCursor_);
  } else {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  }
  waitCursorShown_ = false;
  replacedCursor_ = nullptr;
}

}  // namespace rq
