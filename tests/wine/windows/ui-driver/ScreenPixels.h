#pragma once
// What the screen shows, for what cannot be read from another process by
// messages (the state of the caption's close button, the message box icon).

#include <windows.h>

#include <cstdint>
#include <vector>

namespace rqwine {

struct Pixel {
  std::uint8_t red, green, blue;
};

// The pixels of a screen rectangle, row by row; empty when it cannot be read.
std::vector<Pixel> CaptureScreen(const RECT& area);

// Writes the whole screen to a 24-bit BMP file; false when it cannot.
bool SaveScreen(const char* path);

struct ColourCount {
  int dark = 0;  // near black: a glyph drawn in the text colour
  int grey = 0;  // mid grey: a glyph drawn greyed
  int red = 0;   // strongly red: the error icon
  int blue = 0;  // strongly blue: the information icon
};
ColourCount CountColours(const std::vector<Pixel>& pixels);

}  // namespace rqwine
