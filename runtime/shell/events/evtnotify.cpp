// Notifications of the common controls to their parents as their objects'
// events, and the notifications a Rowscriber control is asked to send,
// from the events its object's class scripts.
#include <string.h>

#include "shell/objcontrols/ctlprocs_local.h"
#include "evtfire_local.h"
#include "shell/views/fnlistview_local.h"
#include "shell/views/fntab_local.h"
#include "shell/views/fntreeview_local.h"
#include "shell/api/fnactive.h"
#include "shell/dragdrop/fndrag.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "kvrznotify.h"
#include "shell/api/fnrzbind.h"

namespace {

constexpr int32_t kItemChanging = -100, kItemChanged = -101, kTreeEndLabelEdit = -411, kTreeExpanding = -405,
                  kTreeExpanded = -406, kTabSelChange = -551;
// Label editing starts (list view, tree view): the label editor takes the
// control's input-method mode.
constexpr int32_t kListBeginLabelEdit = -105, kTreeBeginLabelEdit = -410;
constexpr uint32_t kStateImageBits = 0xF000;
// The list view's item-change record: the new state after the header, the
// item and the sub-item.
constexpr uint32_t kNewStateWord = 5;

// A list view's item change that touches only the state images is not the
// script's business.
bool state_images_only(const NMHDR* header) {
  uint32_t words[kNewStateWord + 1];
  if (!fn_mem_readable(header, sizeof words)) return false;
  memcpy(words, header, sizeof words);
  return (words[kNewStateWord] & ~kStateImageBits) == 0;
}

// The views' reports that an item is dragged with the left or right button.
constexpr int32_t kListBeginDrag = -109, kListBeginRightDrag = -111, kTreeBeginDrag = -407,
                  kTreeBeginRightDrag = -408;

// A view that drags automatically begins the drag where its item was
// dragged; a tree view first selects the dragged item unless it is
// selected already, so that the drag shows that item.
void auto_drag(const FN_CTLDATA* rec, const NMHDR* header, int32_t code) {
  HWND view = header->hwndFrom;
  POINT at;
  if (rec->control_kind == FN_KIND_LISTVIEW && (code == kListBeginDrag || code == kListBeginRightDrag)) {
    const NMLISTVIEW* note = (const NMLISTVIEW*)header;
    if (!fn_mem_readable(note, sizeof *note) || !FN_DragAutoCheck(view)) return;
    at = note->ptAction;
  } else if (rec->control_kind == FN_KIND_TREEVIEW && (code == kTreeBeginDrag || code == kTreeBeginRightDrag)) {
    const NMTREEVIEWA* note = (const NMTREEVIEWA*)header;
    if (!fn_mem_readable(note, sizeof *note) || !FN_DragAutoCheck(view)) return;
    if (!(note->itemNew.state & TVIS_SELECTED))
      SendMessageA(view, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note->itemNew.hItem);
    at = note->ptDrag;
  } else {
    return;
  }
  FN_DragBegin(view, MAKELPARAM(at.x, at.y));
}

}  // namespace

LRESULT OBAPI FN_EvtNotify(HWND window, UINT message, WPARAM wparam, const NMHDR* header) {
  if (!fn_mem_readable(header, sizeof *header)) return 0;
  FN_CTLDATA* rec = FN_CtlFromWnd(header->hwndFrom);
  obThis* C = FN_WndRt(header->hwndFrom);
  if (!rec || !C) return 0;
  const int32_t code = (int32_t)header->code;
  if (rec->control_kind == FN_KIND_LISTVIEW && (code == kItemChanging || code == kItemChanged) &&
      state_images_only(header))
    return 0;
  if ((rec->control_kind == FN_KIND_LISTVIEW && code == kListBeginLabelEdit) ||
      (rec->control_kind == FN_KIND_TREEVIEW && code == kTreeBeginLabelEdit))
    FN_ImeModeApply(header->hwndFrom, kFnImeModeField);
  auto_drag(rec, header, code);
  // Selecting the dragged item runs the selection events' scripts.
  if ((rec = FN_CtlFromWnd(header->hwndFrom)) == nullptr) return 0;
  uint32_t event_id = FN_SysEvtFromNotify(rec->control_kind, code);
  // The selected page is shown before the tab's event.
  if (rec->control_kind == FN_KIND_TAB && code == kTabSelChange) FN_TabSelChange(C, rec);
  if (rec->control_kind == FN_KIND_TREEVIEW && (code == kTreeExpanding || code == kTreeExpanded)) {
    FN_TreeViewExpandNotify((const NMTREEVIEWA*)header, &event_id);
    // The populate event's script may have destroyed the control.
    if ((rec = FN_CtlFromWnd(header->hwndFrom)) == nullptr) return 0;
  }
  bool ran = false;
  LRESULT result = 0;
  if (event_id != FN_SYSEVT_NONE && rec->object && !fn_events_off(C)) {
    fn_msg_set(C, FN_MSG_RETURNVALUE, 0);
    fn_nesting_up();
    ran = fn_fire_token(C, rec->object, rec, wparam, (LPARAM)header, event_id) == FN_EVT_RAN;
    if (ran) result = fn_script_value(C);
    fn_nesting_down(C);
    // The script may have closed the control's window, its record gone with
    // it: nothing of the control's is left to follow the event.
    if ((rec = FN_CtlFromWnd(header->hwndFrom)) == nullptr) return 0;
  }
  if (rec->control_kind == FN_KIND_LISTVIEW) fn_lv_notified(rec, header, ran, result);
  if (rec->control_kind == FN_KIND_TREEVIEW) fn_tv_notified(rec, header, ran, result);
  // A tree view's rejected label edit keeps the old label: the control is
  // answered 0.
  if (rec->control_kind == FN_KIND_TREEVIEW && code == kTreeEndLabelEdit && result) return 0;
  return result;
}

void fn_rz_event_words(obThis* C, OB_CLASS_HNDL cls, uint32_t words[2]) {
  words[0] = RZ_EVENT_A_ALWAYS;
  words[1] = RZ_EVENT_B_ALWAYS;
  // Each event with a bit of its own that the class scripts sets the bit.
#define FN_RZ_EVENT_BIT(event_id, word, bit) \
  if (ob_get_event_id_from_token(C, cls, (uint16_t)(event_id)) != 0xFFFF) words[word] |= (bit);
  RZ_EVENT_BITS(FN_RZ_EVENT_BIT)
#undef FN_RZ_EVENT_BIT
}

int32_t OBAPI FN_RzEventFlags(obThis* C, FN_CTLDATA* rec) {
  if (!rec || !rec->object) return 0;
  uint32_t words[2];
  fn_rz_event_words(C, ob_get_obinst_class_hndl(C, rec->object), words);
  auto set = FN_RZ(C, rzSetEventFlags);
  return set ? set(rec->window, words[0], words[1]) : 0;
}
