#pragma once
// CSplashWnd: the borderless start-up picture (bitmap 165) with the title
// and a status line drawn over it, shown while the COM ports are scanned.
// There is at most one; it deletes itself when its window is destroyed, and
// hides itself after 5 seconds if messages are dispatched before then.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

namespace rq {

class CSplashWnd {
 public:
  static void EnableSplash(std::int32_t flag);
  static void SetSplashTexts(const std::string& text1, const std::string& text2,
                             const std::string& text3, const std::string& text4,
                             const std::string& text5, const std::string& text6,
                             const std::string& text7);
  // Nothing while not enabled or while a splash window exists.
  static void ShowSplash(HWND owner);
  static void HideSplash();

  CSplashWnd(const CSplashWnd&) = delete;
  CSplashWnd& operator=(const CSplashWnd&) = delete;

 private:
  CSplashWnd();
  ~CSplashWnd();

  bool CreateSplash(HWND owner);
  void DestroySplash();

  LRESULT OnCreate();
  void OnPaint();
  void OnTimer();

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  static CSplashWnd* splashWnd;
  static std::int32_t splashEnabled;
  static std::array<std::string, 7> splashTexts;  // slots 1 to 7 at indices 0 to 6

  HWND hwnd_ = nullptr;
  // Set once the window exists: from then on its destruction deletes this object.
  bool ownedByWindow_ = false;
  HBITMAP splashBitmap = nullptr;
  HFONT titleFont1 = nullptr;
  HFONT titleFont2 = nullptr;
  HFONT statusFont = nullptr;
};

}  // namespace rq
