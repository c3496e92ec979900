// The rq-radio-sim program as a user or a test script runs it: options, the
// device path on the first line, the announcement link, the report, the
// flash dump and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "ScriptedClient.h"

extern char** environ;

namespace rq::simtest {
namespace {

namespace fs = std::filesystem;

// One run of the program with its standard output on a pipe.
class Program {
 public:
  Program(std::vector<std::string> args, const std::string& runtimeDir = "") {
    args.insert(args.begin(), RQ_RADIO_SIM_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) env.emplace_back(*e);
    }
    if (!runtimeDir.empty()) env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ != nullptr) std::fclose(out_);
  }

  std::string ReadLine() {
    char line[4096] = {};
    if (out_ == nullptr || std::fgets(line, sizeof line, out_) == nullptr) return "";
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  std::string ReadAll() {
    std::string all;
    for (std::string line = ReadLine(); !line.empty() || !std::feof(out_); line = ReadLine()) {
      all += line + "\n";
    }
    return all;
  }
  void Signal(int number) { ::kill(pid_, number); }
  // The exit status, or -1 when it did not end normally.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("rq-sim-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }
  nlohmann::json ReadReport(const std::string& path) const {
    std::ifstream file(path);
    return nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
  }
  fs::path dir_;
};

TEST(ProgramHelp, DocumentsEveryOptionAndTheWireTimeModel) {
  Program p({"--help"});
  const std::string help = p.ReadAll();
  EXPECT_EQ(p.Wait(), 0);
  for (const char* option : {"--model",
                             "--market",
                             "--info-record",
                             "--boot-version",
                             "--firmware-version",
                             "--inconsistent-version",
                             "--image",
                             "--image-form",
                             "--rates",
                             "--silent",
                             "--probe-bytes",
                             "--nak-write",
                             "--mute-after-write",
                             "--hang-up-after-write",
                             "--slow-erase",
                             "--slow-erase-ms",
                             "--corrupt-reply",
                             "--drop-reply",
                             "--late-reply",
                             "--extra-bytes-before",
                             "--extra-bytes-after",
                             "--nak-reply",
                             "--hang-up-after-reply",
                             "--restart-in-write",
                             "--flash",
                             "--wire-time",
                             "--program-ms",
                             "--erase-ms",
                             "--restart-ms",
                             "--request-timeout-ms",
                             "--once",
                             "--time-limit",
                             "--report",
                             "--dump-flash",
                             "--link",
                             "--name",
                             "--no-announce",
                             "--verbose"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.find("(1 start bit + data bits + parity bit"), std::string::npos);
  EXPECT_NE(help.find("Exit status"), std::string::npos);
}

TEST(ProgramUsage, BadOptionsEndWithStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--rates", "1234"},         {"--market", "ABC"},       {"--boot-version", "V1.4"},
      {"--corrupt-reply", "x"},    {"--info-record", "0011"}, {"--no-such-option"},
      {"--image", "/nonexistent"}, {"--probe-bytes", "3"},    {"--drop-reply", "0"},
      {"--drop-reply", "3:x"},     {"--late-reply", "3"},     {"--extra-bytes-after", "2:0"},
      {"--restart-in-write", "x"}, {"--nak-reply", "0"},      {"--flash", "/nonexistent"},
  };
  for (const auto& args : cases) {
    Program p(args);
    EXPECT_EQ(p.Wait(), 2) << args[0];
  }
}

TEST_F(ProgramRun, AnnouncesItselfStopsOnSigtermAndCleansUp) {
  const std::string extra = PathIn("my-radio");
  const std::string report = PathIn("report.json");
  Program p({"--name", "radio-test", "--link", extra, "--report", report}, dir_.string());
  const std::string device = p.ReadLine();
  ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;

  const fs::path folder = dir_ / "rq-radio";
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::read_symlink(folder / "radio-test"), device);
  EXPECT_EQ(fs::read_symlink(extra), device);

