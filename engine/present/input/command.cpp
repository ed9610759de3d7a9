// The commands and colour requests of the control's own child windows: the
// in-place edit's text changes raise changing and move its drop-down, a
// choice in a drop-down is taken into the edit, Tab out of a drop-down
// child moves the cell, the corner box is painted in the scroll-bar
// colour.
#include <string.h>

#include "api/api/rzitems.h"
#include "input_local.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"

namespace {

constexpr int16_t kFirstEditId = 10;
constexpr int16_t kSortRowId = 7;
constexpr int16_t kCriteriaEditId = 9;
constexpr DWORD kWorkBuffer = 512;

bool is_edit_class(HWND child) {
  char name[16] = {};
  GetClassNameA(child, name, sizeof name);
  return lstrcmpiA(name, "edit") == 0 || lstrcmpiA(name, "KVEDIT70") == 0;
}

// The kind of the current edit: a drop-down list on the query-mode sort
// row, else its record's.
uint32_t current_kind(RZ_INSTANCE* in) {
  if (in->edit_window && in->edit_window == in->query_static) return RZ_STYLE_DDLB;
  const RZ_EDITCTL* record = rzEditRecord(in, in->edit_current);
  return record ? record->edit_style & RZ_STYLE_CODE_MASK : 0;
}

// The current drop-down follows the typed text: a list selects the item
// equal to it or shows, unselected, the first that begins with it; a
// drop-down child selects the row whose display value it is, or shows the
// first row beginning with it. The text is upper-cased on the way.
void follow_text(RZ_INSTANCE* in, char* text) {
  HWND list = rzEditCurrentDropdown(in);
  if (!list) return;
  const LPARAM typed = reinterpret_cast<LPARAM>(text);
  switch (current_kind(in)) {
    case RZ_STYLE_DDLB: {
      const LRESULT equal = SendMessageA(list, RZ_LB_FINDEXACT, 0, typed);
      if (equal >= 0) {
        SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(equal), 0);
        return;
      }
      const LRESULT first = SendMessageA(list, RZ_LB_FINDPREFIX, 0, typed);
      SendMessageA(list, RZ_LB_SHOWITEM, static_cast<WPARAM>(first >= 0 ? first : 0), 0);
      return;
    }
    case RZ_STYLE_DDRZ: {
      RZ_COLUMN_OBJ* column = input_current_column(in);
      if (!column) return;
      const int32_t row = rzDropChildFindRow(in, text, &column->header, 1);
      rzSelectRow(list, 0, 0, 1);
      if (row > 0) {
        rzSelectRow(list, row, 1, 1);
        SendMessageA(list, RZ_PM_SCROLLTOROW, 0, row);
        return;
      }
      const int32_t near = *text ? rzDropChildMatchRow(list, in, text) : 0;
      SendMessageA(list, RZ_PM_SCROLLTOROW, 0, near > 0 ? near : 1);
      return;
    }
    default:
      return;
  }
}

// A choice made in a drop-down goes into the edit as typed text and is
// accepted once the command is done.
void take_choice(RZ_INSTANCE* in, const char* text) {
  if (!in->edit_window) return;
  in->state1 |= RZ_SF1_EDIT_CHANGED | RZ_SF1_EDIT_SETTING;
  SetWindowTextA(in->edit_window, text);
  in->state1 &= ~RZ_SF1_EDIT_SETTING;
  PostMessageA(in->window, RZ_PM_ACCEPTTEXT, 0, 0);
}

