#pragma once
// The terminal attributes for a line settings text ("9600,N,8,2"): raw mode,
// the rate, the character format, no flow control, and reads that never
// wait inside the driver (the device waits with poll() instead). POSIX only.

#include <termios.h>

#include <string>

namespace rq {

// Changes `line`, as read from the device, for `settings`. False, and `line`
// unchanged, for a text that cannot be read or that this platform cannot do
// (a rate without a B constant, mark or space parity without CMSPAR).
bool ComposeLineTermios(const std::string& settings, termios& line);

// The c_cflag bits that hold the character format: CSIZE, PARENB, PARODD,
// CSTOPB and, where the platform has it, CMSPAR.
tcflag_t LineFormatBits();

}  // namespace rq
