#include "DialogTemplate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RemoteWindow.h"

namespace rqwine {
namespace {

std::string Name(const ExpectedControl& c) {
  char text[64];
  std::snprintf(text, sizeof text, "control %d (%s)", c.id, c.className);
  return text;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// A bounded reader over the template's bytes: every read past the end fails.
class TemplateReader {
 public:
  TemplateReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  bool Ok() const { return ok_; }
  template <typename T>
  T Read() {
    T value{};
    if (!ok_ || size_ - at_ < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_ + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // A name or an ordinal (0xFFFF followed by a number).
  std::wstring ReadNameOrOrdinal(WORD& ordinal) {
    ordinal = 0;
    const WORD first = Read<WORD>();
    if (first == 0xFFFF) {
      ordinal = Read<WORD>();
      return {};
    }
    std::wstring text;
    for (WORD c = first; ok_ && c != 0; c = Read<WORD>()) text += static_cast<wchar_t>(c);
    return text;
  }
  void AlignTo4() { at_ = (at_ + 3) & ~static_cast<std::size_t>(3); }
  void Skip(std::size_t bytes) {
    if (size_ - at_ < bytes)
      ok_ = false;
    else
      at_ += bytes;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

const char* AtomClassName(WORD atom) {
  switch (atom) {
    case 0x80:
      return "Button";
    case 0x81:
      return "Edit";
    case 0x82:
      return "Static";
    case 0x83:
      return "ListBox";
    case 0x84:
      return "ScrollBar";
    case 0x85:
      return "ComboBox";
    default:
      return "?";
  }
}

void CheckTemplateItem(TemplateReader& in, const ExpectedControl& want, CheckLog& log) {
  in.AlignTo4();
  in.Read<DWORD>();  // help id
  in.Read<DWORD>();  // extended style
  const DWORD style = in.Read<DWORD>();
  const short x = in.Read<short>(), y = in.Read<short>();
  const short cx = in.Read<short>(), cy = in.Read<short>();
  const int id = static_cast<int>(in.Read<DWORD>());
  WORD classAtom = 0;
  const std::wstring className = in.ReadNameOrOrdinal(classAtom);
  WORD textOrdinal = 0;
  const std::wstring text = in.ReadNameOrOrdinal(textOrdinal);
  in.Skip(in.Read<WORD>());  // creation data
  if (!in.Ok()) {
    log.Expect(false, "template item readable: " + Name(want));
    return;
  }

  const std::string name = "template " + Name(want);
  const std::string kind = classAtom != 0 ? AtomClassName(classAtom) : Narrow(className);
  // Class names are compared without regard to case, as the system does.
  log.Expect(id == want.id && lstrcmpiA(kind.c_str(), want.className) == 0 &&
                 Narrow(text) == want.text && x == want.x && y == want.y && cx == want.width &&
                 cy == want.height,
             name + ": " + kind + " " + Quoted(Narrow(text)) + " at " + std::to_string(x) + ", " +
                 std::to_string(y) + " size " + std::to_string(cx) + " x " + std::to_string(cy));
  const bool visible = (style & WS_VISIBLE) != 0;
  const bool enabled = (style & WS_DISABLED) == 0;
  log.Expect(visible == want.visible && enabled == want.enabled,
             name + std::string(want.visible ? " visible" : " hidden") +
                 (want.enabled ? "" : ", disabled"));
  log.Expect((style & want.styleBits) == want.styleBits &&
                 (want.typeMask == 0 || (style & want.typeMask) == want.typeValue),
             name + " styles");
}

bool Near(double measured, int expected) {
  return std::fabs(measured - expected) <= 1.0;  // one dialog unit of rounding
}

void CheckLiveControl(HWND control, const ExpectedControl& want, bool portListEnabled,
                      double pixelsPerDluX, double pixelsPerDluY, const RECT& client,
                      CheckLog& log) {
  const std::string name = Name(want);
  const int id = GetDlgCtrlID(control);
  log.Expect(want.id == kLabelId ? (id & 0xFFFF) == 0xFFFF : id == want.id,
             name + ": id " + std::to_string(id));
  log.ExpectEqual(ClassName(control), want.className, name + " class");
  // The bar and the list have no text of their own.
  if (want.id != 1002 && want.id != 1007) {
    log.ExpectEqual(WindowText(control), want.text, name + " text");
  }
  const bool visible = IsWindowVisible(control) != 0;
  const bool enabled = IsWindowEnabled(control) != 0;
  const bool wantEnabled = want.id == 1007 ? portListEnabled : want.enabled;
  log.Expect(visible == want.visible && (!want.visible || enabled == wantEnabled) &&
                 (want.enabled || !enabled),
             name + (want.visible ? " visible" : " hidden") + (wantEnabled ? "" : ", disabled"));
  if (want.typeMask != 0) {
    log.Expect((Style(control) & want.typeMask) == want.typeValue, name + " kind");
  }

  const RECT rect = ScreenRect(control);
  const double x = (rect.left - client.left) / pixelsPerDluX;
  const double y = (rect.top - client.top) / pixelsPerDluY;
  const double width = (rect.right - rect.left) / pixelsPerDluX;
  const double height = (rect.bottom - rect.top) / pixelsPerDluY;
  // A combo box's window is its closed part; the template gives the dropped height.
  const bool placed = Near(x, want.x) && Near(y, want.y) && Near(width, want.width) &&
                      (want.id == 1007 || Near(height, want.height));
  char where[128];
  std::snprintf(where, sizeof where, " at %.1f, %.1f size %.1f x %.1f dialog units", x, y, width,
                height);
  log.Expect(placed, name + where);
}

}  // namespace

void CheckDialogTemplate(const std::string& programPath, CheckLog& log) {
  const HMODULE module = LoadLibraryExA(programPath.c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!log.Expect(module != nullptr, "program file opened for its resources")) return;
  const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kDialogTemplateId),
                                    MAKEINTRESOURCEA(5));  // RT_DIALOG
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  if (log.Expect(bytes != nullptr, "dialog template 102 present")) {
    TemplateReader in(bytes, SizeofResource(module, found));
    const WORD version = in.Read<WORD>(), signature = in.Read<WORD>();
    in.Read<DWORD>();  // help id
    const DWORD exStyle = in.Read<DWORD>();
    const DWORD style = in.Read<DWORD>();
    const WORD items = in.Read<WORD>();
    in.Read<short>();
    in.Read<short>();
    const short cx = in.Read<short>(), cy = in.Read<short>();
    WORD ordinal = 0;
    in.ReadNameOrOrdinal(ordinal);  // menu
    in.ReadNameOrOrdinal(ordinal);  // window class
    in.ReadNameOrOrdinal(ordinal);  // caption, replaced at run time
    const WORD points = in.Read<WORD>();
    in.Read<WORD>();  // weight
    in.Read<BYTE>();  // italic
    in.Read<BYTE>();  // character set
    const std::wstring face = in.ReadNameOrOrdinal(ordinal);
    if (log.Expect(in.Ok() && version == 1 && signature == 0xFFFF, "extended dialog template")) {
      log.Expect(
          cx == kDialogWidthDlu && cy == kDialogHeightDlu,
          "template size " + std::to_string(cx) + " x " + std::to_string(cy) + " dialog units");
      log.Expect((style & kDialogStyle) == kDialogStyle && (style & WS_MAXIMIZEBOX) == 0 &&
                     (style & DS_SETFONT) != 0,
                 "template styles: caption, system menu, minimise box, modal frame, visible");
      log.Expect((exStyle & WS_EX_APPWINDOW) != 0, "template asks for a task bar button");
      log.Expect(points == kDialogFontPoints && face == kDialogFont,
                 "template font " + std::to_string(points) + " \"" + Narrow(face) + "\"");
      if (log.ExpectEqual(items, static_cast<long long>(kExpectedControlCount),
                          "template controls")) {
        for (const ExpectedControl& want : kExpectedControls) CheckTemplateItem(in, want, log);
      }
    }
  }
  FreeLibrary(module);
}

void CheckMainDialog(HWND dialog, bool portListEnabled, CheckLog& log) {
  log.ExpectEqual(WindowText(dialog), kMainCaption, "caption");
  log.ExpectEqual(ClassName(dialog), "#32770", "main window class");
  const LONG_PTR style = Style(dialog);
  const LONG_PTR wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
  log.Expect((style & wanted) == wanted && (style & WS_MAXIMIZEBOX) == 0,
             "window styles: caption, system menu, minimise box, modal frame");
  log.Expect((ExStyle(dialog) & WS_EX_APPWINDOW) != 0, "window has a task bar button");

  const RECT client = ClientScreenRect(dialog);
  const double perDluX = (client.right - client.left) / static_cast<double>(kDialogWidthDlu);
  const double perDluY = (client.bottom - client.top) / static_cast<double>(kDialogHeightDlu);
  char scale[96];
  std::snprintf(scale, sizeof scale, "client area %ld x %ld pixels", client.right - client.left,
                client.bottom - client.top);
  log.Note(scale);

  const std::vector<HWND> children = ChildrenOf(dialog);
  if (!log.ExpectEqual(static_cast<long long>(children.size()),
                       static_cast<long long>(kExpectedControlCount), "number of controls")) {
    return;
  }
  for (std::size_t i = 0; i < kExpectedControlCount; ++i) {
    CheckLiveControl(children[i], kExpectedControls[i], portListEnabled, perDluX, perDluY, client,
                     log);
  }
}

}  // namespace rqwine
