#include "ScreenPixels.h"

#include <cstdio>

namespace rqwine {

std::vector<Pixel> CaptureScreen(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return {};

  std::vector<Pixel> pixels;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory != nullptr && bitmap != nullptr && bits != nullptr) {
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
      GdiFlush();
      const auto* raw = static_cast<const std::uint8_t*>(bits);  // blue, green, red, unused
      pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (int i = 0; i < width * height; ++i) {
        pixels.push_back(Pixel{raw[4 * i + 2], raw[4 * i + 1], raw[4 * i]});
      }
    }
    SelectObject(memory, previous);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool SaveScreen(const char* path) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const std::vector<Pixel> pixels = CaptureScreen(RECT{0, 0, width, height});
  if (pixels.empty()) return false;
  const int rowBytes = (3 * width + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(rowBytes * height);
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Pixel& p = pixels[static_cast<std::size_t>(y) * width + x];
      row[3 * x] = p.blue;
      row[3 * x + 1] = p.green;
      row[3 * x + 2] = p.red;
    }
    std::fwrite(row.data(), row.size(), 1, out);
  }
  return std::fclose(out) == 0;
}

ColourCount CountColours(const std::vector<Pixel>& pixels) {
  ColourCount count;
  for (const Pixel& p : pixels) {
    const int r = p.red, g = p.green, b = p.blue;
    if (r < 60 && g < 60 && b < 60) ++count.dark;
    if (r >= 100 && r <= 180 && g >= 100 && g <= 180 && b >= 100 && b <= 180 && r - g < 20 &&
        g - r < 20 && b - g < 20 && g - b < 20) {
      ++count.grey;
    }
    if (r > 150 && g < 100 && b < 100) ++count.red;
    if (b > 150 && r < 100) ++count.blue;
  }
  return count;
}

}  // namespace rqwine
