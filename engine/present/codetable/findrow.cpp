// Finding a row of a drop-down child by a value given as text: the first
// primary row whose item equals it, or for a computed display column an
// expression search of the child.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "codetable_local.h"
#include "core/api/rzeval.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shdt.h"
#include "shformat.h"
#include "shintl.h"

namespace {

// Column numbers above this name computed fields.
constexpr int32_t kLastTableColumn = 1000;

// The value a text stands for in a column of the type.
struct Wanted {
  // Set for the empty text, which stands for a null item; number and time then keep their defaults
  // and must not be read as a wanted value.
  bool empty = false;
  double number = 0;
  SH_TIME time = {};
};

int parse_kind(uint8_t type) {
  return type == RZ_TYPE_DATE ? SHDT_DATE : type == RZ_TYPE_TIME ? SHDT_TIME : SHDT_DATETIME;
}

bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }
bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }
// Midnight counts as carrying no time, which lets a bare date equal a datetime at 00:00:00.
bool carries_time(const SH_TIME& t) { return has_time(t) && (t.hour || t.minute || t.second || t.microsecond); }

// The number of a valid number text, '.' as its separator.
double number_of(const char* text) {
  std::vector<char> plain(strlen(text) + 1);
  shNormalizeReal(plain.data(), text);
  return strtod(plain.data(), nullptr);
}

// Whether the item (null: a null item) of the type is the wanted value.
bool matches(uint8_t type, const void* item, const char* text, const Wanted& w) {
  // Tested before the number is compared: an empty text leaves number at 0, which would otherwise
  // match rows holding 0.
  if (w.empty && codetable::is_numeric(type)) return !item;
  // An empty text finds a null item and also a stored text of length zero, whichever row comes
  // first.
  if (codetable::is_text(type)) return item ? strcmp(static_cast<const char*>(item), text) == 0 : w.empty;
  if (codetable::is_numeric(type)) {
    if (!item) return false;
    double value;
    if (type == RZ_TYPE_DECIMAL) ConvDecToDouble(&value, static_cast<const SH_DEC*>(item));
    else value = rzItemToNumber(item, type);
    // Compared as doubles, so the spelling of the text does not matter: "4.00" finds a decimal 4,
    // "3.2" does not find 3.25.
    return value == w.number;
  }
  if (codetable::is_temporal(type)) {
    if (!item) return w.empty || (!has_date(w.time) && !has_time(w.time));
    if (w.empty) return false;
    const SH_TIME& t = *static_cast<const SH_TIME*>(item);
    // With a date on both sides the time counts as soon as one side carries one: "2024-01-03" does
    // not match 2024-01-03 10:30:00, while "2024-01-02" matches 2024-01-02 00:00:00 by date alone.
    if (has_date(w.time) && has_date(t)) {
      if (carries_time(w.time) || carries_time(t)) return rzCompareDateTime(&w.time, &t) == 0;
      return rzCompareDate(&w.time, &t) == 0;
    }
    if (!has_date(w.time) && !has_date(t)) return rzCompareTime(&w.time, &t) == 0;
    return false;
  }
  return false;
}

// The value the text stands for; false when it is none of the type.
bool read_wanted(uint8_t type, const char* text, Wanted* w) {
  w->empty = !*text;
  if (w->empty || codetable::is_text(type)) return true;
  if (codetable::is_numeric(type)) {
    // Checked first because strtod gives 0 for a text without a number, and "x" would then find
    // rows holding 0.
    if (!shIsValidReal(text)) return false;
    w->number = number_of(text);
    return true;
  }
  if (codetable::is_temporal(type)) return shdtParse(&w->time, text, parse_kind(type)) == 0;
  return false;
}

// The expression that finds a computed field's value in the child.
std::string computed_condition(const char* name, uint8_t type, const char* text) {
  if (!*text) return std::string("isNull(") + name + ")";
  if (codetable::is_text(type)) return std::string(name) + " = " + codetable::quoted_literal(text);
  if (codetable::is_numeric(type)) {
    std::vector<char> plain(strlen(text) + 1);
    shNormalizeReal(plain.data(), text);
    return std::string(name) + " = " + plain.data();
  }
  SH_TIME t = {};
  // An empty condition tells find_in_child that there is nothing to search for.
  if (shdtParse(&t, text, parse_kind(type)) != 0) return std::string();
  const char* mask = type == RZ_TYPE_DATE   ? "yyyy-mm-dd"
                     : type == RZ_TYPE_TIME ? "hh:mm:ss.ffffff"
                                            : "yyyy-mm-dd hh:mm:ss.ffffff";
  const char* function = type == RZ_TYPE_DATE ? "date" : type == RZ_TYPE_TIME ? "time" : "datetime";
  SH_FORMAT format[SH_FORMAT_SIZE];
  // Holds the longest mask, 26 characters, and the terminating null.
  char written[27] = {};
  if (shformatCmplDateTimeMask(format, mask, sizeof format) != 0) return std::string();
  shformatDateTime(written, sizeof written - 1, format, &t, SHFMT_VALUE);
  return std::string(name) + " = " + function + "(" + codetable::quoted_literal(written) + ")";
}

}  // namespace

// Scans the primary rows in order and returns the 1-based number of the first match, so duplicates
// yield the lowest row; 0 means no match, a bad column or a value that does not fit the type.
extern "C" int32_t rzFindRowByValue(HWND window, const char* value, int16_t column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s || !value || column < 1 || column >= s->cellCount) return 0;
  const uint8_t type = s->column[column].type;
  Wanted w;
  if (!read_wanted(type, value, &w)) return 0;
  for (int32_t row = 0; row < s->primaryCount; ++row) {
    const RZ_ITEM_CELL cell = s->primaryRows[row][column];
    void* item = cell ? rzItemLoad(s, in->pool, in->sub, column, s->storageMode, cell) : nullptr;
    const bool found = matches(type, item, value, w);
    // Each loaded item is released before the return below, so a match does not leak it.
    if (item) rzItemRelease(s, in->pool, column, s->storageMode, item);
    if (found) return row + 1;
  }
  return 0;
}

namespace codetable {

// Picks the search by column number: up to 1000 the stored cells are compared, above that an
// expression naming the field is evaluated over the child's rows.
int32_t find_in_child(HWND child, RZ_DDRZ* record, const char* text, bool by_display) {
  if (!child || !record || !text) return 0;
  const int16_t column = child_column(child, record, by_display);
  if (!column) return 0;
  const int16_t type = rzGetItemType(child, column);
  // Must precede the narrowing to uint8_t, which would turn a negative answer into a positive type
  // number.
  if (type < 0) return 0;
  const auto t = static_cast<uint8_t>(type);
  Wanted w;
  // Here only the check matters: a text that is no value of the type ends the search before it
  // gets into an expression.
  if (!read_wanted(t, text, &w)) return 0;
  if (column <= kLastTableColumn) return rzFindRowByValue(child, text, column);
  const std::string condition =
      computed_condition(by_display ? record->display_column : record->data_column, t, text);
  return condition.empty() ? 0 : find_condition(child, condition, 0, 2147483647);
}

}  // namespace codetable

extern "C" int32_t rzDropChildFindRow(RZ_INSTANCE* in, const char* text, RZ_OBJECT* column, int byDisplay) {
  RZ_DDRZ* record = codetable::child_record(column);
  if (!record || !text) return 0;
  return codetable::find_in_child(codetable::child_window(in, column), record, text, byDisplay != 0);
}
