// The skeleton of the controls' window procedures: the previous procedure
// of each control family, the object fields that follow a control's moves,
// sizes and visibility, the focus notifications to the parent, and the
// message's way to its event or to the previous procedure.
#include <atomic>

#include "ctlprocs_local.h"
#include "shell/api/fnactive.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obfield.h"
#include "fnctl_fields.h"

namespace {

constexpr uint32_t kVisibleField = FNF_GRAPHICOBJECT_VISIBLE, kXField = FNF_DRAGOBJECT_X, kYField = FNF_DRAGOBJECT_Y,
                   kWidthField = FNF_DRAGOBJECT_WIDTH, kHeightField = FNF_DRAGOBJECT_HEIGHT;
constexpr uint32_t kVisibleStyle = 0x10000000;

// One entry per control family, shared by all its windows. An entry is null until
// FN_CtlProcSlotSet fills it.
std::atomic<WNDPROC> previous_procs[FN_PROC_SLOTS];

// The control's record and session, both or neither.
struct Control {
  // Must stay declared before C, whose initializer reads it. Callers test this member alone: it is
  // null as well when the record has no session or no object.
  FN_CTLDATA* rec;
  obThis* C;
  explicit Control(HWND window) : rec(FN_CtlFromWnd(window)), C(rec ? rec->owner_ctx : nullptr) {
    if (!rec || !C || !rec->object) rec = nullptr;
  }
};

// Numbers from 0x400 up mean different things to different control classes, so they are looked up
// in the family's own map; lower ones mean the same for every family.
uint32_t event_of(const FnCtlFamily& family, UINT message) {
  if (message < 0x400) return FN_SysEvtFromMessage(message);
  if (family.user_map == kFnNoUserMap) return FN_SYSEVT_NONE;
  return FN_SysEvtFromUserMessage(family.user_map, message);
}

}  // namespace

// For example, message 1024 (0x400) gives 79 and 1098 (0x44A) gives 153; 1099 and above give no
// event.
uint32_t fn_custom_event_of(UINT message) {
  constexpr UINT kFirstCustom = 0x400, kLastCustom = 0x44A;
  constexpr uint32_t kCustomBase = 945;  // message - 945: kvm_custom01 to kvm_custom75
  if (message < kFirstCustom) return FN_SysEvtFromMessage(message);
  if (message <= kLastCustom) return message - kCustomBase;
  return FN_SYSEVT_NONE;
}

void KVAPI FN_CtlProcSlotSet(uint32_t slot, WNDPROC previous) {
  if (slot < FN_PROC_SLOTS) previous_procs[slot].store(previous);
}

WNDPROC KVAPI FN_CtlProcSlot(uint32_t slot) { return slot < FN_PROC_SLOTS ? previous_procs[slot].load() : nullptr; }

void fn_ctl_sync_pos(HWND window) {
  const Control c(window);
  if (!c.rec) return;
  RECT r;
  GetWindowRect(window, &r);
  // The rectangle is mapped as two points, from screen to the parent's client coordinates. Without
  // a parent it stays in screen coordinates.
  if (HWND parent = GetParent(window)) MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
  c.rec->x = r.left;
  c.rec->y = r.top;
  // The record keeps pixels while the object's fields take converted units cut to 16 bits; the
  // second argument is 1 for horizontal and 2 for vertical values.
  ob_set_int_field(c.C, c.rec->object, kXField, (int16_t)FN_ConvertUnits(r.left, 1));
  ob_set_int_field(c.C, c.rec->object, kYField, (int16_t)FN_ConvertUnits(r.top, 2));
}

void fn_ctl_sync_size(HWND window) {
  const Control c(window);
  if (!c.rec) return;
  RECT r;
  // Takes the outer size, borders included, rather than the client size that WM_SIZE carries.
  GetWindowRect(window, &r);
  c.rec->width = r.right - r.left;
  c.rec->height = r.bottom - r.top;
  ob_set_int_field(c.C, c.rec->object, kWidthField, (int16_t)FN_ConvertUnits(c.rec->width, 1));
  ob_set_int_field(c.C, c.rec->object, kHeightField, (int16_t)FN_ConvertUnits(c.rec->height, 2));
}

namespace {

// Needs a Control whose rec is not null; both callers check that first.
void set_bool(const Control& c, uint32_t field, bool value) {
  const OT_DATA_NODE item{value ? 1u : 0u, OB_FLD_FLAGS_INT, OT_BOOLEAN};
  ob_set_field(c.C, c.rec->object, field, &item);
}

}  // namespace

void fn_ctl_set_bool(HWND window, uint32_t field, bool value) {
  const Control c(window);
  if (c.rec) set_bool(c, field, value);
}

void fn_ctl_sync_visible(HWND window, bool shown) {
  const Control c(window);
  if (!c.rec) return;
  set_bool(c, kVisibleField, shown);
  // Changes only the record's copy of the style, not the window's.
  c.rec->style = shown ? c.rec->style | kVisibleStyle : c.rec->style & ~kVisibleStyle;
}

LRESULT fn_ctl_event_path(const FnCtlFamily& family, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_EvtProcessMsg(FN_CtlProcSlot(family.slot), window, message, wparam, lparam, event_of(family, message));
}

// Fields are brought up to date before anything else, so they are current even when the
// preprocessing step consumes the message, and an event script reads the new values.
LRESULT fn_ctl_skeleton(const FnCtlFamily& family, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOVE: fn_ctl_sync_pos(window); break;
    case WM_SIZE: fn_ctl_sync_size(window); break;
    case WM_SHOWWINDOW: fn_ctl_sync_visible(window, wparam != 0); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (family.focus_code) {
        // The code for losing the focus is the one for gaining it plus 1, so a family with 16
        // sends 16 and 17. A family with code 0 sends no notification.
        const UINT code = family.focus_code + (message == WM_KILLFOCUS ? 1 : 0);
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), (LPARAM)window);
      }
      break;
    default: break;
  }
  // A consumed message ends here with 0: neither its event nor the previous procedure sees it.
  if (FN_CtlPreProcess(window, message, wparam, lparam)) return 0;
  return fn_ctl_event_path(family, window, message, wparam, lparam);
}
