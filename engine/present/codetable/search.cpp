// Typed prefix searches of a drop-down child: the rows whose display text
// begins with what was typed, both upper-cased a character at a time so
// that a double-byte character is never changed, the typed text matched
// only as itself.
#include <string.h>

#include <string>

#include "api/api/rzitems.h"
#include "codetable_local.h"
#include "fjstr.h"
#include "kvrzentries.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrow.h"

namespace {

// The private message that scrolls a control to a row.
constexpr UINT kScrollToRow = 1315;
// Room of the display text given to the owner's edit.
constexpr int16_t kDisplayRoom = 512;

// The owner's current column object when it is a drop-down child column
// whose drop-down is the child window; null otherwise.
RZ_OBJECT* owner_column(RZ_INSTANCE* owner, HWND child) {
  RZ_ROW_STORE* s = owner ? owner->row_store : nullptr;
  if (!s || !s->tabOrder || s->currentColumn < 0 || s->currentColumn >= s->tabOrderCount) return nullptr;
  RZ_OBJECT* column = s->tabOrder[s->currentColumn];
  if (!codetable::child_record(column) || codetable::child_window(owner, column) != child) return nullptr;
  return column;
}

// The condition for the child's display column that its text begins with
// the text, upper-cased here; empty when it cannot be searched.
std::string condition_for(HWND child, RZ_DDRZ* record, const char* text) {
  const int16_t display = codetable::child_column(child, record, true);
  if (!display) return std::string();
  const int16_t type = rzGetItemType(child, display);
  if (type < 0) return std::string();
  std::string upper = text;
  fjstrupr(&upper[0]);
  return codetable::prefix_condition(record->display_column, static_cast<uint8_t>(type), upper.c_str());
}

bool one_character(const char* text) {
  if (!text[0]) return false;
  const size_t n = IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] ? 2 : 1;
  return text[n] == 0;
}

bool row_selected(RZ_ROW_STORE* s, int32_t row) {
  RZ_ROW_LEVEL** levels = rzRowTrailer(s->primaryRows[row])->levels;
  return levels && levels[s->levelIndex] && (rzLevelFlags(levels[s->levelIndex]) & RZ_LEVEL_SELECTED);
}

}  // namespace

namespace codetable {

int32_t search_typed(HWND child, RZ_DDRZ* record, const char* typed) {
  RZ_INSTANCE* in = rzInstanceFromWindow(child);
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s || !s->primaryCount || !typed || !*typed) return 0;
  const std::string condition = condition_for(child, record, typed);
  if (condition.empty()) return 0;
  const int32_t current = s->currentRow + 1;
  int32_t start = one_character(typed) && current >= 1 && !row_selected(s, current - 1) ? current : current + 1;
  if (start > s->primaryCount || start < 1) start = 1;
  int32_t found = find_condition(child, condition, start, s->primaryCount);
  if (!found && start > 1) found = find_condition(child, condition, 0, start);
  return found;
}

}  // namespace codetable

extern "C" int rzDropChildIncrementalSearch(HWND child, RZ_INSTANCE* owner, const char* typed) {
  RZ_OBJECT* column = owner_column(owner, child);
  if (!column) return 0;
  RZ_DDRZ* record = codetable::child_record(column);
  const int32_t found = codetable::search_typed(child, record, typed);
  if (!found) return 0;
  rzSelectRow(child, 0, 0, 0);
  rzSelectRow(child, found, 1, 1);
  rzSendMessage(child, kScrollToRow, 0, static_cast<LPARAM>(found));
  char text[kDisplayRoom];
  if (rzGetItemString(child, found, codetable::child_column(child, record, true), text, kDisplayRoom, 0, 0) != 0)
    text[0] = 0;
  rzEditSetText(owner, text);
  return 1;
}

extern "C" int32_t rzDropChildMatchRow(HWND child, RZ_INSTANCE* owner, char* text) {
  RZ_OBJECT* column = owner_column(owner, child);
  if (!column || !text) return 0;
  fjstrupr(text);
  const std::string condition = condition_for(child, codetable::child_record(column), text);
  if (condition.empty()) return 0;
  return codetable::find_condition(child, condition, 0, 2147483647);
}
