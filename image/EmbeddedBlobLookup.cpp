// FindResourceBlob for platforms without executable resources: a search of
// the table of embedded blobs by type and name.

#include <cstring>

#include "EmbeddedBlobTable.h"
#include "ResourceLookup.h"

namespace rq {

bool FindResourceBlob(const char* type, const char* name, const std::uint8_t*& data,
                      std::size_t& size) {
  if (type == nullptr || name == nullptr) return false;
  for (std::size_t i = 0; i < kEmbeddedBlobCount; ++i) {
    const EmbeddedBlob& blob = kEmbeddedBlobs[i];
    if (std::strcmp(blob.type, type) == 0 && std::strcmp(blob.name, name) == 0) {
      data = blob.data;
      size = blob.size;
      return true;
    }
  }
  return false;
}

}  // namespace rq
