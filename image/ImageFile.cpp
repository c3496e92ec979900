#include "ImageFile.h"

#include <fstream>
#include <memory>
#include <utility>

#include "DescrambleImage.h"
#include "LoadImageBuffer.h"

namespace rq {

int ReadImageFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return 1;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxImageFileBytes) return 1;
  std::vector<std::uint8_t> content(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(content.data()), size)) return 1;
  bytes.swap(content);
  return 0;
}

int WriteImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return 1;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? 0 : 1;
}

int LoadImageFile(FirmwareImage& image, const std::string& path, ImageForm& form) {
  // Read straight into the image's own buffer: no second copy of the text.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return 1;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxImageFileBytes) return 1;
  // Not zeroed first: every byte is read in.
  std::unique_ptr<std::uint8_t[]> text(new std::uint8_t[static_cast<std::size_t>(size)]);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(text.get()), size)) return 1;

  const auto length = static_cast<std::int32_t>(size);
  form = DetectImageForm(text.get(), static_cast<std::size_t>(size));
  if (form == ImageForm::Scrambled) DescrambleImage(text.get(), length);
  image.imageText = std::move(text);
  image.imageLength = length;
  image.parseCursor = FirstTextPosition(image.imageText.get(), length);
  return 0;
}

}  // namespace rq
