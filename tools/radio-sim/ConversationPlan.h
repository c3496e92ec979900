#pragma once
// The order in which a well-behaved updater erases and programs, as the radio
// expects it once the link key is in force and the version replies have told
// the updater what to do. Each plan is a table walked step by step.

#include <array>
#include <cstddef>
#include <cstdint>

#include "FlashLayout.h"

namespace rq::sim {

enum class PlanStepKind { kErase, kWrites, kBootCopy, kEnd };

// Where the write packets of a programming step may go.
enum class WriteRule {
  kLowThenMain,    // the low area's blocks, then the main area's
  kLowOnly,        // 0x10000-0x13FFF
  kRelocatedBoot,  // 0xE0000-0xEFFFF: the new boot loader, 0x10000 below its home
  kMainOnly,       // below 0x10000 and 0x14000-0xEFFFF
};

struct PlanStep {
  PlanStepKind kind;
  std::uint8_t erase;  // first byte of the erase pair, for kErase
  WriteRule rule;      // for kWrites
};

struct Plan {
  const char* name;
  std::array<PlanStep, 8> steps;
  std::size_t length;
};

// Radio with firmware: erase everything, program the low area, then the main area.
constexpr Plan kFirmwarePlan{"firmware sequence",
                             {{{PlanStepKind::kErase, 0x84, WriteRule::kLowOnly},
                               {PlanStepKind::kErase, 0x83, WriteRule::kLowOnly},
                               {PlanStepKind::kErase, 0x82, WriteRule::kLowOnly},
                               {PlanStepKind::kErase, 0x81, WriteRule::kLowOnly},
                               {PlanStepKind::kWrites, 0, WriteRule::kLowThenMain},
                               {PlanStepKind::kEnd, 0, WriteRule::kLowOnly}}},
                             6};

// Radio with blank firmware, first link: program the low area, stage the new
// boot loader at 0xE0000, and have it copied into place.
constexpr Plan kFullPlanFirstLink{"full sequence, first link",
                                  {{{PlanStepKind::kErase, 0x84, WriteRule::kLowOnly},
                                    {PlanStepKind::kErase, 0x83, WriteRule::kLowOnly},
                                    {PlanStepKind::kErase, 0x82, WriteRule::kLowOnly},
                                    {PlanStepKind::kErase, 0x81, WriteRule::kLowOnly},
                                    {PlanStepKind::kWrites, 0, WriteRule::kLowOnly},
                                    {PlanStepKind::kErase, 0x84, WriteRule::kLowOnly},
                                    {PlanStepKind::kWrites, 0, WriteRule::kRelocatedBoot},
                                    {PlanStepKind::kBootCopy, 0, WriteRule::kLowOnly}}},
                                  8};

// After the boot loader has restarted: a new link, no version queries, then
// the main area.
constexpr Plan kFullPlanSecondLink{"full sequence, second link",
                                   {{{PlanStepKind::kErase, 0x84, WriteRule::kLowOnly},
                                     {PlanStepKind::kErase, 0x83, WriteRule::kLowOnly},
                                     {PlanStepKind::kErase, 0x82, WriteRule::kLowOnly},
                                     {PlanStepKind::kWrites, 0, WriteRule::kMainOnly},
                                     {PlanStepKind::kEnd, 0, WriteRule::kLowOnly}}},
                                   5};

}  // namespace rq::sim
