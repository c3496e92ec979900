#include "EmbedImage.h"

#include <cstdio>
#include <vector>

#include "BlobTableSource.h"
#include "DescrambleImage.h"
#include "ImageFile.h"
#include "LoadImageBuffer.h"
#include "LoadImageText.h"
#include "StartupCheck.h"

namespace rq::imagegen {

int EmbedImage(const std::string& srecPath, const std::string& blobPath,
               const std::string& tablePath) {
  std::vector<std::uint8_t> bytes;
  if (ReadImageFile(srecPath, bytes) != 0) {
    std::fprintf(stderr, "rq-image-gen: cannot read %s\n", srecPath.c_str());
    return 1;
  }
  const ImageForm form = DetectImageForm(bytes.data(), bytes.size());
  FirmwareImage image;
  LoadImageBuffer(image, bytes.data(), bytes.size(), form);
  const StartupResult verdict = CheckLoadedImage(image);
  if (verdict != StartupResult::Ok) {
    std::fprintf(stderr, "rq-image-gen: %s is refused: %s\n", srecPath.c_str(),
                 StartupMessage(verdict));
    return 1;
  }

  std::vector<std::uint8_t> blob = bytes;
  if (form == ImageForm::Plain)
    DescrambleImage(blob.data(), static_cast<std::int32_t>(blob.size()));
  const std::string table =
      MakeBlobTableSource(blob, kImageResourceType, kImageResourceName, srecPath);
  if (WriteImageFile(blobPath, blob) != 0 ||
      WriteImageFile(tablePath, std::vector<std::uint8_t>(table.begin(), table.end())) != 0) {
    std::fprintf(stderr, "rq-image-gen: cannot write %s or %s\n", blobPath.c_str(),
                 tablePath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace rq::imagegen
