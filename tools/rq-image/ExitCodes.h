#pragma once
// Exit codes of rq-image, after the BSD sysexits convention.

namespace rq::imagetool {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 64;       // bad command line
constexpr int kExitRefused = 65;     // the image is refused, or not in the form asked for
constexpr int kExitNoInput = 66;     // the input cannot be read
constexpr int kExitInternal = 70;    // an unexpected error inside the program
constexpr int kExitCantCreate = 73;  // the output cannot be written

}  // namespace rq::imagetool
