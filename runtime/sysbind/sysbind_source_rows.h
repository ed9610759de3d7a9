// The rows of the system class library's source, read by the tests that
// check the generated tables against it.
#ifndef KV_SYSBIND_SOURCE_ROWS_H
#define KV_SYSBIND_SOURCE_ROWS_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The rows of the source of one kind in one group (the system class
// library unless named), as their fields (flags last).
inline std::vector<std::vector<std::string>> source_rows(const std::string& kind, const std::string& group = "_typedef") {
  std::ifstream in(SYSBIND_SOURCE);
  std::vector<std::vector<std::string>> rows;
  std::string line, current;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (row.size() > 1 && row[0] == "group") current = row[1];
    if (!row.empty() && row[0] == kind && current == group) rows.push_back(row);
  }
  return rows;
}

// The value of the row's flag key=value, or "".
inline std::string flag_of(const std::vector<std::string>& row, const std::string& key) {
  for (const std::string& w : row)
    if (w.rfind(key + "=", 0) == 0) return w.substr(key.size() + 1);
  return "";
}

#endif
