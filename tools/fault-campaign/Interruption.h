#pragma once
// Where in the conversation a failed update stopped, as far as the radio's
// flash is concerned: what it had erased and programmed by then.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace rq::campaign {

enum class Interruption {
  BeforeErasing,     // link and version checks: the flash is as it was
  Erasing,           // some areas erased, nothing programmed
  LowArea,           // programming the low area
  BootStaging,       // programming the new boot loader at 0xE0000
  SecondLink,        // after 0x93 0xF1: the pause and the new link
  MainBeforeStamp,   // programming the main area, firmware stamp not yet written
  InsideStampBlock,  // the radio restarted inside the firmware stamp's block
  MainAfterStamp,    // programming the main area after the stamp's block
  EndCommand,        // every block programmed, the end of the conversation failed
};
constexpr int kInterruptions = 9;
const char* InterruptionName(Interruption interruption);

// Reads the radio's report of the failed run. `stampBlock` is the address of
// the block with the firmware stamp, `blocks` the number of write packets of
// the whole sequence.
Interruption ClassifyInterruption(const nlohmann::json& report, std::uint32_t stampBlock,
                                  std::size_t blocks);

}  // namespace rq::campaign
