#include "DeviceLinks.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rq::sim {
namespace {

constexpr char kStaleLinkPrefix[] = "radio-";

std::string LinkTarget(const std::string& path) {
  char buffer[4096];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Links named radio-<pid> whose radio process no longer exists.
void RemoveStaleLinks(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kStaleLinkPrefix, 0) != 0) continue;
    const std::string digits = name.substr(std::strlen(kStaleLinkPrefix));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

bool DeviceLinks::AnnounceIn(const std::string& folder, const std::string& name,
                             std::string& error) {
  if (::mkdir(folder.c_str(), 0700) == 0) {
    ::chmod(folder.c_str(), 0700);  // whatever the umask left
  } else if (errno != EEXIST) {
    error = "cannot create " + folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = folder + " belongs to another user or may be written by others; not using it";
    return false;
  }
  RemoveStaleLinks(folder);
  return Add(folder + "/" + name, error);
}

bool DeviceLinks::Add(const std::string& path, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = path + " exists and is not a symbolic link; not replacing it";
      return false;
    }
    ::unlink(path.c_str());
  }
  if (::symlink(target_.c_str(), path.c_str()) != 0) {
    error = "cannot create the link " + path + ": " + std::strerror(errno);
    return false;
  }
  paths_.push_back(path);
  return true;
}

void DeviceLinks::RemoveAll() {
  for (const auto& path : paths_) {
    if (LinkTarget(path) == target_) ::unlink(path.c_str());
  }
  paths_.clear();
}

}  // namespace rq::sim
