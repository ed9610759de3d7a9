// The post-creation step of a control window: its display resources, the
// class's own step (check state, items, limits, ranges, pages, children),
// its icons and its place on top.
#include <string.h>

#include "commctrl.h"
#include "fnctlclass.h"
#include "shell/views/fnlistview_local.h"
#include "shell/ownerdraw/fnowner.h"
#include "shell/views/fntab_local.h"
#include "shell/views/fntreeview_local.h"
#include "controls/api/kvtabctrl.h"
#include "shell/api/fnwindow.h"
#include "kvedit.h"
#include "kvime.h"
#include "shell/attributes/rd_local.h"
#include "controls/api/kvshr.h"
#include "core/api/obmgr.h"
#include "sysfunc/api/sfwindow.h"
#include "shwinos.h"

namespace {

// Right-to-left reading order.
constexpr uint32_t kRtlReading = 0x2000;

void check_state(const FN_CTLDATA* rec) {
  if (rec->class_id == KV_SYSCLASS_CHECKBOX) {
    const auto* d = (const FN_CHECKDATA*)rec->class_data;
    if (d->checked) SendMessageA(rec->window, BM_SETCHECK, 1, 0);
    if (d->third_state) SendMessageA(rec->window, BM_SETCHECK, 2, 0);
  } else if (((const FN_RADIODATA*)rec->class_data)->checked) {
    SendMessageA(rec->window, BM_SETCHECK, 1, 0);
  }
}

// Items with their picture indexes as item data, while the index list
// lasts and has not reached its end mark. The add message answers the
// item's index, or a negative value when the item was not added.
void add_items(HWND window, char* const* items, const int32_t* pictures, UINT add, UINT set_data) {
  for (char* const* item = items; item && *item; ++item) {
    const LRESULT at = SendMessageA(window, add, 0, (LPARAM)*item);
    if (at < 0) continue;
    if (pictures && *pictures != FN_PICTURE_END) SendMessageA(window, set_data, (WPARAM)at, *pictures++);
  }
}

// A control whose text reads right to left starts scrolled to its end.
void scroll_to_end(const FN_CTLDATA* rec) {
  if ((rec->style & WS_HSCROLL) && (rec->ex_style & kRtlReading))
    SendMessageA(rec->window, WM_HSCROLL, SB_RIGHT, 0);
}

void combo_step(obThis* C, FN_CTLDATA* rec) {
  const auto* d = (const FN_COMBODATA*)rec->class_data;
  SendMessageA(rec->window, CB_LIMITTEXT, (WPARAM)d->limit, 0);
  add_items(rec->window, d->items, d->pictures.indexes, CB_ADDSTRING, CB_SETITEMDATA);
  if (rec->text && *rec->text) {
    if (HWND edit = FN_FindChildByClass(rec->window, "edit"))
      SetWindowTextA(edit, rec->text);
    else
      SendMessageA(rec->window, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)rec->text);
  }
  if (rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX) fn_owner_list_pictures(C, rec, &d->pictures);
  if (d->items && (rec->style & WS_HSCROLL)) FN_ComboSetExtent(C, rec);
  scroll_to_end(rec);
}

void tab_stops(HWND window, UINT message, const int32_t* stops) {
  if (!stops || stops[0] <= 0) return;
  int32_t scaled[64];
  const int32_t n = stops[0] < 64 ? stops[0] : 64;
  for (int32_t k = 0; k < n; ++k) scaled[k] = stops[k + 1] * 4;
  SendMessageA(window, message, (WPARAM)n, (LPARAM)scaled);
}

