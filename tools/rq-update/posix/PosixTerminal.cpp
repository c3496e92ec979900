#include <sys/ioctl.h>
#include <unistd.h>

#include "../Terminal.h"

namespace rq::updatetool {

constexpr int kDefaultColumns = 80;

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

int TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

}  // namespace rq::updatetool
