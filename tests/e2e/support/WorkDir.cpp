#include "WorkDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace rq::e2e {

std::string NewWorkDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rq-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace rq::e2e
