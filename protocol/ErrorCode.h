#pragma once
// Why an update run failed. One slot per run, cleared when the run starts; a
// step that fails may write a code, a step that succeeds leaves it alone.

#include <cstdint>

namespace rq {

using ErrorCode = std::uint32_t;

constexpr ErrorCode ERR_NONE = 0;
constexpr ErrorCode ERR_PORT_OPEN = 0xFFFF0001;
constexpr ErrorCode ERR_PORT_CLOSE = 0xFFFF0002;
constexpr ErrorCode ERR_LINK = 0xFFFF0005;
constexpr ErrorCode ERR_MODEL = 0xFFFF0006;
constexpr ErrorCode ERR_COMM = 0xFFFF0007;
constexpr ErrorCode ERR_OLD_FIRMWARE = 0xFFFF0009;
constexpr ErrorCode ERR_VERSION_FORMAT = 0xFFFF0010;
constexpr ErrorCode ERR_BOOT_VERSION = 0xFFFF0011;

// Stores `code` only when the caller gave a slot; the end steps run without one.
inline void StoreErrorCode(ErrorCode* slot, ErrorCode code) {
  if (slot != nullptr) *slot = code;
}

}  // namespace rq
