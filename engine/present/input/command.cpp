// The commands and colour requests of the control's own child windows: the
// in-place edit's text changes raise changing, the corner box is painted in
// the scroll-bar colour.
#include <string.h>

#include "input_local.h"
#include "present/api/rzedit.h"
#include "kvstg.h"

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
    const bool alive = input_raise(in, 0x90C, object, &answer);
    if (copy && alive) kvstg_fee(pool, copy);
    if (!alive) return answer;
  }
  // UNFINISHED: the drop-down list and drop-down child of the current
  // column do not follow the typed text until those edit styles are built.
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
  // UNFINISHED: Tab out of a drop-down child or criteria row (0x902,
  // 0x903), a list child's choice (1) and a drop-down child's row (0x801)
  // wait for the cell moves and the list and drop-down children.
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
