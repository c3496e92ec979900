#include <cstdio>

#include "Commands.h"
#include "DescrambleImage.h"
#include "ExitCodes.h"
#include "ImageFile.h"
#include "ImageSource.h"

namespace rq::imagetool {

namespace {

// Scrambling and descrambling are the same operation; the form of the input
// tells whether it is the one asked for, so that an image is never
// scrambled twice.
int Transform(const std::string& input, const std::string& output, ImageForm expected) {
  ImageSource source;
  if (const int status = ReadImageSource(input, false, source); status != kExitOk) return status;
  if (source.form != expected) {
    std::fprintf(stderr, "rq-image: %s is not %s\n", input.c_str(), FormName(expected));
    return kExitRefused;
  }
  DescrambleImage(source.bytes.data(), static_cast<std::int32_t>(source.bytes.size()));
  if (WriteImageFile(output, source.bytes) != 0) {
    std::fprintf(stderr, "rq-image: cannot write %s\n", output.c_str());
    return kExitCantCreate;
  }
  return kExitOk;
}

}  // namespace

int RunPack(const std::string& input, const std::string& output) {
  return Transform(input, output, ImageForm::Plain);
}

int RunUnpack(const std::string& input, const std::string& output) {
  return Transform(input, output, ImageForm::Scrambled);
}

}  // namespace rq::imagetool
