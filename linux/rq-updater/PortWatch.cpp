#include "PortWatch.h"

#include <algorithm>
#include <cstdio>

namespace rq::desktop {
namespace {

bool WasUsable(const std::vector<PortEntry>& previous, const std::string& path) {
  return std::any_of(previous.begin(), previous.end(), [&](const PortEntry& entry) {
    return entry.info.devicePath == path && entry.access == PortAccess::Usable;
  });
}

}  // namespace

std::vector<PortEntry> RefreshPorts(const std::vector<PortEntry>& previous,
                                    const std::vector<PortInfo>& listing, const PortProbe& probe) {
  std::vector<PortEntry> entries;
  entries.reserve(listing.size());
  for (const PortInfo& info : listing) {
    const PortAccess access =
        WasUsable(previous, info.devicePath) ? PortAccess::Usable : probe(info.devicePath);
    entries.push_back(PortEntry{info, access});
  }
  return entries;
}

std::vector<PortInfo> UsablePorts(const std::vector<PortEntry>& entries) {
  std::vector<PortInfo> usable;
  for (const PortEntry& entry : entries) {
    if (entry.access == PortAccess::Usable) usable.push_back(entry.info);
  }
  return usable;
}

std::string ChooseSelection(const std::vector<PortEntry>& entries, const std::string& previous) {
  const std::vector<PortInfo> usable = UsablePorts(entries);
  for (const PortInfo& info : usable) {
    if (!previous.empty() && info.devicePath == previous) return previous;
  }
  return usable.empty() ? std::string() : usable.front().devicePath;
}

std::string PortItemText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "COM %d", number);
  return text;
}

std::string PortDetailsText(const PortInfo& info) {
  std::string text = info.devicePath;
  if (!info.description.empty()) text += "  " + info.description;
  if (!info.usbId.empty()) text += "  (USB " + info.usbId + ")";
  return text;
}

std::string PortProblemsText(const std::vector<PortEntry>& entries) {
  std::string text;
  for (const PortEntry& entry : entries) {
    const std::string advice = PortAccessAdvice(entry.access, entry.info.devicePath);
    if (advice.empty()) continue;
    if (!text.empty()) text += '\n';
    text += advice;
  }
  return text;
}

}  // namespace rq::desktop
