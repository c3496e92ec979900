#include "WindowTitle.h"

namespace rq {

std::string ExpandWindowTitle() {
  std::string title = kTitleTemplate;
  const std::size_t at = title.find(kVersionPlaceholder);
  if (at != std::string::npos) {
    title.replace(at, sizeof kVersionPlaceholder - 1, kVersionText);
  }
  return title;
}

std::pair<std::string, std::string> SplitTitleForSplash(const std::string& title) {
  if (title.size() <= kSplashLine1Length) return {title, std::string()};
  return {title.substr(0, kSplashLine1Length), title.substr(kSplashLine1Length)};
}

}  // namespace rq
