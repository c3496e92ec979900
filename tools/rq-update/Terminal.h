#pragma once
// Whether an output stream is a terminal, and how wide it is.

#include <cstdio>

namespace rq::updatetool {

bool IsTerminal(std::FILE* stream);
// Columns of the terminal behind `stream`, or 80 when it cannot be told.
int TerminalColumns(std::FILE* stream);

}  // namespace rq::updatetool
