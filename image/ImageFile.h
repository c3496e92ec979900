#pragma once
// Image files on disk, for the tools and tests (the Windows program itself
// reads no file). Both forms are accepted and told apart by their content.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FirmwareImage.h"
#include "ImageForm.h"

namespace rq {

// Far above any S-record text of a 1 MiB flash; a larger file is refused
// before it is read.
constexpr std::size_t kMaxImageFileBytes = 16u << 20;

// Reads a whole file of at most kMaxImageFileBytes. Returns 0, or 1.
int ReadImageFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Writes bytes to path, replacing it. Returns 0, or 1.
int WriteImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads the file and loads it with LoadImageBuffer in the form detected;
// form tells which. Returns 0, or 1 when the file cannot be read.
int LoadImageFile(FirmwareImage& image, const std::string& path, ImageForm& form);

}  // namespace rq
