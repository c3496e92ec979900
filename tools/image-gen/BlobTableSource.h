#pragma once
// The C++ source of a one-entry table of embedded blobs (see
// image/EmbeddedBlobTable.h), for platforms without executable resources.

#include <cstdint>
#include <string>
#include <vector>

namespace rq::imagegen {

std::string MakeBlobTableSource(const std::vector<std::uint8_t>& blob, const std::string& type,
                                const std::string& name, const std::string& origin);

}  // namespace rq::imagegen
