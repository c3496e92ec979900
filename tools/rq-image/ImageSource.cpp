#include "ImageSource.h"

#include <cstdio>

#include "ExitCodes.h"
#include "ImageFile.h"
#include "LoadImageText.h"
#include "ResourceLookup.h"

namespace rq::imagetool {

int ReadImageSource(const std::string& path, bool embedded, ImageSource& source) {
  if (embedded) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (!FindResourceBlob(kImageResourceType, kImageResourceName, data, size)) {
      std::fputs("rq-image: this program carries no image\n", stderr);
      return kExitNoInput;
    }
    source.name = "embedded image";
    source.bytes.assign(data, data + size);
    source.form = ImageForm::Scrambled;
    return kExitOk;
  }
  if (ReadImageFile(path, source.bytes) != 0) {
    std::fprintf(stderr, "rq-image: cannot read %s\n", path.c_str());
    return kExitNoInput;
  }
  source.name = path;
  source.form = DetectImageForm(source.bytes.data(), source.bytes.size());
  return kExitOk;
}

const char* FormName(ImageForm form) {
  return form == ImageForm::Plain ? "plain S-record text" : "scrambled";
}

}  // namespace rq::imagetool
