#include "VirtualRadioFolder.h"

#include <unistd.h>

#include <cstdlib>

namespace rq {

std::string VirtualRadioFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/rq-radio";
  return "/tmp/rq-radio-" + std::to_string(static_cast<unsigned long>(getuid()));
}

}  // namespace rq
