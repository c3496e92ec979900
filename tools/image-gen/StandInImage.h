#pragma once
// The stand-in firmware: an image with the shape of the product's (size,
// areas, holes, record length, stamps) and made-up content. The same text
// every time.

#include <cstddef>
#include <string>

namespace rq::imagegen {

// The scrambled (and so also the plain) size of the product's image, which
// the stand-in matches byte for byte.
constexpr std::size_t kStandInImageBytes = 535274;

std::string MakeStandInImage();

}  // namespace rq::imagegen
