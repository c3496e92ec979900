#pragma once
// Symbolic links that point at the virtual radio's device: one in the folder
// the Linux port scan reads, and any the user asks for. Each is removed again
// when the radio stops, if it still points at this radio's device.

#include <string>
#include <vector>

namespace rq::sim {

class DeviceLinks {
 public:
  explicit DeviceLinks(std::string target) : target_(std::move(target)) {}
  ~DeviceLinks() { RemoveAll(); }
  DeviceLinks(const DeviceLinks&) = delete;
  DeviceLinks& operator=(const DeviceLinks&) = delete;

  // Creates the folder (mode 0700) when missing, refuses one that belongs to
  // another user or that others may write to, removes links there left by
  // radios that are gone, and links `name` in it to the device.
  bool AnnounceIn(const std::string& folder, const std::string& name, std::string& error);
  // A link at a path of the user's choice. An existing symlink there is
  // replaced; any other file is left alone and the call fails.
  bool Add(const std::string& path, std::string& error);
  void RemoveAll();

  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string target_;
  std::vector<std::string> paths_;
};

}  // namespace rq::sim
