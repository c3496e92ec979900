#include "SplashWindow.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "EmbeddedAssets.h"

namespace rq::desktop {
namespace {

constexpr int kHideAfterMs = 5000;
// How long ShowSplash waits for the first paint before the scan goes on.
constexpr long kFirstPaintBoundMs = 1000;

// "Arial", medium weight, the given cell height in pixels; the desktop's
// closest face where Arial itself is missing.
wxFont SplashFont(int pixelHeight) {
  return wxFont(wxFontInfo(wxSize(0, pixelHeight)).FaceName("Arial").Weight(500));
}

wxBitmap LoadSplashBitmap() {
  wxMemoryInputStream stream(kSplashBitmap, kSplashBitmapSize);
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP)) return wxBitmap();
  return wxBitmap(image);
}

// Text drawn with its top edge at y and centred on x, or ending at x.
void DrawCentred(wxDC& dc, const std::string& text, int x, int y) {
  const wxString line = wxString::FromUTF8(text);
  dc.DrawText(line, x - dc.GetTextExtent(line).GetWidth() / 2, y);
}

void DrawRightAligned(wxDC& dc, const std::string& text, int x, int y) {
  const wxString line = wxString::FromUTF8(text);
  dc.DrawText(line, x - dc.GetTextExtent(line).GetWidth(), y);
}

}  // namespace

SplashWindow* SplashWindow::splashWnd = nullptr;
int SplashWindow::splashEnabled = 0;
std::array<std::string, SplashWindow::kTextSlots> SplashWindow::splashTexts;

void SplashWindow::EnableSplash(int flag) {
  splashEnabled = flag;
}

void SplashWindow::SetSplashTexts(const std::array<std::string, kTextSlots>& texts) {
  splashTexts = texts;
}

void SplashWindow::ShowSplash(wxWindow* owner) {
  if (splashEnabled == 0 || splashWnd != nullptr) return;
  const wxBitmap picture = LoadSplashBitmap();
  if (!picture.IsOk()) return;  // start-up goes on without a picture
  splashWnd = new SplashWindow(picture, owner);
  splashWnd->Show();
  splashWnd->Update();
  // The picture reaches the screen only through the event loop, which the
  // scan will not run: let it paint now.
  wxStopWatch waited;
  while (splashWnd != nullptr && !splashWnd->painted && waited.Time() < kFirstPaintBoundMs) {
    wxTheApp->Yield(true);
    if (splashWnd != nullptr && !splashWnd->painted) wxMilliSleep(5);
  }
  // One more pass sends the finished picture to the display.
  wxTheApp->Yield(true);
}

void SplashWindow::HideSplash() {
  if (splashEnabled != 0 && splashWnd != nullptr) splashWnd->DestroySplash();
}

SplashWindow::SplashWindow(const wxBitmap& picture, wxWindow* owner)
    : wxFrame(owner, wxID_ANY, wxString(), wxDefaultPosition, picture.GetSize(),
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP |
                  (owner != nullptr ? wxFRAME_FLOAT_ON_PARENT : 0)),
      splashBitmap(picture),
      titleFont1(SplashFont(20)),
      titleFont2(SplashFont(20)),
      statusFont(SplashFont(15)),
      hideTimer(this) {
  // The picture is painted on a child of its size: a top-level window of
  // its own has no size to ask the desktop for.
  auto* canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, picture.GetSize());
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  canvas->SetMinSize(picture.GetSize());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(canvas);
  SetSizerAndFit(sizer);
  // The owner is not on the screen yet during start-up: centre on the screen.
  CentreOnScreen();
  canvas->Bind(wxEVT_PAINT, &SplashWindow::OnPaint, this);
  Bind(wxEVT_TIMER, &SplashWindow::OnTimer, this);
  hideTimer.StartOnce(kHideAfterMs);
}

SplashWindow::~SplashWindow() {
  if (splashWnd == this) splashWnd = nullptr;
}

wxBitmap SplashWindow::Compose() const {
  const int width = splashBitmap.GetWidth();
  wxBitmap canvas(splashBitmap.GetSize());
  wxMemoryDC dc(canvas);
  dc.DrawBitmap(splashBitmap, 0, 0);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(*wxBLACK);
  dc.SetFont(titleFont1);
  DrawCentred(dc, splashTexts[0], width / 2, 107);
  dc.SetFont(titleFont2);
  DrawCentred(dc, splashTexts[1], width / 2 + 15, 130);
  dc.SetFont(statusFont);
  DrawRightAligned(dc, splashTexts[2], 300, 195);
  DrawRightAligned(dc, splashTexts[3], 410, 208);
  DrawRightAligned(dc, splashTexts[4], 410, 221);
  // The sixth text has no place on the picture.
  DrawRightAligned(dc, splashTexts[6], 410, 247);
  dc.SelectObject(wxNullBitmap);
  return canvas;
}

void SplashWindow::OnPaint(wxPaintEvent& event) {
  wxPaintDC dc(static_cast<wxWindow*>(event.GetEventObject()));
  dc.DrawBitmap(Compose(), 0, 0);
  painted = true;
}

void SplashWindow::OnTimer(wxTimerEvent& /*event*/) {
  DestroySplash();
}

void SplashWindow::DestroySplash() {
  hideTimer.Stop();
  if (splashWnd == this) splashWnd = nullptr;
  Destroy();
  // Repaint what the picture covered without waiting.
  if (wxWindow* top = wxTheApp->GetTopWindow()) top->Update();
}

}  // namespace rq::desktop
