#pragma once
// Where an image comes from: a file in either form, or the image this
// program carries.

#include <cstdint>
#include <string>
#include <vector>

#include "ImageForm.h"

namespace rq::imagetool {

struct ImageSource {
  std::string name;  // the path, or "embedded image"
  std::vector<std::uint8_t> bytes;
  ImageForm form = ImageForm::Scrambled;
};

// Fills source from path, or from the embedded image when embedded is set.
// Returns 0, or prints why to stderr and returns kExitNoInput.
int ReadImageSource(const std::string& path, bool embedded, ImageSource& source);

const char* FormName(ImageForm form);

}  // namespace rq::imagetool
