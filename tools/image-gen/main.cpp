// rq-image-gen: the build's image tool. Writes the stand-in firmware, and
// checks and scrambles the image the programs embed.
//
//   rq-image-gen stand-in OUT.s19
//   rq-image-gen embed IN.s19 OUT.bin OUT.cpp

#include <cstdio>
#include <string>
#include <vector>

#include "EmbedImage.h"
#include "ImageFile.h"
#include "StandInImage.h"

namespace {

constexpr int kExitUsage = 64;

int Usage() {
  std::fputs(
      "usage: rq-image-gen stand-in OUT.s19\n"
      "       rq-image-gen embed IN.s19 OUT.bin OUT.cpp\n",
      stderr);
  return kExitUsage;
}

int WriteStandIn(const std::string& path) {
  const std::string text = rq::imagegen::MakeStandInImage();
  if (rq::WriteImageFile(path, std::vector<std::uint8_t>(text.begin(), text.end())) != 0) {
    std::fprintf(stderr, "rq-image-gen: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "stand-in") return WriteStandIn(args[1]);
  if (args.size() == 4 && args[0] == "embed")
    return rq::imagegen::EmbedImage(args[1], args[2], args[3]);
  return Usage();
}
