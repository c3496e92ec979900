#include "../RunTargets.h"

namespace rq::updatetool {

// The portable message layer delivers to the context's own receivers.
RunTargets::RunTargets(RunContext& /*context*/) {}
RunTargets::~RunTargets() = default;

}  // namespace rq::updatetool
