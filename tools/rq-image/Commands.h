#pragma once
// The commands of rq-image; each returns the process exit code.

#include <string>

namespace rq::imagetool {

// The start-up verdict of an image, and its message when refused.
int RunCheck(const std::string& path, bool embedded);

// The stamps, per-area counts and programming figures of an image.
int RunInspect(const std::string& path, bool embedded);

// Plain S-record text to the scrambled form the program embeds, and back.
int RunPack(const std::string& input, const std::string& output);
int RunUnpack(const std::string& input, const std::string& output);

}  // namespace rq::imagetool
