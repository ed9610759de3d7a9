// The column tests of the crosstab functions. Until the crosstab build
// fills the instance's column map they answer from whatever the map holds:
// with no map no column belongs to any value group.
#include <string>

#include "core/api/rzcrosstab.h"
#include "windows.h"

namespace {

const RZ_CROSSTAB_COLUMN* column_entry(const RZ_INSTANCE* instance, int32_t column, int32_t group) {
  const RZ_CROSSTAB_COLUMNS* map = instance ? instance->crosstab_columns : nullptr;
  if (!map || column <= 0 || column >= map->count || group == 0) return nullptr;
  const RZ_CROSSTAB_COLUMN* entry = &map->column[column];
  return entry->group == group ? entry : nullptr;
}

}  // namespace

extern "C" int rzCrosstabColumnInGroup(RZ_INSTANCE* instance, int32_t column, int32_t group) {
  return column_entry(instance, column, group) != nullptr;
}

extern "C" int rzCrosstabColumnMatches(RZ_INSTANCE* instance, int32_t column, int32_t group, int32_t level,
                                       const char* text) {
  const RZ_CROSSTAB_COLUMN* entry = column_entry(instance, column, group);
  const RZ_CROSSTAB_LABELS* labels = entry ? entry->labels : nullptr;
  // A level outside the label list selects no label.
  if (!labels || !text || level < 1 || level > labels->count) return 0;
  const int32_t last = labels->count - level;
  std::string joined;
  if (labels->count < 3) {
    if (labels->text[last]) joined = labels->text[last];
  } else {
    for (int32_t i = 0; i <= last; ++i)
      if (labels->text[i]) joined += labels->text[i];
  }
  return lstrcmpA(joined.c_str(), text) == 0;
}
