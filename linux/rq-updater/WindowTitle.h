#pragma once
// The window's caption and the two splash lines cut from it.

#include <string>
#include <utility>

namespace rq::desktop {

// "Updater for the RQ-5810/RQ-6810         Ver. 2.35.00": the title template
// (model names, nine blanks, "<<x>>") with the version put in.
std::string ExpandWindowTitle();

// The first 32 characters (model names and one blank), and the rest.
std::pair<std::string, std::string> SplitTitleForSplash(const std::string& title);

}  // namespace rq::desktop
