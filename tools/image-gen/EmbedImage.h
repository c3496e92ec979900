#pragma once
// Prepares an S-record file for embedding: the start-up check first, so that
// no program is built around an image it would refuse, then the scrambled
// blob and the table source.

#include <string>

namespace rq::imagegen {

// Returns 0, or 1 after printing why to stderr.
int EmbedImage(const std::string& srecPath, const std::string& blobPath,
               const std::string& tablePath);

}  // namespace rq::imagegen
