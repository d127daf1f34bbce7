// Lines split without a stream read what std::getline reads from the same text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/lines.h"

namespace {

// The reference reading: std::getline gives no line after a final newline, so "a\n" is one line
// and "" none, while "\n\n" is two empty ones. A carriage return stays in its line.
std::vector<std::string> getlineLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LinesTest, SplitsAsGetlineDoes) {
  // The last text states its length, 5, because the bare literal would end at its NUL.
  const std::string texts[] = {
      "",
      "a",
      "a\n",
      "\n",
      "\n\n",
      "a\nb",
      "a\nb\n",
      "a\n\nb\n\n",
      "a\r\nb\r",
      "name\tgroup",
      std::string("a\0b\nc", 5),
  };
  for (const std::string& text : texts) {
    std::vector<std::string> split;
    for (std::string_view line : eng::splitLines(text)) split.emplace_back(line);
    EXPECT_EQ(split, getlineLines(text)) << '"' << text << '"';
  }
}

}  // namespace
