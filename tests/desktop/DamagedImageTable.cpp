// The embedded image of a test build of rq-updater: a blob that descrambles
// to no valid S-record text, as a damaged program file would carry.

#include "EmbeddedBlobTable.h"

namespace rq {
namespace {

const std::uint8_t kDamagedBlob[] = {0x13, 0x37, 0x00, 0xFF, 0x42, 0x99, 0x01, 0x7E,
                                     0x55, 0xAA, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};

}  // namespace

const EmbeddedBlob kEmbeddedBlobs[] = {{"HEXFILE", "#163", kDamagedBlob, sizeof kDamagedBlob}};
const std::size_t kEmbeddedBlobCount = 1;

}  // namespace rq