void list_step(obThis* C, FN_CTLDATA* rec) {
  const auto* d = (const FN_LISTDATA*)rec->class_data;
  tab_stops(rec->window, LB_SETTABSTOPS, d->tab_stops);
  const bool pictures = rec->class_id == KV_SYSCLASS_PICTURELISTBOX;
  add_items(rec->window, d->items, pictures ? d->pictures.indexes : nullptr, LB_ADDSTRING, LB_SETITEMDATA);
  if (pictures) fn_owner_list_pictures(C, rec, &d->pictures);
  if (d->items && (rec->style & WS_HSCROLL)) shSetListHorzExt(ob_pool(C), rec->window);
  scroll_to_end(rec);
}

// An edit starts in the input-method mode its object gives; 0 leaves the
// input method as it is.
void ime_mode_step(HWND window, int32_t mode) {
  if (mode) SetIMEModeToIMM(window, mode);
}

void edit_steps(FN_CTLDATA* rec) {
  if (rec->class_id == KV_SYSCLASS_SINGLELINEEDIT) {
    const auto* d = (const FN_SLEDATA*)rec->class_data;
    SendMessageA(rec->window, EM_LIMITTEXT, (WPARAM)d->limit, 0);
    if (rec->style & WS_DISABLED) EnableWindow(rec->window, FALSE);
    ime_mode_step(rec->window, d->ime_mode);
    return;
  }
  const auto* d = (const FN_MLEDATA*)rec->class_data;
  SendMessageA(rec->window, EM_LIMITTEXT, (WPARAM)(d->limit > 32768 ? 32768 : d->limit), 0);
  tab_stops(rec->window, EM_SETTABSTOPS, d->tab_stops);
  scroll_to_end(rec);
  ime_mode_step(rec->window, d->ime_mode);
}

void scroll_step(FN_CTLDATA* rec) {
  const auto* d = (const FN_SCROLLDATA*)rec->class_data;
  if (d->std_size) {
    const bool vertical = rec->class_id == KV_SYSCLASS_VSCROLLBAR;
    if (vertical)
      rec->width = GetSystemMetrics(SM_CXVSCROLL);
    else
      rec->height = GetSystemMetrics(SM_CYHSCROLL);
    MoveWindow(rec->window, rec->x, rec->y, rec->width, rec->height, FALSE);
  }
  SetScrollRange(rec->window, SB_CTL, d->min, d->max, FALSE);
  SetScrollPos(rec->window, SB_CTL, d->position, FALSE);
}

void track_step(const FN_CTLDATA* rec) {
  const auto* d = (const FN_TRACKDATA*)rec->class_data;
  HWND w = rec->window;
  if (d->min || d->max) SendMessageA(w, TBM_SETRANGE, TRUE, MAKELPARAM(d->min, d->max));
  if (d->line_size) SendMessageA(w, TBM_SETLINESIZE, 0, d->line_size);
  if (d->tick_frequency) SendMessageA(w, TBM_SETTICFREQ, (WPARAM)d->tick_frequency, 0);
  if (d->page_size) SendMessageA(w, TBM_SETPAGESIZE, 0, d->page_size);
  if (d->slider_size) SendMessageA(w, TBM_SETTHUMBLENGTH, (WPARAM)d->slider_size, 0);
  if (rec->class_id == KV_SYSCLASS_HTRACKBAR && d->position) SendMessageA(w, TBM_SETPOS, TRUE, d->position);
}

void progress_step(const FN_CTLDATA* rec) {
  const auto* d = (const FN_PROGRESSDATA*)rec->class_data;
  if (d->min || d->max) SendMessageA(rec->window, WM_USER + 1, 0, MAKELPARAM(d->min, d->max));
  if (d->step) SendMessageA(rec->window, WM_USER + 4, (WPARAM)d->step, 0);
  if (d->position) SendMessageA(rec->window, WM_USER + 2, (WPARAM)d->position, 0);
}

