#pragma once
// The small images of the campaign. A whole image takes minutes to program
// over a real cable and seconds over a pseudo-terminal; these few blocks
// cover every area and both version stamps, so a run goes through every step
// of its sequence in little more than the sequence's fixed waits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/FirmwareImage.h"

namespace rq::campaign {

struct CampaignImage {
  std::string path;     // plain S-record text
  FirmwareImage image;  // as the updater sees it after its start-up check
  // Every data byte of the text by address, made here and not read back
  // through the updater's image code, so that the flash is judged
  // independently of it. The blocks have no padding: every block byte is one
  // of these.
  std::vector<std::pair<std::uint32_t, std::uint8_t>> dataBytes;
};

// Writes the image to program (firmware V2.35.00) and the firmware a radio
// holds before the firmware sequence (V2.33.00: other content, same boot
// loader) into `folder`, and runs both through the start-up check.
bool MakeCampaignImages(const std::string& folder, CampaignImage& update, CampaignImage& installed,
                        std::string& error);

// The number of the image's data bytes that `flash` does not hold.
std::size_t FlashMismatches(const CampaignImage& image, const std::vector<std::uint8_t>& flash);

// The address of the main-area block that holds the firmware stamp.
std::uint32_t StampBlockAddress(const FirmwareImage& image);

}  // namespace rq::campaign
