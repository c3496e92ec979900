// The Linux port order, checked on a made-up /sys and /dev tree.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "serial/posix/PosixSerialBackend.h"
#include "serial/posix/SysfsPortEnumerator.h"

namespace rq {
namespace {

namespace fs = std::filesystem;

struct UsbDevice {
  std::string vendor, product, manufacturer, productName;  // empty: attribute missing
};

class FakeMachine : public ::testing::Test {
 protected:
  FakeMachine() {
    char pattern[] = "/tmp/rq-sysfs-XXXXXX";
    root_ = mkdtemp(pattern);
    roots.sysClassTty = (root_ / "sys/class/tty").string();
    roots.dev = (root_ / "dev").string();
    roots.virtualRadios = (root_ / "run/rq-radio").string();
    fs::create_directories(roots.sysClassTty);
    fs::create_directories(roots.dev);
    fs::create_directories(roots.virtualRadios);
  }
  ~FakeMachine() override { fs::remove_all(root_); }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }

  // The class entry links to the tty under its device, as the kernel does.
  fs::path AddTty(const std::string& name, const fs::path& deviceDir, bool withDevNode = true) {
    const fs::path ttyDir = deviceDir / "tty" / name;
    fs::create_directories(ttyDir);
    fs::create_directory_symlink(deviceDir, ttyDir / "device");
    fs::create_directory_symlink(ttyDir, fs::path(roots.sysClassTty) / name);
    if (withDevNode) Write(fs::path(roots.dev) / name, "");
    return ttyDir;
  }

  // A USB device with one interface; ttyUSB ports hang below the interface
  // in a directory of their own, ttyACM ports on the interface itself.
  void AddUsbTty(const std::string& name, const std::string& bus, const UsbDevice& usb) {
    const fs::path device = root_ / "sys/devices/pci0000:00/usb1" / bus;
    const std::pair<const char*, const std::string*> attributes[] = {
        {"idVendor", &usb.vendor},
        {"idProduct", &usb.product},
        {"manufacturer", &usb.manufacturer},
        {"product", &usb.productName}};
    for (const auto& [file, value] : attributes) {
      if (!value->empty()) Write(device / file, *value);
    }
    const fs::path interface = device / (bus + ":1.0");
    const bool acm = name.rfind("ttyACM", 0) == 0;
    AddTty(name, acm ? interface : interface / name);
  }

  void AddUart(const std::string& name, const std::string& type, bool withDevNode = true) {
    const fs::path ttyDir = AddTty(name, root_ / "sys/devices/platform/serial8250", withDevNode);
    Write(ttyDir / "type", type);
  }

  // Consoles and the like, which are no serial ports.
  void AddOtherTty(const std::string& name) { AddTty(name, root_ / "sys/devices/virtual" / name); }

  void AddVirtualRadio(const std::string& name, bool targetExists) {
    const fs::path target = root_ / "dev/pts" / name;
    if (targetExists) Write(target, "");
    fs::create_symlink(target, fs::path(roots.virtualRadios) / name);
  }

  std::string Dev(const std::string& name) const { return (fs::path(roots.dev) / name).string(); }
  std::string Radio(const std::string& name) const {
    return (fs::path(roots.virtualRadios) / name).string();
  }

  SerialPortRoots roots;

 private:
  fs::path root_;
};

TEST_F(FakeMachine, PortsAreNumberedUsbFirstThenUartsThenVirtualRadios) {
  AddUsbTty("ttyUSB10", "1-1", {"abcd", "1234", "Example Cables", "Serial Lead"});
  AddUsbTty("ttyUSB2", "1-2", {"0c0c", "0042", "", "USB Serial"});
  AddUsbTty("ttyACM0", "1-3", {"beef", "0001", "Board Maker", ""});
  AddUsbTty("ttyACM1", "1-4", {});  // no USB attributes to be found
  AddUart("ttyS0", "4");
  AddUart("ttyS1", "0");  // a slot with no UART behind it
  AddUart("ttyS10", "4");
  AddUart("ttyS2", "16");
  AddUart("ttyS3", "4", /*withDevNode=*/false);
  AddOtherTty("tty0");
  AddOtherTty("ttyUSBx");
  AddVirtualRadio("b-radio", true);
  AddVirtualRadio("a-radio", true);
  AddVirtualRadio("c-gone", false);
  Write(fs::path(roots.virtualRadios) / "notes.txt", "not a link");

  const std::vector<PortInfo> ports = EnumerateSerialPorts(roots);

  struct Expected {
    std::string path, description, usbId;
  };
  const std::vector<Expected> expected = {
      {Dev("ttyUSB2"), "USB Serial", "0c0c:0042"},
      {Dev("ttyUSB10"), "Example Cables Serial Lead", "abcd:1234"},
      {Dev("ttyACM0"), "Board Maker", "beef:0001"},
      {Dev("ttyACM1"), "USB serial device", ""},
      {Dev("ttyS0"), "built-in serial port", ""},
      {Dev("ttyS2"), "built-in serial port", ""},
      {Dev("ttyS10"), "built-in serial port", ""},
      {Radio("a-radio"), "virtual radio a-radio", ""},
      {Radio("b-radio"), "virtual radio b-radio", ""},
  };
  ASSERT_EQ(ports.size(), expected.size());
  for (std::size_t i = 0; i < ports.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(ports[i].number, static_cast<int>(i + 1));
    EXPECT_EQ(ports[i].devicePath, expected[i].path);
    EXPECT_EQ(ports[i].description, expected[i].description);
    EXPECT_EQ(ports[i].usbId, expected[i].usbId);
  }
}

TEST_F(FakeMachine, OnlyTwentyPortsGetNumbersAndTheBackendOpensByThem) {
  for (int i = 0; i < 25; ++i) {
    AddUsbTty("ttyUSB" + std::to_string(i), "1-" + std::to_string(i + 1), {"abcd", "1234", "", ""});
  }
  AddVirtualRadio("radio", true);

  const std::vector<PortInfo> ports = EnumerateSerialPorts(roots);
  ASSERT_EQ(ports.size(), 20u);
  EXPECT_EQ(ports.back().number, 20);
  EXPECT_EQ(ports.back().devicePath, Dev("ttyUSB19"));

  PosixSerialBackend backend(roots);
  EXPECT_EQ(backend.DeviceNameForPort(1), Dev("ttyUSB0"));
  EXPECT_EQ(backend.DeviceNameForPort(20), Dev("ttyUSB19"));
  EXPECT_EQ(backend.DeviceNameForPort(21), "");
  EXPECT_EQ(backend.DeviceNameForPort(0), "");
}

TEST_F(FakeMachine, AnEmptyMachineHasNoPorts) {
  EXPECT_TRUE(EnumerateSerialPorts(roots).empty());
  PosixSerialBackend backend(roots);
  EXPECT_EQ(backend.DeviceNameForPort(1), "");
}

}  // namespace
}  // namespace rq
