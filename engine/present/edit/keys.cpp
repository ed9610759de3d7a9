// The keys a drop-down edit takes itself (the drop-down toggled by F4 or
// Alt with an arrow, its selection moved by Up and Down) and whether Enter
// breaks the line in a tall char cell.
#include "core/api/rzattrs.h"
#include "edit_local.h"
#include "kvrzentries.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "present/api/rznotify.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrow.h"
#include "api/api/rzitems.h"
#include "kvrzmsgs.h"

using namespace rzedit;

namespace {

constexpr UINT kListCount = 0x403, kListSelect = 0x407, kListCurrent = 0x409, kListFindPrefix = 0x40A;
constexpr int kListChosen = 1, kChildRowChosen = 0x801;

// Whether the child's row (1-based) is selected.
bool row_selected(const RZ_ROW_STORE* s, int32_t row) {
  if (row < 1 || row > s->primaryCount) return false;
  RZ_ROW_LEVEL** levels = rzRowTrailer(s->primaryRows[row - 1])->levels;
  return levels && levels[s->levelIndex] && (rzLevelFlags(levels[s->levelIndex]) & RZ_LEVEL_SELECTED);
}

bool alt_down() { return GetKeyState(VK_MENU) < 0; }

// The current drop-down edit kind, 0 for any other.
uint32_t dropdown_style(RZ_INSTANCE* in) {
  RZ_EDITCTL* r = current_record(in);
  return r && dropdown_kind(r->edit_style) ? r->edit_style : 0;
}

void command(RZ_INSTANCE* in, int id, int code) {
  SendMessageA(in->window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(in->edit_window));
}

int32_t arrow_in_list(RZ_INSTANCE* in, HWND list, int step, int id) {
  const auto count = static_cast<int32_t>(SendMessageA(list, kListCount, 0, 0));
  auto item = static_cast<int32_t>(SendMessageA(list, kListCurrent, 0, 0));
  if (item < 0) {
    char text[256];
    window_text(in->edit_window, text, sizeof text);
    item = static_cast<int32_t>(
        SendMessageA(list, kListFindPrefix, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    if (item < 0) item = 0;
  } else if (item + step >= 0 && item + step < count) {
    item += step;
  }
  if (count < 1) return 0;
  SendMessageA(list, kListSelect, static_cast<WPARAM>(item), 0);
  command(in, id, kListChosen);
  return 0;
}

int32_t arrow_in_child(RZ_INSTANCE* in, HWND child, int step) {
  RZ_INSTANCE* ci = rzInstanceFromWindow(child);
  if (!ci || !ci->row_store) return 0;
  RZ_ROW_STORE* s = ci->row_store;
  const int32_t count = s->primaryCount;
  int32_t row = s->currentRow + 1;  // 1-based
  if (row < 1 || !row_selected(s, row)) {
    if (row < 1) row = 1;
  } else if (step > 0 && row >= count) {
    rzRetrieveMore(ci, 0);
    return 0;
  } else if (row + step >= 1 && row + step <= count) {
    row += step;
  }
  if (count < 1) return 0;
  rzSelectRow(child, 0, 0, 1);
  rzSelectRow(child, row, 1, 1);
  rzSetCurrentRowCol(child, row, 0);
  SendMessageA(child, RZ_PM_SCROLLTOROW, 0, row);
  command(in, in->edit_current + RZ_EDIT_FIRST_ID, kChildRowChosen);
  return 0;
}

}  // namespace

extern "C" int32_t rzEditDropdownKey(RZ_INSTANCE* in, UINT key) {
  const bool toggles = key == VK_F4 || (alt_down() && (key == VK_UP || key == VK_DOWN));
  if (!toggles) return 0;
  RZ_COLUMN_OBJ* c = current_column(in);
  const int32_t row = current_row(in);
  HWND drop = nullptr;
  if (in->edit_window && in->edit_window == in->query_static) {
    drop = in->query_list;
  } else {
    if (query_cell(in, c, row)) return 0;
    const uint32_t style = dropdown_style(in);
    if (!style || show_list(style)) return 0;
    drop = current_dropdown(in);
  }
  if (!drop) return 0;
  if (!IsWindowVisible(drop)) {
    in->state1 |= RZ_SF1_DROPDOWN_HELD;
    rzDropdownShow(in, drop, in->edit_window, kDropShow);
  } else {
    in->state1 &= ~RZ_SF1_DROPDOWN_HELD;
    rzDropdownShow(in, drop, in->edit_window, kDropHide);
  }
  return 1;
}

extern "C" int32_t rzEditArrowKey(RZ_INSTANCE* in, UINT key) {
  const int step = key == VK_UP ? -1 : 1;
  if (in->edit_window && in->edit_window == in->query_static && in->query_list)
    return arrow_in_list(in, in->query_list, step, RZ_EDIT_SORT_ROW_ID);
  const uint32_t style = dropdown_style(in);
  RZ_EDITCTL* r = current_record(in);
  if (!style || !r || !r->dropdown) return 1;
  if (kind_of(style) == RZ_STYLE_DDLB) return arrow_in_list(in, r->dropdown, step, in->edit_current + RZ_EDIT_FIRST_ID);
  return arrow_in_child(in, r->dropdown, step);
}

extern "C" int rzEditEnterAllowed(RZ_INSTANCE* in) {
  RZ_COLUMN_OBJ* c = current_column(in);
  RZ_ROW_STORE* s = in->row_store;
  if (!c || !s || c->column >= s->cellCount || s->column[c->column].type != RZ_TYPE_CHAR) return 0;
  if (kind_of(style_of(in, c)) == RZ_STYLE_EDITMASK || query_cell(in, c, current_row(in))) return 0;
  if (!(c->header.flags & RZ_OBJF_HEIGHT_AUTOSIZE)) {
    const int32_t saved = in->eval_row;
    in->eval_row = absolute_row(c, current_row(in));
    int32_t height = c->height ? rzAttrPixels(in, c->height) : 0;
    in->eval_row = saved;
    if (in->state1 & RZ_SF1_PRINTER_DC) height = static_cast<int32_t>(height / rzPrintScaleY(in));
    if (height <= 2 * column_font(in, c).line_height) return 0;
  }
  if (in->event_flags[0] & RZ_EVENT_A_PROCESSENTER) {
    int32_t answer = 0;
    if (!rzNotifyRaise(in, RZ_NOTIFY_PROCESSENTER, nullptr, &answer)) return 0;
    if (answer) return 0;
  }
  return 1;
}
