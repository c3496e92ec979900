#include "WindowTitle.h"

namespace rq::desktop {
namespace {

constexpr char kTitleTemplate[] = "Updater for the RQ-5810/RQ-6810         <<x>>";
constexpr char kVersionPlaceholder[] = "<<x>>";
constexpr char kVersionText[] = "Ver. 2.35.00";
constexpr std::size_t kSplashLine1Length = 32;

}  // namespace

std::string ExpandWindowTitle() {
  std::string title = kTitleTemplate;
  const std::size_t at = title.find(kVersionPlaceholder);
  if (at != std::string::npos) title.replace(at, sizeof kVersionPlaceholder - 1, kVersionText);
  return title;
}

std::pair<std::string, std::string> SplitTitleForSplash(const std::string& title) {
  if (title.size() <= kSplashLine1Length) return {title, std::string()};
  return {title.substr(0, kSplashLine1Length), title.substr(kSplashLine1Length)};
}

}  // namespace rq::desktop
