#pragma once
// The borderless start-up picture shown while the ports are scanned, with
// the two title lines and the status line drawn over it. There is never more
// than one; it hides itself after 5 s if events are dispatched meanwhile.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <string>

namespace rq::desktop {

class SplashWindow final : public wxFrame {
 public:
  static constexpr int kTextSlots = 7;

  static void EnableSplash(int flag);
  static void SetSplashTexts(const std::array<std::string, kTextSlots>& texts);
  // Does nothing unless enabled and none is shown. Returns once the picture
  // is on the screen (or after a short bound, on a display that is slow to
  // show it), because the caller then blocks the event loop.
  static void ShowSplash(wxWindow* owner);
  static void HideSplash();
  static SplashWindow* Current() { return splashWnd; }

  // The picture with its texts, as the window paints it.
  wxBitmap Compose() const;

 private:
  explicit SplashWindow(const wxBitmap& picture, wxWindow* owner);
  ~SplashWindow() override;
  void OnPaint(wxPaintEvent& event);
  void OnTimer(wxTimerEvent& event);
  void DestroySplash();

  static SplashWindow* splashWnd;
  static int splashEnabled;
  static std::array<std::string, kTextSlots> splashTexts;

  wxBitmap splashBitmap;
  wxFont titleFont1;
  wxFont titleFont2;
  wxFont statusFont;
  wxTimer hideTimer;
  bool painted = false;
};

}  // namespace rq::desktop
