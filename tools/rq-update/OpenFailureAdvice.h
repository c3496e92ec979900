#pragma once
// The line rq-update adds after "The COM port cannot be opened.": why, and
// what the user can do about it.

#include <string>

#include "serial/SerialDevice.h"

namespace rq::updatetool {

std::string OpenFailureAdvice(OpenFailure why, const std::string& deviceName);

}  // namespace rq::updatetool
