#include "WindowTestSupport.h"

#include <cstdlib>

namespace rq::desktop {

std::string ScreenshotFolder() {
  const char* folder = std::getenv("RQ_DESKTOP_SCREENSHOTS");
  return folder != nullptr ? folder : "";
}

void TakeScreenshot(const std::string& name) {
  const std::string folder = ScreenshotFolder();
  if (folder.empty()) return;
  const std::string command = "import -window root '" + folder + "/" + name + ".png'";
  if (std::system(command.c_str()) != 0) return;  // pictures are a convenience only
}

}  // namespace rq::desktop
