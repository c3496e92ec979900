#pragma once
// A fresh folder for the files of one session (reports, flash dumps, output).

#include <string>

namespace rq::e2e {

std::string NewWorkDir();

}  // namespace rq::e2e
