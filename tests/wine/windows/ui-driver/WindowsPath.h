#pragma once

#include <string>

namespace rqwine {

// A path as the driver is given it: a Windows path stays as it is, a Unix
// path is taken as on drive Z:, where Wine shows the Unix root.
std::string WindowsPath(const std::string& path);

}  // namespace rqwine
