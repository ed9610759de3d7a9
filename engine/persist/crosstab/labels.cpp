// The label lists of a crosstab's value columns, read from its store's
// crosstab-data table: line 0 holds each value column's innermost label,
// each further line runs of "label count" items for the outer column
// expressions, the last line the outermost.
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "persist/api/rzcrosstabcalc.h"
#include "rows/api/rzrowstore.h"

namespace {

// An item is kept even when empty, so n tabs give n + 1 fields: "a\t\tb" gives "a", "" and "b".
// Null text gives one empty field.
std::vector<std::string> split_tabs(const char* text) {
  std::vector<std::string> fields;
  const char* p = text ? text : "";
  for (;;) {
    const char* tab = strchr(p, '\t');
    fields.emplace_back(p, tab ? static_cast<size_t>(tab - p) : strlen(p));
    if (!tab) return fields;
    p = tab + 1;
  }
}

// A count: decimal digits only (a sign or separator makes it invalid).
bool read_count(const std::string& text, long* out) {
  // Nine digits at most keep the value within a 32-bit long.
  if (text.empty() || text.size() > 9) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

// Frees from the inside out, since the texts are reached through the label blocks and those
// through the map. Cells without labels, such as the row columns, are passed over.
void free_map(RZ_INSTANCE* in) {
  RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
  if (!map) return;
  for (int32_t c = 0; c < map->count; ++c) {
    RZ_CROSSTAB_LABELS* labels = map->column[c].labels;
    if (!labels) continue;
    for (uint16_t k = 0; k < labels->count; ++k)
      if (labels->text[k]) kvstg_fee(in->pool, labels->text[k]);
    kvstg_fee(in->pool, labels);
  }
  kvstg_fee(in->pool, map);
  in->crosstab_columns = nullptr;
}

}  // namespace

// Returns 0 when every line was read, else 1. The checks before free_map leave the old labels in
// place; a later failure leaves the new map attached, perhaps partly filled.
extern "C" int rzCrosstabLoadLabels(RZ_INSTANCE* in, int16_t rowLevels, int16_t values) {
  RZ_ROW_STORE* store = in->row_store;
  const RZ_CROSSTAB_DATA* data = store ? store->crosstabData : nullptr;
  const int lines = data ? data->count : 0;
  // Cell 0 is no column: with cellCount 6 and rowLevels 2 the value columns are cells 3 to 5.
  const int value_columns = store ? store->cellCount - 1 - rowLevels : 0;
  if (lines <= 0 || value_columns <= 0 || values <= 0) return 1;
  free_map(in);
  const DWORD size = static_cast<DWORD>(sizeof(RZ_CROSSTAB_COLUMNS) + (store->cellCount - 1) * sizeof(RZ_CROSSTAB_COLUMN));
  auto* map = static_cast<RZ_CROSSTAB_COLUMNS*>(kvstg_alc(in->pool, size, nullptr));
  if (!map) return 1;
  memset(map, 0, size);
  map->count = store->cellCount;
  // Attached before the label blocks are allocated, so that after an early return the next
  // free_map still finds them.
  in->crosstab_columns = map;
  for (int c = rowLevels + 1; c < store->cellCount; ++c) {
    const DWORD bytes = static_cast<DWORD>(sizeof(RZ_CROSSTAB_LABELS) + (lines - 1) * sizeof(char*));
    auto* labels = static_cast<RZ_CROSSTAB_LABELS*>(kvstg_alc(in->pool, bytes, nullptr));
    if (!labels) return 1;
    memset(labels, 0, bytes);
    labels->count = static_cast<uint16_t>(lines);
    map->column[c].labels = labels;
    // The group runs from 1 to values: with rowLevels 2 and values 3, cells 3, 4 and 5 get 1, 2
    // and 3.
    const int rest = (c - rowLevels) % values;
    map->column[c].group = static_cast<uint16_t>(rest == 0 ? values : rest);
  }
  auto set = [&](int column, int position, const std::string& text) {
    RZ_CROSSTAB_LABELS* labels = map->column[rowLevels + 1 + column].labels;
    if (labels->text[position]) kvstg_fee(in->pool, labels->text[position]);
    labels->text[position] = kvstg_strdup(in->pool, text.c_str(), nullptr);
  };
  const std::vector<std::string> innermost = split_tabs(data->text[0]);
  if (static_cast<int>(innermost.size()) < value_columns) return 1;
  for (int k = 0; k < value_columns; ++k) set(k, lines - 1, innermost[k]);
  for (int i = 1; i < lines; ++i) {
    int column = 0;
    for (const std::string& item : split_tabs(data->text[i])) {
      // The last blank splits the item, so a label may hold blanks itself: "New York 3" is "New
      // York" over three columns.
      const size_t blank = item.rfind(' ');
      if (blank == std::string::npos) continue;
      long count = 0;
      // The range is checked before set runs, which indexes the map unchecked.
      if (!read_count(item.substr(blank + 1), &count) || count > value_columns || column + count > value_columns)
        return 1;
      for (long m = 0; m < count; ++m) set(column++, lines - i - 1, item.substr(0, blank));
    }
    // The runs of a line must cover the value columns exactly.
    if (column != value_columns) return 1;
  }
  return 0;
}
