#include "SysfsPortEnumerator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <tuple>

#include "VirtualRadioFolder.h"

namespace rq {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostPorts = 20;
// From a tty's "device" link up to the USB device that carries idVendor:
// ttyUSB port -> interface -> device, or interface -> device for ttyACM.
constexpr int kMostUsbLevels = 4;
constexpr std::size_t kLongestAttribute = 256;

enum Group { kUsbSerial = 0, kUsbAcm = 1, kUart = 2 };

struct Candidate {
  Group group;
  unsigned long index;
  std::string name;
};

bool HasPrefixAndNumber(const std::string& name, const std::string& prefix, unsigned long& index) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 6) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  unsigned long value = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  index = value;
  return true;
}

// First line of a sysfs attribute, without surrounding blanks; empty when
// the attribute is missing.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::string();
  std::string line;
  std::getline(in, line);
  if (line.size() > kLongestAttribute) line.resize(kLongestAttribute);
  const auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const auto last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

// The kernel shows the TIOCGSERIAL type of a UART as "type"; 0 is
// PORT_UNKNOWN, a ttyS slot with no chip behind it.
bool ReportsUartType(const fs::path& ttyDir) {
  const std::string type = ReadAttribute(ttyDir / "type");
  if (type.empty()) return false;
  return std::all_of(type.begin(), type.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         type.find_first_not_of('0') != std::string::npos;
}

void DescribeUsbDevice(const fs::path& ttyDir, PortInfo& info) {
  std::error_code error;
  fs::path node = fs::canonical(ttyDir / "device", error);
  if (error) return;
  for (int level = 0; level < kMostUsbLevels && node.has_relative_path(); ++level) {
    const std::string vendor = ReadAttribute(node / "idVendor");
    if (!vendor.empty()) {
      const std::string product = ReadAttribute(node / "idProduct");
      if (!product.empty()) info.usbId = vendor + ":" + product;
      const std::string maker = ReadAttribute(node / "manufacturer");
      const std::string name = ReadAttribute(node / "product");
      const std::string both = maker.empty() || name.empty() ? maker + name : maker + " " + name;
      if (!both.empty()) info.description = both;
      return;
    }
    node = node.parent_path();
  }
}

std::vector<Candidate> HardwareCandidates(const SerialPortRoots& roots) {
  std::vector<Candidate> found;
  std::error_code error;
  const fs::path classDir(roots.sysClassTty);
  for (fs::directory_iterator it(classDir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    unsigned long index = 0;
    std::error_code missing;
    if (!fs::exists(fs::path(roots.dev) / name, missing)) continue;
    if (HasPrefixAndNumber(name, "ttyUSB", index)) {
      found.push_back({kUsbSerial, index, name});
    } else if (HasPrefixAndNumber(name, "ttyACM", index)) {
      found.push_back({kUsbAcm, index, name});
    } else if (HasPrefixAndNumber(name, "ttyS", index) && ReportsUartType(it->path())) {
      found.push_back({kUart, index, name});
    }
  }
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.group, a.index) < std::tie(b.group, b.index);
  });
  return found;
}

PortInfo DescribeHardware(const SerialPortRoots& roots, const Candidate& candidate) {
  PortInfo info;
  info.devicePath = (fs::path(roots.dev) / candidate.name).string();
  switch (candidate.group) {
    case kUsbSerial:
      info.description = "USB serial adapter";
      break;
    case kUsbAcm:
      info.description = "USB serial device";
      break;
    case kUart:
      info.description = "built-in serial port";
      break;
  }
  if (candidate.group != kUart) {
    DescribeUsbDevice(fs::path(roots.sysClassTty) / candidate.name, info);
  }
  return info;
}

std::vector<PortInfo> VirtualRadios(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code statusError;
    // A link whose pseudo-terminal is gone was left by a radio that ended
    // without cleaning up.
    if (it->is_symlink(statusError) && fs::exists(it->path(), statusError)) {
      names.push_back(it->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<PortInfo> radios;
  for (const std::string& name : names) {
    PortInfo info;
    info.devicePath = (fs::path(folder) / name).string();
    info.description = "virtual radio " + name;
    radios.push_back(info);
  }
  return radios;
}

}  // namespace

std::vector<PortInfo> EnumerateSerialPorts(const SerialPortRoots& roots) {
  std::vector<PortInfo> ports;
  for (const Candidate& candidate : HardwareCandidates(roots)) {
    ports.push_back(DescribeHardware(roots, candidate));
  }
  const std::string folder =
      roots.virtualRadios.empty() ? VirtualRadioFolder() : roots.virtualRadios;
  for (PortInfo& radio : VirtualRadios(folder)) ports.push_back(std::move(radio));

  if (ports.size() > kMostPorts) ports.resize(kMostPorts);
  for (std::size_t i = 0; i < ports.size(); ++i) ports[i].number = static_cast<int>(i + 1);
  return ports;
}

}  // namespace rq
