#pragma once
// The table of embedded blobs searched by FindResourceBlob where there are no
// executable resources. Exactly one table is linked into a program: the
// generated one of rq_embedded_image, or a test's own.

#include <cstddef>
#include <cstdint>

namespace rq {

struct EmbeddedBlob {
  const char* type;
  const char* name;
  const std::uint8_t* data;
  std::size_t size;
};

extern const EmbeddedBlob kEmbeddedBlobs[];
extern const std::size_t kEmbeddedBlobCount;

}  // namespace rq
