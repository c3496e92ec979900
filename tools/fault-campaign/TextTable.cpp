#include "TextTable.h"

#include <algorithm>

namespace rq::campaign {

void TextTable::Print(std::ostream& out, bool markdown) const {
  std::vector<std::size_t> width(header_.size(), 0);
  auto measure = [&width](const std::vector<std::string>& row) {
    for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) {
      width[c] = std::max(width[c], row[c].size());
    }
  };
  measure(header_);
  for (const auto& row : rows_) measure(row);

  auto cell = [&](const std::string& text, std::size_t c) {
    const std::string pad(width[c] - std::min(width[c], text.size()), ' ');
    return c == 0 ? text + pad : pad + text;
  };
  auto line = [&](const std::vector<std::string>& row) {
    for (std::size_t c = 0; c < width.size(); ++c) {
      const std::string text = c < row.size() ? row[c] : "";
      if (markdown) {
        out << "| " << cell(text, c) << ' ';
      } else {
        out << (c == 0 ? "" : "  ") << cell(text, c);
      }
    }
    out << (markdown ? "|\n" : "\n");
  };
  line(header_);
  for (std::size_t c = 0; c < width.size(); ++c) {
    if (markdown) {
      out << "|" << (c == 0 ? ":" : "") << std::string(width[c] + 1, '-') << (c == 0 ? "" : ":");
    } else {
      out << (c == 0 ? "" : "  ") << std::string(width[c], '-');
    }
  }
  out << (markdown ? "|\n" : "\n");
  for (const auto& row : rows_) line(row);
}

}  // namespace rq::campaign
