// Appliers of list views, tree views and tabs: colours the controls keep
// themselves, extended list-view styles, a tree's indent, lines and check
// boxes, and a tab's style flags, tab position, alignment and selection.
#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/views/fnlistview_local.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/views/fntab_local.h"
#include "shell/api/fnwindow.h"
#include "kvimagelist.h"
#include "core/api/obfield.h"
#include "shell/views/fntreeview_local.h"
#include "rd_local.h"

namespace {

constexpr uint32_t kTreeLines = 2;          // the tree view's lines style
constexpr UINT kTabSetStyle = 0x1364;       // the tab control's style request
constexpr uint32_t kTabPositions = 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000 | 0x10000000;
constexpr uint32_t kTabBottomAlign = 0x20;  // style bit
constexpr uint32_t kTabCentreFlag = 0x400000;

void flip_lines(HWND window) {
  // Setting the style without and with the lines bit makes the control
  // draw its lines again.
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  SetWindowLongA(window, GWL_STYLE, style ^ (LONG)kTreeLines);
  SetWindowLongA(window, GWL_STYLE, style);
}

FN_TABDATA* tab_of(FN_CTLDATA* rec) { return static_cast<FN_TABDATA*>(rec->class_data); }

// The tab's style request: the high half of its flags with the low half of
// the record's style; the tabs' new size moves the display area, and the
// pages are laid out on it again.
void send_tab_style(obThis* C, FN_CTLDATA* rec) {
  const FN_TABDATA* tab = tab_of(rec);
  SendMessageA(rec->window, kTabSetStyle, 0, (LPARAM)((tab->style_flags & 0xFFFF0000u) | (rec->style & 0xFFFF)));
  FN_TabResize(C, rec);
}

}  // namespace

void fn_attr_view_colour(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t background) {
  if (rec->class_id == KV_SYSCLASS_TREEVIEW) {
    if (background)
      FN_UpdBackColor(C, rec, field);
    else
      FN_UpdTextColor(C, rec, field);
    const COLORREF colour = FN_ResolveColor(background ? rec->back_colour : rec->text_colour);
    SendMessageA(rec->window, background ? TVM_SETBKCOLOR : TVM_SETTEXTCOLOR, 0, (LPARAM)colour);
    flip_lines(rec->window);
    return;
  }
  const uint32_t value = fn_rd_word(C, rec->object, field);
  const COLORREF colour = FN_ResolveColor(value);
  if (!background) {
    rec->text_colour = value;
    SendMessageA(rec->window, LVM_SETTEXTCOLOR, 0, (LPARAM)colour);
    return;
  }
  rec->back_colour = value;
  SendMessageA(rec->window, LVM_SETTEXTBKCOLOR, 0, (LPARAM)colour);
  SendMessageA(rec->window, LVM_SETBKCOLOR, 0, (LPARAM)colour);
}

void fn_attr_list_view_ex_style(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit, uint32_t invalidate) {
  auto* data = static_cast<FN_LISTVIEWDATA*>(rec->class_data);
  if (!data) return;
  data->ex_style = fn_rd_flag(C, rec->object, field) ? data->ex_style | bit : data->ex_style & ~bit;
  SendMessageA(rec->window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)data->ex_style);
  if (invalidate) InvalidateRect(rec->window, nullptr, TRUE);
}

// A list view's view or sort type, and a tree view's sort type, sort the
// items again.
void fn_attr_view_sort(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word) {
  if (rec->class_id == KV_SYSCLASS_LISTVIEW && field == FNF_LISTVIEW_VIEW)
    FN_UpdStyleBits(C, rec, fn_rd_word(C, rec->object, field) & 3, 3);
  else
    fn_attr_class_word(C, rec, field, word, 0, 0);
  if (rec->class_id == KV_SYSCLASS_TREEVIEW)
    FN_TreeViewSortAll(C, rec);
  else
    FN_ListViewSortItems(C, rec);
}

void fn_attr_tree_indent(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  SendMessageA(rec->window, TVM_SETINDENT, (WPARAM)FN_ConvertUnits(fn_rd_int(C, rec->object, field), 3), 0);
}

void fn_attr_tree_check_boxes(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit) {
  const bool on = fn_rd_flag(C, rec->object, field);
  FN_UpdStyleBits(C, rec, on ? bit : 0, bit);
  if (on) return;
  // Without check boxes the state pictures go with their list.
  if (auto* list = (KVIMAGELIST*)SendMessageA(rec->window, TVM_GETIMAGELIST, TVSIL_STATE, 0)) KVImageList_Destroy(list);
  SendMessageA(rec->window, TVM_SETIMAGELIST, TVSIL_STATE, 0);
  if (FN_TVEXTRA* x = fn_tv_extra(rec)) x->state = nullptr;
}

void fn_attr_tab_style(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit, uint32_t kind) {
  FN_TABDATA* tab = tab_of(rec);
  if (!tab) return;
  const bool value = fn_rd_flag(C, rec->object, field);
  if (kind == FN_ATTR_TAB_STYLE)
    rec->style = value ? rec->style | bit : rec->style & ~bit;
  else
    tab->style_flags = value == (kind == FN_ATTR_TAB_FLAG) ? tab->style_flags | bit : tab->style_flags & ~bit;
  send_tab_style(C, rec);
}

void fn_attr_tab_position(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  FN_TABDATA* tab = tab_of(rec);
  if (!tab) return;
  static const uint32_t kPositions[] = {0, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x10080000, 0x10100000};
  const uint32_t code = fn_rd_word(C, rec->object, field) & 0xFFFF;
  tab->style_flags = (tab->style_flags & ~kTabPositions) | (code < 8 ? kPositions[code] : 0);
  send_tab_style(C, rec);
}

void fn_attr_tab_alignment(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  FN_TABDATA* tab = tab_of(rec);
  if (!tab) return;
  rec->style &= ~kTabBottomAlign;
  tab->style_flags &= ~kTabCentreFlag;
  const uint32_t code = fn_rd_code(C, rec->object, field, 2);
  if (code == 0) rec->style |= kTabBottomAlign;
  if (code == 2) tab->style_flags |= kTabCentreFlag;
  send_tab_style(C, rec);
}

void fn_attr_tab_selection(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  const int32_t value = fn_rd_int(C, rec->object, field);
  const int32_t count = (int32_t)SendMessageA(rec->window, TCM_GETITEMCOUNT, 0, 0);
  if (value >= 1 && value <= count) {
    FN_TabSetCurSel(C, rec, value - 1);
    return;
  }
  ob_set_int_field(C, rec->object, field, (int16_t)(SendMessageA(rec->window, TCM_GETCURSEL, 0, 0) + 1));
}

void fn_attr_tab_font(obThis* C, FN_CTLDATA* rec) {
  FN_UpdFont(C, rec);
  FN_TabResize(C, rec);
}

void fn_attr_tab_create_pages(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  if (!fn_rd_flag(C, rec->object, field)) FN_TabCreatePages(C, rec);
}
