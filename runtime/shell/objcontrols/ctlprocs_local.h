// What the controls' window procedures share: the skeleton every control
// family follows, and the object fields it keeps in step with the window.
#ifndef KV_CTLPROCS_LOCAL_H
#define KV_CTLPROCS_LOCAL_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "shell/windows/fnmainwnd.h"
#include "windows.h"

// A family of control classes: the slot of its previous procedure, its map
// of user messages (FN_SYSEVT_USER_*, or none) and the code of the focus
// notification its controls send their parents on gaining the focus (the
// code after it on losing it; 0: none).
struct FnCtlFamily {
  uint32_t slot;
  uint32_t user_map;
  uint16_t focus_code;
};
constexpr uint32_t kFnNoUserMap = 0xFFFFFFFFu;

// The skeleton: the fields of moves, sizes and visibility, the focus
// notification, the common pre-processing and then the event path with the
// family's previous procedure.
LRESULT fn_ctl_skeleton(const FnCtlFamily& family, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The input-method mode of the object's field taken with the focus and kept
// when it is the fixed mode (WM_SETFOCUS, WM_IME_NOTIFY; other messages pass).
void fn_ctl_input_mode(HWND window, UINT message, WPARAM wparam, uint32_t field);
constexpr uint32_t kFnImeModeField = FNF_SINGLELINEEDIT_INIT_IMEMODE;
// The event path alone.
LRESULT fn_ctl_event_path(const FnCtlFamily& family, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The event of a message of a window or user object: below 0x400 through
// the message map, 0x400 to 0x44A kvm_custom01 to kvm_custom75.
uint32_t fn_custom_event_of(UINT message);

// The object's x and y, width and height (layout units), and its visible
// field with the visible bit of the record's style.
void fn_ctl_sync_pos(HWND window);
void fn_ctl_sync_size(HWND window);
void fn_ctl_sync_visible(HWND window, bool shown);
// A boolean field of the control's object.
void fn_ctl_set_bool(HWND window, uint32_t field, bool value);

// A hyperlink's address shown as the frame's micro-help while the pointer
// is over it (WM_MOUSEMOVE, its WM_TIMER, WM_DESTROY; other messages and
// other controls pass); rec is the control's record, looked up once by its
// window procedure. True when the message is the link's own timer.
bool fn_link_help(HWND control, const FN_CTLDATA* rec, UINT message, WPARAM wparam);


#endif