// The row chosen in a drop-down child: its display column's item.
void take_child_row(RZ_INSTANCE* in, HWND child, char* buffer) {
  RZ_COLUMN_OBJ* column = input_current_column(in);
  if (!column || (column->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ) return;
  const auto row = static_cast<int32_t>(SendMessageA(child, RZ_PM_GETROW, 0, 0));
  if (row < 1) return;
  const auto* record = static_cast<const RZ_DDRZ*>(column->style_record);
  const int32_t display = record && record->display_column ? rzGetColumnNumber(child, record->display_column) : -1;
  buffer[0] = 0;
  if (display < 1 || rzGetItemString(child, row, static_cast<int16_t>(display), buffer, kWorkBuffer, 0, 0) != 0)
    buffer[0] = 0;
  take_choice(in, buffer);
}

// Tab out of a drop-down child or a criteria row moves to the next or prior
// column; at an edge of the data the host hears tabout.
int32_t tab_out(RZ_INSTANCE* in, int32_t move) {
  HWND window = in->window;
  const int32_t moved = input_row_count(in) ? rzScrollToCell(in, move, 0) : 1;
  if (rzInstanceFromWindow(window) != in) return 0;
  if (!moved) return 0;
  if (rzNotifyWanted(in, 0x900)) rzNotifyHost(in, 0x900);
  return 1;
}

// The text changed: the host hears changing with the row, the column and
// the text. Its answer, or 0 when it was not raised.
int32_t edit_changed(RZ_INSTANCE* in, HWND child, char* buffer) {
  in->state1 |= RZ_SF1_EDIT_CHANGED;
  RZ_COLUMN_OBJ* column = input_current_column(in);
  int32_t answer = 0;
  if ((in->event_flags[0] & RZ_EVENT_A_CHANGING) && column) {
    GetWindowTextA(child, buffer, static_cast<int>(kWorkBuffer));
    char* copy = kvstg_strdup(in->pool, buffer, in->sub);
    void* object = input_script_object(in, &column->header);
    int32_t* words = in->notify_args.words;
    words[0] = input_current_row(in) + 1;
    words[1] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
    words[2] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(copy ? copy : ""));
    KVSTG_POOL* pool = in->pool;
    const bool alive = rzNotifyRaise(in, 0x90C, object, &answer);
    if (copy && alive) kvstg_fee(pool, copy);
    if (!alive) return answer;
  }
  GetWindowTextA(child, buffer, static_cast<int>(kWorkBuffer));
  follow_text(in, buffer);
  return answer;
}

}  // namespace

extern "C" int32_t rzOnCommand(RZ_INSTANCE* in, HWND child, int16_t id, int16_t code) {
  const bool query_child = (in->state1 & RZ_SF1_QUERY_MODE) && (id == kSortRowId || id == kCriteriaEditId);
  if (id < kFirstEditId && !query_child) return 0;
  auto* buffer = static_cast<char*>(kvstg_alc(in->pool, kWorkBuffer, in->sub));
  if (!buffer) return 0;
  memset(buffer, 0, kWorkBuffer);
  KVSTG_POOL* pool = in->pool;
  HWND window = in->window;
  int32_t answer = 0;
  if (static_cast<uint16_t>(code) == EN_CHANGE && is_edit_class(child) && !(in->state1 & RZ_SF1_EDIT_SETTING))
    answer = edit_changed(in, child, buffer);
  switch (static_cast<uint16_t>(code)) {
    case 0x903:
      answer = tab_out(in, RZ_MOVE_NEXT_COLUMN);
      break;
    case 0x902:
      answer = tab_out(in, RZ_MOVE_PRIOR_COLUMN);
      break;
    case RZ_CHILD_ITEM_CHOSEN:
      if (SendMessageA(child, RZ_LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)) >= 0) take_choice(in, buffer);
      break;
    case RZ_CHILD_ROW_CHOSEN:
      take_child_row(in, child, buffer);
      break;
    default:
      break;
  }
  if (rzInstanceFromWindow(window) == in) kvstg_fee(pool, buffer);
  return answer;
}

extern "C" HBRUSH rzOnCtlColor(RZ_INSTANCE* in, HWND, HDC dc, int kind) {
  if (kind == 6) {
    // One brush for every control's corner box. UNFINISHED: it is not made
    // again when the system colours change (WM_WININICHANGE).
    static HBRUSH corner = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    SetTextColor(dc, GetSysColor(COLOR_SCROLLBAR));
    SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
    return corner;
  }
  return rzEditCtlColor(in, dc, kind);
}

extern "C" int32_t rzDropdownHide(RZ_INSTANCE* in) {
  if ((in->state1 & RZ_SF1_EDIT_PLACEMENT) || !in->edit_window) return 0;
  RZ_COLUMN_OBJ* column = input_current_column(in);
  RZ_EDITCTL* record = rzEditRecord(in, in->edit_current);
  if (!column || !record) return 0;
  const uint32_t style = record->edit_style;
  const uint32_t kind = style & RZ_STYLE_CODE_MASK;
  const bool may_hide =
      (kind == RZ_STYLE_DDLB && !(style & RZ_DDLB_SHOWLIST)) || (kind == RZ_STYLE_DDRZ && !(style & RZ_DDRZ_SHOWLIST));
  if (!may_hide) return 0;
  const bool sort_row = (in->state1 & RZ_SF1_QUERY_MODE) && (in->state2 & RZ_SF2_QUERY_SORT) && input_current_row(in) == 0;
  HWND list = sort_row ? in->query_list : record->dropdown;
  if (list) ShowWindow(list, SW_HIDE);
  return 0;
}
