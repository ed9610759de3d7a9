// Commands of controls to their parents as their objects' events: the
// notification code mapped by the control's kind, the object's fields
// brought up to date from the control first, the event fired with the
// object held, and the defaults that follow some events.
#include <string.h>

#include <initializer_list>

#include "commctrl.h"
#include "evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/views/fnlistview_local.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obfield.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "winctl.h"
#include "fnctl_fields.h"
#include "kvrznotify.h"
#include "kvsysevents.h"
#include "shell/api/fnrzbind.h"

namespace {

// Fields the commands keep in step: the text of edits and drop-down lists,
// the positions of track bars and scroll bars.
constexpr uint32_t kTextField = FNF_SINGLELINEEDIT_TEXT, kTrackPosField = FNF_HTRACKBAR_POSITION,
                   kScrollPosField = FNF_VSCROLLBAR_POSITION;
// One index for each family the commands serve.
static_assert(FNF_MULTILINEEDIT_TEXT == kTextField && FNF_DROPDOWNLISTBOX_TEXT == kTextField &&
              FNF_VTRACKBAR_POSITION == kTrackPosField && FNF_HSCROLLBAR_POSITION == kScrollPosField);
constexpr int32_t kEditKillFocus = 0x200, kEditUpdate = 0x400, kEditMaskTab = 0x903, kDragDrop = 90;
constexpr uint32_t kCbnModified = KV_SYSEVT_CBNMODIFIED;
constexpr UINT kEditModified = 0x60C;
// The Rowscriber control's notification of an Alt key, and its private
// message that answers the key's character.
constexpr int32_t kRzSystemKey = RZ_NOTIFY_SYSKEY;
constexpr UINT kRzPendingSystemKey = 1347;

// The window's text, or the item's, stored in a text field of the object.
void store_window_text(obThis* C, OB_OBJECT* object, HWND control) {
  const int n = (int)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
  char* text = ob_alloc_string(C, (uint32_t)n + 1);
  if (!text) return;
  GetWindowTextA(control, text, n + 1);
  OT_DATA_NODE value{(uint32_t)(uintptr_t)text, OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, object, kTextField, &value);
}

// What a command does besides firing its event depends on the control's
// class: the class is sorted into one of these once per command.
enum class CommandRole : uint8_t { kPlain, kDropDown, kEdit, kEditMask, kScrollBar, kTrackBar, kRadio, kHyperlink };

CommandRole command_role(uint32_t cls) {
  if (fn_is_dropdown_class(cls)) return CommandRole::kDropDown;
  switch (cls) {
    case KV_SYSCLASS_SINGLELINEEDIT:
    case KV_SYSCLASS_MULTILINEEDIT:
      return CommandRole::kEdit;
    case KV_SYSCLASS_EDITMASK:
      return CommandRole::kEditMask;
    case KV_SYSCLASS_HSCROLLBAR:
    case KV_SYSCLASS_VSCROLLBAR:
      return CommandRole::kScrollBar;
    case KV_SYSCLASS_HTRACKBAR:
    case KV_SYSCLASS_VTRACKBAR:
      return CommandRole::kTrackBar;
    case KV_SYSCLASS_RADIOBUTTON:
      return CommandRole::kRadio;
    case KV_SYSCLASS_STATICHYPERLINK:
    case KV_SYSCLASS_PICTUREHYPERLINK:
      return CommandRole::kHyperlink;
    default:
      return CommandRole::kPlain;
  }
}

// The object's fields brought up to date from the control before its
// command's event runs.
void sync_before_command(obThis* C, FN_CTLDATA* rec, CommandRole role, HWND control, WPARAM wparam) {
  OB_OBJECT* object = rec->object;
  const int32_t code = (int16_t)HIWORD(wparam), low = (int16_t)LOWORD(wparam), pos = (int16_t)HIWORD(wparam);
  switch (role) {
    case CommandRole::kDropDown:
      if (code == CBN_SELCHANGE) FN_DropDownSetText(C, rec, (int32_t)SendMessageA(control, CB_GETCURSEL, 0, 0));
      if (code == CBN_EDITCHANGE || code == CBN_EDITUPDATE) store_window_text(C, object, control);
      break;
    case CommandRole::kEdit:
    case CommandRole::kEditMask:
      if (code == kEditUpdate) store_window_text(C, object, control);
      break;
    case CommandRole::kScrollBar:
      if (low == SB_THUMBPOSITION || low == SB_THUMBTRACK) ob_set_int_field(C, object, kScrollPosField, (int16_t)pos);
      if (low == SB_THUMBTRACK) SetScrollPos(control, SB_CTL, pos, TRUE);
      break;
    case CommandRole::kTrackBar:
      if (low == SB_THUMBPOSITION || low == SB_THUMBTRACK)
        ob_set_int_field(C, object, kTrackPosField, (int16_t)pos);
      else if (low >= 0 && low <= 3)
        ob_set_int_field(C, object, kTrackPosField, (int16_t)SendMessageA(control, TBM_GETPOS, 0, 0));
      break;
    case CommandRole::kRadio:
      if (code == BN_CLICKED) FN_RadioGroupCheck(control);
      break;
    case CommandRole::kHyperlink:
    case CommandRole::kPlain:
      break;
  }
}

// The command events the system does something after: a drop-down's
// selection change and a hyperlink's click.
bool has_default(CommandRole role, int32_t code) {
  return (role == CommandRole::kDropDown && code == CBN_SELCHANGE) ||
         (role == CommandRole::kHyperlink && code == BN_CLICKED);
}

// What the system does after such an event; a value other than 0 replaces
// the event's result.
LRESULT command_default(obThis* C, FN_CTLDATA* rec, CommandRole role, HWND control) {
  if (role == CommandRole::kDropDown)
    return fn_fire_token(C, rec->object, rec, 0, (LPARAM)control, kCbnModified) == FN_EVT_RAN ? fn_script_value(C) : 0;
  FN_HyperlinkOpen(C, rec);
  return 0;
}

// A Rowscriber control's Alt key that no column took: the character is
// tried as a mnemonic of the controls around it, and the engine is told
// when one took it.
void rz_system_key(obThis* C, HWND control) {
  const UINT character = (UINT)SendMessageA(control, kRzPendingSystemKey, 0, 0);
  if (!FN_MnemonicKey(control, character)) return;
  if (auto set_rc = FN_RZ(C, rzSetRC)) set_rc(control, 1);
}

// A Rowscriber control's notice of its OLE object's in-place activation,
// answered through the control's OLE state.
void rz_ole_notice(HWND control, int32_t code) {
  switch (code) {
    case RZ_NOTIFY_OLEOBJECT1: FN_RzOleUIActivate(control); break;
    case RZ_NOTIFY_OLEOBJECT2: FN_RzOleUIDeactivate(control); break;
    case RZ_NOTIFY_OLEOBJECT3: FN_RzOleInsertMenus(control); break;
    case RZ_NOTIFY_OLEOBJECT4: FN_RzOleBuildSharedMenu(control); break;
    case RZ_NOTIFY_OLEOBJECT5: FN_RzOleQueryFrame(control); break;
    default: break;
  }
}

// The event of the command, with the work some kinds do before it.
uint32_t command_event(HWND control, const FN_CTLDATA* rec, CommandRole role, int32_t code) {
  if (rec->control_kind == FN_KIND_EDIT && code == kEditKillFocus) FN_EditModifiedCheck(control, kEditModified);
  if (role == CommandRole::kEditMask && code == kEditMaskTab) {
    // The edit mask leaves with a plain Tab: Shift, Ctrl and Alt are
    // released in the thread's keyboard state first.
    BYTE keys[256];
    if (GetKeyboardState(keys)) {
      for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) keys[key] &= 0x7F;
      SetKeyboardState(keys);
    }
    FN_PostKeyRequest(control, WM_KEYDOWN, VK_TAB, 0);
  }
  // A list view dropped on itself moves its selected items.
  if (rec->control_kind == FN_KIND_LISTVIEW && code == kDragDrop) FN_ListViewMoveSelected(control);
  return fn_sysevt_from_command(rec->control_kind, code);
}

