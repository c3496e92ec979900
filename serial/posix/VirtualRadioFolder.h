#pragma once
// Where virtual radios announce themselves. rq-radio-sim puts a symlink to
// its pseudo-terminal into this folder while it runs; the Linux port scan
// lists the links found there after the hardware ports, in name order.
//
// The folder is $XDG_RUNTIME_DIR/rq-radio, or /tmp/rq-radio-<uid> when the
// session has no runtime folder.

#include <string>

namespace rq {

std::string VirtualRadioFolder();

}  // namespace rq