// A visual user object's controls are made with it while the session is
// active; an external one keeps its window's procedure. A visual one on a
// tab is a page: its tab item is appended, and its controls wait for its
// selection when the tab creates its pages on demand.
void userobject_step(obThis* C, FN_CTLDATA* rec) {
  const auto* d = (const FN_USEROBJECTDATA*)rec->class_data;
  auto* words = (uint32_t*)rec->runtime_data;
  if (d->object_type == 1 || d->object_type == 2) {
    words[1] = (uint32_t)GetWindowLongA(rec->window, GWL_WNDPROC);
    return;
  }
  HWND parent = GetParent(rec->window);
  char parent_class[32] = "";
  GetClassNameA(parent, parent_class, sizeof parent_class);
  bool deferred = false;
  if (strcmp(parent_class, KV_TABCONTROL_CLASS) == 0) {
    fn_set_page_word(rec, kFnPageFlag, 1);
    FN_TabInsertPage(C, rec);
    deferred = GetPropA(parent, "CreateOnDemand") != nullptr;
  }
  if (!fn_rd_active(C) || deferred) return;
  FN_CTLDATA* first = FN_CtlCreateAll(C, rec->object, rec->window);
  if (first == (FN_CTLDATA*)-1) return;
  rec->first_child = first;
  fn_set_page_word(rec, kFnPageCreated, 1);
}

}  // namespace

void OBAPI FN_CtlCreateFinish(obThis* C, FN_CTLDATA* rec) {
  FN_CtlResCreate(C, rec);
  switch (rec->class_id) {
    case KV_SYSCLASS_CHECKBOX:
    case KV_SYSCLASS_RADIOBUTTON:
      check_state(rec);
      break;
    case KV_SYSCLASS_DROPDOWNLISTBOX:
    case KV_SYSCLASS_DROPDOWNPICTURELISTBOX:
      combo_step(C, rec);
      break;
    case KV_SYSCLASS_LISTBOX:
    case KV_SYSCLASS_PICTURELISTBOX:
      list_step(C, rec);
      break;
    case KV_SYSCLASS_SINGLELINEEDIT:
    case KV_SYSCLASS_MULTILINEEDIT:
      edit_steps(rec);
      break;
    case KV_SYSCLASS_EDITMASK:
      // The field shows the object's text formatted by its mask.
      KVE_FmtSetDataString(rec->window, rec->text);
      ime_mode_step(rec->window, ((const FN_EDITMASKDATA*)rec->class_data)->ime_mode);
      break;
    case KV_SYSCLASS_HSCROLLBAR:
    case KV_SYSCLASS_VSCROLLBAR:
      scroll_step(rec);
      break;
    case KV_SYSCLASS_HTRACKBAR:
    case KV_SYSCLASS_VTRACKBAR:
      track_step(rec);
      break;
    case KV_SYSCLASS_HPROGRESSBAR:
    case KV_SYSCLASS_VPROGRESSBAR:
      progress_step(rec);
      break;
    case KV_SYSCLASS_USEROBJECT:
      userobject_step(C, rec);
      break;
    case KV_SYSCLASS_LISTVIEW:
      fn_lv_initial_items(C, rec);
      break;
    case KV_SYSCLASS_TREEVIEW:
      fn_tv_created(C, rec);
      break;
    case KV_SYSCLASS_TAB:
      fn_tab_created(C, rec);
      break;
    case KV_SYSCLASS_PICTURE:
    case KV_SYSCLASS_PICTUREBUTTON:
    case KV_SYSCLASS_PICTUREHYPERLINK:
    case KV_SYSCLASS_GRAPH:
    case KV_SYSCLASS_OLECONTROL:
    case KV_SYSCLASS_OLECUSTOMCONTROL:
      FN_OwnerInit(C, rec);
      break;
    default:
      break;
  }
  if (KVSHR_NewShell && rec->large_icon) {
    SendMessageA(rec->window, WM_SETICON, ICON_BIG, (LPARAM)rec->large_icon);
    SendMessageA(rec->window, WM_SETICON, ICON_SMALL, (LPARAM)rec->large_icon);
  }
  if (rec->bring_to_top) SetWindowPos(rec->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