// The command's hold on its object let go of: taken out in place while
// something else still holds the object, which then stays; else the
// release that may destroy it.
inline void let_go(obThis* C, OT_REFPAK* held) {
  auto* object = static_cast<OB_OBJECT*>(held->instance);
  if (object && object->packets == held && (held->next || object->references)) {
    ob_inst_packet_unlink(object, held);
    return;
  }
  ob_clear_packet_ref(C, held);
}

}  // namespace

LRESULT OBAPI FN_EvtCommand(HWND window, UINT message, WPARAM wparam, HWND control) {
  return fn_evt_command_of(window, message, wparam, control, control ? FN_CtlFromWnd(control) : nullptr);
}

LRESULT fn_evt_command_of(HWND window, UINT message, WPARAM wparam, HWND control, FN_CTLDATA* rec) {
  const int32_t code = message == WM_COMMAND ? (int16_t)HIWORD(wparam) : (int16_t)LOWORD(wparam);
  obThis* C = rec ? rec->owner_ctx : FN_WndRt(window);
  const CommandRole role = rec ? command_role(rec->class_id) : CommandRole::kPlain;
  if (C && rec && rec->control_kind == FN_KIND_ROWSCRIBER) {
    if (code == kRzSystemKey) rz_system_key(C, control);
    else rz_ole_notice(control, code);
  }
  const uint32_t event_id = rec ? command_event(control, rec, role, code) : FN_SYSEVT_NONE;
  if (!C || event_id == FN_SYSEVT_NONE || !rec->object) {
    // A toolbar's notifications (ids 100 to 115) never come here: the
    // window procedure hands them to the frame's toolbar handling first.
    return 0;
  }
  sync_before_command(C, rec, role, control, wparam);
  // Processed and returnvalue of the message object are cleared for every
  // command by the firing; with events off nothing else happens.
  if (fn_events_off(C)) {
    fn_fire_token_cleared(C, rec->object, rec, wparam, (LPARAM)control, event_id);
    return 0;
  }
  // The object stays while its script runs, held by a packet of this call:
  // linked and let go of without a search of its reference list.
  // Read before the script runs: the record may go with its control.
  const bool rowscriber = rec->control_kind == FN_KIND_ROWSCRIBER;
  OT_REFPAK held{};
  ob_inst_packet_link(rec->object, &held);
  fn_nesting_up();
  LRESULT result =
      fn_fire_token_cleared(C, rec->object, rec, wparam, (LPARAM)control, event_id) == FN_EVT_RAN ? fn_script_value(C) : 0;
  fn_nesting_down(C);
  // The record may have gone with its control while the script ran.
  if (has_default(role, code) && FN_CtlIsActive(C, rec)) {
    const LRESULT replaced = command_default(C, rec, role, control);
    if (replaced) result = replaced;
  }
  // A Rowscriber control's event answers the engine through its action
  // code, while the control is there.
  if (rowscriber && result && FN_CtlIsActive(C, rec))
    if (auto set_rc = FN_RZ(C, rzSetRC)) set_rc(control, (uint32_t)result);
  let_go(C, &held);
  return result;
}
