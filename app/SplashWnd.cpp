#include "SplashWnd.h"

#include "../res/ResourceIds.h"
#include "framework/AppMainWindow.h"
#include "framework/CenterWindow.h"

namespace rq {
namespace {

constexpr char kSplashClassName[] = "RQUpdaterSplash";
constexpr UINT_PTR kHideTimerId = 1;
constexpr UINT kHideAfterMs = 5000;

constexpr int kTitleFontHeight = 20;
constexpr int kStatusFontHeight = 15;
constexpr int kMediumWeight = 500;

// Where the texts go on the picture, in its pixels. The title lines are
// centred on x; the status lines end at x.
constexpr int kTitle1Y = 107;
constexpr int kTitle2ShiftX = 15;
constexpr int kTitle2Y = 130;
struct StatusLine {
  int slot;  // index into the texts; slot 6 (text 6) is never drawn
  int x;
  int y;
};
constexpr StatusLine kStatusLines[] = {{2, 300, 195}, {3, 410, 208}, {4, 410, 221}, {6, 410, 247}};

HFONT MakeFont(int height) {
  // Every attribute but face, height and weight at its default (0).
  return CreateFontA(height, 0, 0, 0, kMediumWeight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, "Arial");
}

void PutText(HDC dc, int x, int y, const std::string& text) {
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

bool RegisterSplashClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  windowClass.style = 0;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = nullptr;  // the picture covers the whole window
  windowClass.hIcon = nullptr;
  windowClass.lpszClassName = kSplashClassName;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CSplashWnd* CSplashWnd::splashWnd = nullptr;
std::int32_t CSplashWnd::splashEnabled = 0;
std::array<std::string, 7> CSplashWnd::splashTexts;

void CSplashWnd::EnableSplash(std::int32_t flag) {
  splashEnabled = flag;
}

void CSplashWnd::SetSplashTexts(const std::string& text1, const std::string& text2,
                                const std::string& text3, const std::string& text4,
                                const std::string& text5, const std::string& text6,
                                const std::string& text7) {
  splashTexts = {text1, text2, text3, text4, text5, text6, text7};
}

void CSplashWnd::ShowSplash(HWND owner) {
  if (splashEnabled == 0 || splashWnd != nullptr) return;
  splashWnd = new CSplashWnd;
  if (splashWnd->CreateSplash(owner)) {
    // Painted now: the port scan that follows dispatches no messages.
    UpdateWindow(splashWnd->hwnd_);
  } else {
    delete splashWnd;  // the destructor forgets it
  }
}

void CSplashWnd::HideSplash() {
  if (splashEnabled != 0 && splashWnd != nullptr) splashWnd->DestroySplash();
}

CSplashWnd::CSplashWnd()
    : titleFont1(MakeFont(kTitleFontHeight)),
      titleFont2(MakeFont(kTitleFontHeight)),
      statusFont(MakeFont(kStatusFontHeight)) {}

CSplashWnd::~CSplashWnd() {
  splashWnd = nullptr;
  if (titleFont1 != nullptr) DeleteObject(titleFont1);
  if (titleFont2 != nullptr) DeleteObject(titleFont2);
  if (statusFont != nullptr) DeleteObject(statusFont);
  if (splashBitmap != nullptr) DeleteObject(splashBitmap);
}

bool CSplashWnd::CreateSplash(HWND owner) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  splashBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SPLASH));
  if (splashBitmap == nullptr) return false;
  BITMAP size;
  if (GetObjectA(splashBitmap, sizeof size, &size) == 0) return false;
  if (!RegisterSplashClass(instance, WindowProc)) return false;

  const HWND created = CreateWindowExA(0, kSplashClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                       size.bmWidth, size.bmHeight, owner, nullptr, instance, this);
  if (created == nullptr) return false;
  ownedByWindow_ = true;
  return true;
}

void CSplashWnd::DestroySplash() {
  DestroyWindow(hwnd_);  // deletes this object
  // Repaint what the picture covered without waiting for the next paint.
  const HWND mainWindow = AppMainWindowHandle();
  if (mainWindow != nullptr) UpdateWindow(mainWindow);
}

LRESULT CSplashWnd::OnCreate() {
  CenterWindow(hwnd_);  // its owner is not visible yet at start-up: on the screen
  SetTimer(hwnd_, kHideTimerId, kHideAfterMs, nullptr);
  return 0;
}

void CSplashWnd::OnPaint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd_, &paint);
  const HDC picture = CreateCompatibleDC(dc);
  BITMAP size;
  if (picture != nullptr && GetObjectA(splashBitmap, sizeof size, &size) != 0) {
    const HGDIOBJ previousBitmap = SelectObject(picture, splashBitmap);
    const HGDIOBJ previousFont = SelectObject(picture, titleFont1);
    const int width = size.bmWidth;
    const int height = size.bmHeight;

    SetTextAlign(picture, TA_CENTER | TA_TOP);
    SetBkMode(picture, TRANSPARENT);
    SetTextColor(picture, RGB(0, 0, 0));
    PutText(picture, width / 2, kTitle1Y, splashTexts[0]);
    SelectObject(picture, titleFont2);
    PutText(picture, width / 2 + kTitle2ShiftX, kTitle2Y, splashTexts[1]);

    SelectObject(picture, statusFont);
    SetTextAlign(picture, TA_RIGHT | TA_TOP);
    for (const StatusLine& line : kStatusLines) {
      PutText(picture, line.x, line.y, splashTexts[line.slot]);
    }

    BitBlt(dc, 0, 0, width, height, picture, 0, 0, SRCCOPY);
    SelectObject(picture, previousBitmap);
    SelectObject(picture, previousFont);
  }
  if (picture != nullptr) DeleteDC(picture);
  EndPaint(hwnd_, &paint);
}

void CSplashWnd::OnTimer() {
  DestroySplash();
}

LRESULT CALLBACK CSplashWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<CSplashWnd*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CSplashWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_CREATE: {
      const LRESULT base = DefWindowProcA(hwnd, message, wParam, lParam);
      return base == -1 ? -1 : self->OnCreate();
    }
    case WM_PAINT:
      self->OnPaint();
      return 0;
    case WM_TIMER:
      self->OnTimer();
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      if (self->ownedByWindow_) delete self;
      return result;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rq
