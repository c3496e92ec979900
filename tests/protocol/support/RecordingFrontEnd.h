#pragma once
// A front end that writes down what the run asked of it, one line per call.

#include <string>
#include <thread>
#include <vector>

#include "RunFrontEnd.h"

namespace rq::test {

class RecordingFrontEnd : public RunFrontEnd {
 public:
  void SetProgressRange(int lower, int upper) override {
    threads.push_back(std::this_thread::get_id());
    calls.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
  }
  void SetProgressPos(int position) override {
    threads.push_back(std::this_thread::get_id());
    calls.push_back("pos " + std::to_string(position));
    positions.push_back(position);
  }
  void DisableRunControls() override { calls.push_back("disable"); }
  void EnableRunControls() override { calls.push_back("enable"); }
  void ShowMessageBox(const std::string& text, const std::string& caption,
                      MessageIcon icon) override {
    calls.push_back("box");
    boxText = text;
    boxCaption = caption;
    boxIcon = icon;
    ++boxes;
  }
  void Trace(const std::string& line) override { trace.push_back(line); }

  std::vector<std::string> calls;
  std::vector<int> positions;
  std::vector<std::thread::id> threads;  // of every progress call
  std::vector<std::string> trace;
  std::string boxText;
  std::string boxCaption;
  MessageIcon boxIcon = MessageIcon::Error;
  int boxes = 0;
};

}  // namespace rq::test
