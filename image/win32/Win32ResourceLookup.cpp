// FindResourceBlob on Windows: a resource of the program's own module,
// compiled in from the resource script.

#include <windows.h>

#include "ResourceLookup.h"

namespace rq {

bool FindResourceBlob(const char* type, const char* name, const std::uint8_t*& data,
                      std::size_t& size) {
  HRSRC resource = FindResourceA(nullptr, name, type);
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  if (loaded == nullptr) return false;
  const void* bytes = LockResource(loaded);
  if (bytes == nullptr) return false;
  data = static_cast<const std::uint8_t*>(bytes);
  size = SizeofResource(nullptr, resource);
  return true;
}

}  // namespace rq
