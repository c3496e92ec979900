// rq-fault-campaign: runs rq-update against virtual radios that each play one
// fault (dropped, late, corrupted or extra bytes, a refusal, a pulled cable,
// a restart in the middle of a write packet) at a random point of either
// update sequence, checks every run, runs again after every failure to see
// whether that repairs the radio, and prints the tables.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <climits>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "Campaign.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitAllKept = 0;
constexpr int kExitProblems = 1;
constexpr int kExitSetup = 2;
constexpr unsigned kStampBlockBytes = 64;

std::string ProgramFolder() {
  char path[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? fs::path(std::string(path, static_cast<std::size_t>(n))).parent_path().string()
               : ".";
}

// "all", "none", or numbers and ranges: "9,10,25-26".
bool ParseSweep(const std::string& text, std::vector<unsigned>& bytes) {
  bytes.clear();
  if (text == "none") return true;
  if (text == "all") {
    for (unsigned b = 0; b <= kStampBlockBytes; ++b) bytes.push_back(b);
    return true;
  }
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    unsigned low = 0;
    unsigned high = 0;
    char extra = 0;
    const int n = std::sscanf(item.c_str(), "%u-%u%c", &low, &high, &extra);
    if (n == 1) high = low;
    if ((n != 1 && n != 2) || low > high || high > kStampBlockBytes) return false;
    for (unsigned b = low; b <= high; ++b) bytes.push_back(b);
  }
  return !bytes.empty();
}

}  // namespace

static int Main(int argc, char** argv) {
  rq::campaign::CampaignSetup setup;
  const std::string folder = ProgramFolder();
  setup.simPath = folder + "/rq-radio-sim";
  setup.updatePath = folder + "/rq-update";
  std::string sweep = "all";
  bool markdown = false;
  bool quiet = false;

  CLI::App app{"rq-fault-campaign: update runs against virtual radios with one fault each."};
  app.add_option("--runs", setup.runs, "Runs with a random fault (half on each sequence)")
      ->capture_default_str();
  app.add_option("--seed", setup.seed, "Seed of the faults; the same seed gives the same faults")
      ->capture_default_str();
  app.add_option("--jobs", setup.jobs, "Runs side by side")
      ->check(CLI::Range(1u, 64u))
      ->capture_default_str();
  app.add_option("--stamp-sweep", sweep,
                 "Restarts inside the firmware stamp's block after these numbers of data bytes: "
                 "all (0 to 64), none, or a list such as 9,10,25-26")
      ->capture_default_str();
  app.add_option("--sim", setup.simPath, "rq-radio-sim to use")->capture_default_str();
  app.add_option("--update", setup.updatePath, "rq-update to use")->capture_default_str();
  app.add_option("--work", setup.workDir,
                 "Folder for the runs' files (default: a new folder under the temporary folder)");
  app.add_flag("--keep", setup.keepAll, "Keep every run's files, not only those of problems");
  app.add_flag("--markdown", markdown, "Print the tables in Markdown");
  app.add_flag("--quiet", quiet, "No line per run");
  app.footer(
      "Exit status: 0 when every run kept every rule (no false success, no hang, no crash, the\n"
      "right message, the port released, nothing sent after the end), 1 otherwise, 2 when the\n"
      "campaign cannot run (options, programs, or the clean runs that map the conversations).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitAllKept : kExitSetup;
  }
  if (!ParseSweep(sweep, setup.stampSweep)) {
    std::cerr << "rq-fault-campaign: --stamp-sweep takes all, none, or numbers 0 to 64\n";
    return kExitSetup;
  }
  for (const std::string* program : {&setup.simPath, &setup.updatePath}) {
    if (::access(program->c_str(), X_OK) != 0) {
      std::cerr << "rq-fault-campaign: cannot run " << *program << "\n";
      return kExitSetup;
    }
  }
  if (setup.workDir.empty()) {
    std::error_code noTemp;
    fs::path temp = fs::temp_directory_path(noTemp);
    if (noTemp) temp = "/tmp";
    std::string pattern = (temp / "rq-fault-campaign-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::cerr << "rq-fault-campaign: cannot make a work folder\n";
      return kExitSetup;
    }
    setup.workDir = pattern;
  }
  if (!quiet) setup.progress = &std::cerr;

  rq::campaign::CampaignResult result;
  std::string error;
  if (!rq::campaign::RunCampaign(setup, result, error)) {
    std::cerr << "rq-fault-campaign: " << error << "\n";
    return kExitSetup;
  }
  rq::campaign::PrintTables(setup, result, markdown, std::cout);
  const std::size_t failures = rq::campaign::CountFailures(result);
  if (failures == 0 && !setup.keepAll) {
    std::error_code ignored;
    fs::remove_all(setup.workDir, ignored);
  }
  return failures == 0 ? kExitAllKept : kExitProblems;
}

int main(int argc, char** argv) {
  // Whatever escapes (folders that cannot be made or removed, an option set
  // up wrongly) ends the campaign with a message, as a setup failure.
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "rq-fault-campaign: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "rq-fault-campaign: unexpected error\n";
  }
  return kExitSetup;
}
