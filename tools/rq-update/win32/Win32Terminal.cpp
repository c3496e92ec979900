#include <io.h>

#include "../Terminal.h"

namespace rq::updatetool {

constexpr int kDefaultColumns = 80;

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

// A console window's width would need the console API; the bar fits 80.
int TerminalColumns(std::FILE* /*stream*/) {
  return kDefaultColumns;
}

}  // namespace rq::updatetool
