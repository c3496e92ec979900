#pragma once
// Finds one named blob of bytes that the program carries. On Windows the
// blob is a resource of the executable; elsewhere it is an entry of a table
// that the build generates (see EmbeddedBlobTable.h). Which one is linked is
// chosen by the build, not here.

#include <cstddef>
#include <cstdint>

namespace rq {

// On success points data at the blob (valid for the life of the process)
// and sets size; on failure returns false and leaves both unchanged.
bool FindResourceBlob(const char* type, const char* name, const std::uint8_t*& data,
                      std::size_t& size);

}  // namespace rq
