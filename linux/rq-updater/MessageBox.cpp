#include "MessageBox.h"

#include <algorithm>

#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>

namespace rq::desktop {
namespace {

// Room beside the caption for the title bar's close button and margins.
constexpr int kCaptionMargin = 120;

void FitCaption(wxDialog& box) {
  // Title bars show their caption in bold.
  const wxFont titleFont = box.GetFont().Bold();
  int captionWidth = 0;
  box.GetTextExtent(box.GetTitle(), &captionWidth, nullptr, nullptr, nullptr, &titleFont);
  const int needed = captionWidth + kCaptionMargin;
  if (box.GetSize().GetWidth() >= needed) return;
  box.SetSize(needed, box.GetSize().GetHeight());
  box.Layout();
  box.CentreOnParent();
}

}  // namespace

void ShowUpdaterMessageBox(wxWindow* owner, const std::string& text, const std::string& caption,
                           MessageIcon icon) {
  const long iconStyle = icon == MessageIcon::Error ? wxICON_ERROR : wxICON_INFORMATION;
  wxGenericMessageDialog box(owner, wxString::FromUTF8(text), wxString::FromUTF8(caption),
                             wxOK | iconStyle);
  // The contents exist only once the box starts to show.
  box.Bind(wxEVT_INIT_DIALOG, [&box](wxInitDialogEvent& event) {
    event.Skip();
    FitCaption(box);
  });
  box.ShowModal();
}

}  // namespace rq::desktop