  ScriptedClient client;
  ASSERT_TRUE(client.Open(extra));
  EXPECT_TRUE(client.Probe(B9600));
  client.SetLine(B19200);  // the raise belongs at 9600: a violation
  client.Send({0x12, 0xF2});
  EXPECT_EQ(client.Receive(2), (Bytes{kNak, kNak}));

  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 1);
  EXPECT_FALSE(fs::is_symlink(folder / "radio-test"));
  EXPECT_FALSE(fs::is_symlink(extra));
  const auto json = ReadReport(report);
  ASSERT_FALSE(json.is_discarded());
  EXPECT_EQ(json["exit_reason"], "signal SIGTERM");
  EXPECT_EQ(json["device"], device);
  EXPECT_EQ(json["result"], "violations");
  ASSERT_EQ(json["violations"].size(), 1u);
  EXPECT_EQ(json["requests"][1]["name"], "raise-baud");
  EXPECT_EQ(json["requests"][1]["reply"], "15 15");
}

TEST_F(ProgramRun, OnceEndsAfterTheEndCommandWithReportAndDump) {
  // An image with 4 bytes in the low area and 4 in the boot loader's area,
  // which no erase pair reaches.
  const std::string image = PathIn("image.s19");
  std::ofstream(image) << "S20801000001020304EC\nS2080F800011223344BE\nS804000000FB\n";
  const std::string report = PathIn("report.json");
  const std::string dump = PathIn("flash.bin");
  Program p({"--once", "--no-announce", "--image", image, "--firmware-version", "V2.32.00",
             "--report", report, "--dump-flash", dump, "--wire-time"});
  const std::string device = p.ReadLine();
  ScriptedClient client;
  ASSERT_TRUE(client.Open(device));
  ASSERT_TRUE(client.LinkUp(30));
  ASSERT_TRUE(client.QueryVersions());
  for (std::uint8_t pair : {0x84, 0x83, 0x82, 0x81}) {
    ASSERT_EQ(client.Erase(pair), (Bytes{kAck, 0x00}));
  }
  ASSERT_EQ(client.Write(0x10000, {5, 6, 7, 8}), (Bytes{kAck, 0x00}));
  ASSERT_TRUE(client.End());
  EXPECT_EQ(p.Wait(), 0);

  const auto json = ReadReport(report);
  ASSERT_FALSE(json.is_discarded());
  EXPECT_EQ(json["exit_reason"], "end-command");
  EXPECT_EQ(json["result"], "ok");
  EXPECT_EQ(json["link_keys"][0]["clock"], 30);
  EXPECT_EQ(json["link_keys"][0]["key"], client.key);
  EXPECT_EQ(json["writes"][0]["address"], 0x10000);
  EXPECT_EQ(json["writes"][0]["count"], 4);
  EXPECT_EQ(json["wire_time"]["enabled"], true);
  EXPECT_EQ(json["wire_time"]["program_ms_per_block"], 2.0);

  std::ifstream flash(dump, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(flash)), {});
  ASSERT_EQ(bytes.size(), 0x100000u);
  EXPECT_EQ(std::string(&bytes[0x10000], 4), "\x05\x06\x07\x08");
  EXPECT_EQ(std::string(&bytes[0xF8000], 4), "\x11\x22\x33\x44");
  EXPECT_EQ(std::string(&bytes[0xFA00A], 8), "V1.04.00");
  EXPECT_EQ(std::string(&bytes[0xC21D2], 8), std::string(8, '\xFF'));  // erased with the rest
}

TEST_F(ProgramRun, TimeLimitStopsAQuietRadioWithStatus0) {
  const std::string report = PathIn("report.json");
  Program p({"--no-announce", "--time-limit", "0.3", "--report", report});
  EXPECT_EQ(p.ReadLine().rfind("/dev/pts/", 0), 0u);
  EXPECT_EQ(p.Wait(), 0);
  const auto json = ReadReport(report);
  ASSERT_FALSE(json.is_discarded());
  EXPECT_EQ(json["exit_reason"], "time-limit");
  EXPECT_TRUE(json["requests"].empty());
}

TEST_F(ProgramRun, AFolderOthersMayWriteToIsRefused) {
  const fs::path folder = dir_ / "rq-radio";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::all);
  Program p({"--time-limit", "0.3"}, dir_.string());
  EXPECT_EQ(p.Wait(), 2);
}

}  // namespace
}  // namespace rq::simtest
