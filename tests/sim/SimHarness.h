#pragma once
// Runs one virtual radio in the test process on its own thread, with short
// delays, and a scripted client connected to it.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ScriptedClient.h"
#include "radio-sim/RadioSimulator.h"

namespace rq::simtest {

// Options for a fast test radio: no announcement link, short restart.
inline sim::SimOptions TestOptions() {
  sim::SimOptions options;
  options.announce = false;
  options.scenario.pacing.restartTime = milliseconds(100);
  options.scenario.pacing.requestTimeout = milliseconds(300);
  return options;
}

class SimHarness {
 public:
  explicit SimHarness(sim::SimOptions options = TestOptions()) : sim_(std::move(options)) {}
  ~SimHarness() { Stop(); }

  // Opens the radio and the client; false (with a test failure) when either fails.
  bool Start() {
    std::string error;
    if (!sim_.Open(error)) {
      ADD_FAILURE() << "radio: " << error;
      return false;
    }
    thread_ = std::thread([this] { reason_ = sim_.Run(&stop_); });
    if (!client.Open(sim_.DevicePath())) {
      ADD_FAILURE() << "client cannot open " << sim_.DevicePath();
      return false;
    }
    return true;
  }

  // Stops the radio (if it has not stopped by itself) and waits for it.
  sim::StopReason Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return reason_;
  }

  const sim::SimReport& Report() const { return sim_.Report(); }
  const sim::FlashMemory& Flash() const { return sim_.Flash(); }
  sim::RadioSimulator& Sim() { return sim_; }

  // All violation texts joined, for failure messages and searches.
  std::string Violations() const {
    std::string all;
    for (const auto& v : sim_.Report().violations) all += v.text + "\n";
    return all;
  }

  ScriptedClient client;

 private:
  sim::RadioSimulator sim_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  sim::StopReason reason_ = sim::StopReason::kStopRequested;
};

}  // namespace rq::simtest
