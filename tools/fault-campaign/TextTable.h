#pragma once
// A table printed as aligned plain text or as a Markdown table.

#include <ostream>
#include <string>
#include <vector>

namespace rq::campaign {

class TextTable {
 public:
  explicit TextTable(std::vector<std::string> header) : header_(std::move(header)) {}
  void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  // The first column is left-aligned, the others right-aligned.
  void Print(std::ostream& out, bool markdown) const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace rq::campaign
