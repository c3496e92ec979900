// A program that carries no blob at all.
#include "EmbeddedBlobTable.h"

namespace rq {

const EmbeddedBlob kEmbeddedBlobs[] = {{"", "", nullptr, 0}};
const std::size_t kEmbeddedBlobCount = 0;

}  // namespace rq
