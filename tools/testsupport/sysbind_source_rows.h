// The rows of the system class library's source, read by the tests that
// check the generated tables against it.
#ifndef KV_SYSBIND_SOURCE_ROWS_H
#define KV_SYSBIND_SOURCE_ROWS_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The value of the row's flag key=value, or "".
inline std::string flag_of(const std::vector<std::string>& row, const std::string& key) {
  for (const std::string& w : row)
    if (w.rfind(key + "=", 0) == 0) return w.substr(key.size() + 1);
  return "";
}

// A row of the source with the group it stands in.
struct SourceRow {
  std::string group;
  std::vector<std::string> fields;
};

// The function rows a copy row stands for, made from the rows read so far
// (those given and those of the copy rows before it): the run's rows at the
// copy's slots, with the names' prefix, the leading argument before the
// run's own, the bindings' new beginning and without the words the copy
// row names.
inline std::vector<SourceRow> copied_rows(const std::vector<std::vector<SourceRow>>& places, const SourceRow& copy) {
  const std::vector<std::string>& c = copy.fields;
  const int first = std::stoi(c[2]), from_first = std::stoi(c[4]), from_last = std::stoi(c[5]);
  const std::string prefix = flag_of(c, "name"), rebind = flag_of(c, "rebind"), lead = flag_of(c, "lead");
  const size_t arrow = rebind.find("->");
  std::vector<SourceRow> made;
  for (int slot = from_first; slot <= from_last; ++slot)
    for (const std::vector<SourceRow>& place : places)
      for (const SourceRow& r : place) {
        const std::vector<std::string>& f = r.fields;
        if (f[0] != "function" || f[1] != c[3] || f[2] != std::to_string(slot)) continue;
        std::vector<std::string> row = {"function", c[1], std::to_string(first + slot - from_first), prefix + f[3]};
        for (size_t k = 4; k < f.size(); ++k) {
          const std::string& w = f[k];
          if (w.rfind("inf=", 0) == 0 || (w.rfind("flags=", 0) == 0 && flag_of(c, "flags") == "-") ||
              (w.rfind("attr=", 0) == 0 && flag_of(c, "attr") == "-"))
            continue;
          if (w.rfind("bind=", 0) == 0 && arrow != std::string::npos)
            row.push_back("bind=" + rebind.substr(arrow + 2) + w.substr(5 + arrow));
          else
            row.push_back(w);
          // The result stands at 4, the arguments after it.
          if (k == 4 && !lead.empty()) row.push_back(lead);
        }
        made.push_back({copy.group, row});
      }
  return made;
}

// Every row of the source in order, each copy row replaced by the rows it
// stands for; the copies are made in the order of the copy rows, once every
// row is read.
inline const std::vector<SourceRow>& all_source_rows() {
  static const std::vector<SourceRow> rows = [] {
    std::ifstream in(SYSBIND_SOURCE);
    std::vector<std::vector<SourceRow>> places;  // a row's place, or a copy row's copies
    std::vector<size_t> copies;
    std::string line, current;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find('#'));
      std::istringstream words(line);
      std::vector<std::string> row;
      for (std::string w; words >> w;) row.push_back(w);
      if (row.empty()) continue;
      if (row.size() > 1 && row[0] == "group") current = row[1];
      if (row[0] == "copy") copies.push_back(places.size());
      places.push_back({{current, row}});
    }
    for (size_t at : copies) places[at] = copied_rows(places, places[at][0]);
    std::vector<SourceRow> all;
    for (const std::vector<SourceRow>& place : places) all.insert(all.end(), place.begin(), place.end());
    return all;
  }();
  return rows;
}

// The rows of the source of one kind in one group (the system class
// library unless named), as their fields (flags last).
inline std::vector<std::vector<std::string>> source_rows(const std::string& kind, const std::string& group = "_typedef") {
  std::vector<std::vector<std::string>> rows;
  for (const SourceRow& r : all_source_rows())
    if (r.fields[0] == kind && r.group == group) rows.push_back(r.fields);
  return rows;
}

#endif
