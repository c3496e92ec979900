#pragma once
// What one scenario expects to see, and the two ways of playing it: a
// program that starts and runs Write, and a program refused at start-up.

#include <string>
#include <vector>

#include "CheckLog.h"

namespace rqwine {

struct Scenario {
  std::string name;
  bool refusedAtStartup = false;   // the program must end after one box
  std::vector<std::string> ports;  // the port list after the scan
  int selectedPort = -1;           // item data of the selected item, -1: none
  int runs = 1;                    // presses of Write, one radio after another
  bool completes = false;          // each run programs the radio
  std::string boxCaption;
  std::string boxText;
};

const Scenario* FindScenario(const std::string& name);
std::vector<std::string> ScenarioNames();

// Starts the program at `programPath` and plays the scenario on it. With a
// shots folder, the screen is saved there at the moments a user would
// remember: start-up picture, main window, a run under way, the last box.
void PlayScenario(const Scenario& scenario, const std::string& programPath,
                  const std::string& shotsFolder, CheckLog& log);

}  // namespace rqwine
