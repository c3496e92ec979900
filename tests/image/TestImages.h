#pragma once
// Small S-record images the tests share.

#include <string>

namespace rq::test {

// A valid image in all three areas with the given 8-character stamps at the
// boot and firmware stamp addresses (and the firmware stamp's non-point
// characters ahead of it, as the radio's version reply has them).
std::string SmallImage(const char* bootStamp = "V1.04.00", const char* firmwareStamp = "V2.35.00");

// An image that passes the start-up check and exercises the block assembly:
// blocks of exactly 64 bytes, odd addresses after holes, bridged holes,
// bytes moved between records, padded last blocks, the firmware stamp split
// over two blocks, upper- and lower-case digits, and lines ending in CRLF,
// in LF and in blank lines.
std::string TrickyImage();

}  // namespace rq::test
