// The settings pages' lists of setting names, filled from the name tables
// (textnames.table) in the order each page shows them.
#include <string.h>

#include "bgrtextnames.h"
#include "kvcrt.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrnamelists.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtypes.h"

namespace {

// A list box takes the list-box messages, anything else the combo box's.
struct ListMessages {
  // The message numbers differ between the two control classes, so the three are chosen together
  // and a caller cannot mix them.
  UINT reset, add, select;
};

// The class name is compared without regard to case. If it cannot be read, cls stays empty and the
// combo box messages are used.
ListMessages messages_of(HWND list) {
  char cls[16] = {};
  GetClassNameA(list, cls, sizeof cls);
  if (_stricmp(cls, "ListBox") == 0) return {LB_RESETCONTENT, LB_ADDSTRING, LB_SETCURSEL};
  return {CB_RESETCONTENT, CB_ADDSTRING, CB_SETCURSEL};
}

// Empties the list and adds the names of the codes in order: the list.
HWND fill(HWND dialog, int32_t control, int32_t table, const int32_t* codes, int count) {
  HWND list = GetDlgItem(dialog, control);
  const ListMessages m = messages_of(list);
  SendMessageA(list, m.reset, 0, 0);
  // A code without a name is skipped, so the list can end up shorter than count and later entries
  // move up.
  for (int i = 0; i < count; i++)
    if (const char* name = BgrSettingName(table, codes[i])) SendMessageA(list, m.add, 0, (LPARAM)name);
  return list;
}

// The single entry, selected, with the list enabled or not.
void select_first(HWND list, int32_t index, bool enabled) {
  // The index is a position in the list, not a code, and need not be 0: the date lists pass their
  // last position.
  SendMessageA(list, messages_of(list).select, (WPARAM)index, 0);
  EnableWindow(list, enabled ? TRUE : FALSE);
}

bool is_pie(uint32_t graphType) { return BgrGraphTypeFamily(graphType) == BGR_FAMILY_PIE; }

}  // namespace

int32_t BgrFillDataTypeList(HWND dialog, int32_t control, int32_t allowStrings) {
  static const int32_t codes[] = {1, 2, 4, 5, 3};
  // The string type stands first, so skipping one entry drops exactly it: without strings the list
  // gets the codes 2, 4, 5, 3.
  const int skip = allowStrings ? 0 : 1;
  fill(dialog, control, BGR_NAMES_DATATYPE, codes + skip, 5 - skip);
  return 0;
}

int32_t BgrFillTextElementList(HWND dialog, int32_t control, uint32_t graphType) {
  // Positions are not codes here: the second entry is code 8. A selection has to be turned back
  // into its code by name.
  static const int32_t axes[] = {1, 8, 2, 3, 4, 5, 6, 7};
  static const int32_t pie[] = {1, 8, 9};
  if (is_pie(graphType))
    fill(dialog, control, BGR_NAMES_TEXTELEMENT, pie, 3);
  else
    fill(dialog, control, BGR_NAMES_TEXTELEMENT, axes, 8);
  return 0;
}

int32_t BgrFillLegendList(HWND dialog, int32_t control) {
  static const int32_t codes[] = {0, 4, 3, 1, 2};
  fill(dialog, control, BGR_NAMES_LEGEND, codes, 5);
  return 0;
}

// Text and number axes get one fixed entry in a disabled list; the three date and time types get a
// real choice. Any other type empties the list and leaves its enabled state as it was.
int32_t BgrFillRoundToUnitList(HWND dialog, int32_t control, uint32_t dataType) {
  static const int32_t text[] = {9}, number[] = {8};
  static const int32_t dateTime[] = {1, 2, 3, 4, 5, 6, 7, 0}, date[] = {1, 2, 3, 0}, time[] = {4, 5, 6, 7, 0};
  const int32_t* codes;
  int count;
  switch (dataType) {
    case 1: select_first(fill(dialog, control, BGR_NAMES_ROUNDTOUNIT, text, 1), 0, false); return 0;
    case 2: select_first(fill(dialog, control, BGR_NAMES_ROUNDTOUNIT, number, 1), 0, false); return 0;
    case 3: codes = dateTime, count = 8; break;
    case 4: codes = date, count = 4; break;
    case 5: codes = time, count = 5; break;
    // With a count of 0 the loop in fill does not read the null array.
    default: fill(dialog, control, BGR_NAMES_ROUNDTOUNIT, nullptr, 0); return 0;
  }
  // Code 0 ends each of these arrays, so count - 1 selects the default: a date list has 4 entries
  // and selects position 3. This needs every code to have a name.
  select_first(fill(dialog, control, BGR_NAMES_ROUNDTOUNIT, codes, count), count - 1, true);
  return 0;
}

// Unlike the other lists, the answer carries information: 1 when there are several scales to
// choose from, 0 for a pie, which gets code 0 alone.
int32_t BgrFillScaleTypeList(HWND dialog, int32_t control, uint32_t graphType) {
  static const int32_t codes[] = {0, 1, 2};
  const bool pie = is_pie(graphType);
  fill(dialog, control, BGR_NAMES_SCALETYPE, codes, pie ? 1 : 3);
  return pie ? 0 : 1;
}

int32_t BgrFillSortOrderList(HWND dialog, int32_t control) {
  static const int32_t codes[] = {0, 1, 2};
  fill(dialog, control, BGR_NAMES_SORTORDER, codes, 3);
  return 0;
}

int32_t BgrFillFontStyleList(HWND dialog, int32_t control) {
  static const int32_t codes[] = {0, 1, 2, 3};
  fill(dialog, control, BGR_NAMES_FONTSTYLE, codes, 4);
  return 0;
}

int32_t BgrFillTicKindList(HWND dialog, int32_t control) {
  static const int32_t codes[] = {0, 2, 1, 3};
  fill(dialog, control, BGR_NAMES_TICKIND, codes, 4);
  return 0;
}

// The graph type settles the value type, so the list holds a single entry: code 1 for the types 4,
// 5, 9 and 10, code 2 for the pies 12 and 14, and code 0 for the rest.
int32_t BgrFillValueTypeList(HWND dialog, int32_t control, uint32_t graphType) {
  int32_t code = 0;
  if (graphType == 4 || graphType == 5 || graphType == 9 || graphType == 10) code = 1;
  if (graphType == 12 || graphType == 14) code = 2;
  fill(dialog, control, BGR_NAMES_VALUETYPE, &code, 1);
  return 0;
}

int32_t BgrCheckSettingCode(int32_t table, int32_t code) {
  // The table number is checked before it indexes kBgrNameTables; BGR_NAME_TABLE_COUNT itself is
  // already out of range.
  if (table < 0 || table >= BGR_NAME_TABLE_COUNT) return 99;
  const BgrNameTableRow& row = kBgrNameTables[table];
  return code >= row.first && code <= row.last ? code : 99;
}

// 0 is accepted although neither text element list offers it.
int32_t BgrCheckElementId(int32_t id) { return id >= 0 && id <= 9 ? id : 99; }
