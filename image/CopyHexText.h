#pragma once
// Copies hex digit characters between records and blocks. The runs are short
// (64 characters for a typical record) and of varying length; a plain
// memcpy of a length the compiler knows to be small is expanded into a
// string instruction that costs more to start than the copy itself, so the
// characters move in 16-byte pieces.

#include <cstddef>
#include <cstring>

namespace rq {

inline void CopyHexText(char* destination, const char* source, std::size_t characters) {
  constexpr std::size_t kPiece = 16;
  std::size_t done = 0;
  for (; done + kPiece <= characters; done += kPiece)
    std::memcpy(destination + done, source + done, kPiece);
  for (; done < characters; ++done) destination[done] = source[done];
}

}  // namespace rq
