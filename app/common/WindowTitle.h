#pragma once
// The main window's caption and the two title lines of the splash window
// cut from it. No OS header: plain text work.

#include <string>
#include <utility>

namespace rq {

// 16 + 15 characters of model names, nine blanks, then the version.
inline constexpr char kTitleTemplate[] = "Updater for the RQ-5810/RQ-6810         <<x>>";
inline constexpr char kVersionPlaceholder[] = "<<x>>";
inline constexpr char kVersionText[] = "Ver. 2.35.00";
// The first splash line ends after the model names and one blank.
inline constexpr std::size_t kSplashLine1Length = 32;

// "Updater for the RQ-5810/RQ-6810         Ver. 2.35.00"
std::string ExpandWindowTitle();

// The title's first kSplashLine1Length characters, and the rest.
std::pair<std::string, std::string> SplitTitleForSplash(const std::string& title);

}  // namespace rq
