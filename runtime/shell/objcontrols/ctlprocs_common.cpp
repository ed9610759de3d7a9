// The window procedures of the common controls (list views, tree views,
// tabs, rich-text edits), of the combo box's edit and list, of external user
// objects, of OLE controls and of the MDI client: the skeleton of the
// control procedures with what each adds to it.
#include "ctlprocs_local.h"
#include "shell/api/fnactive.h"
#include "shell/dragdrop/fndrag.h"
#include "core/api/fnsysevt.h"
#include "shell/views/fntab_local.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "winctl.h"
#include "winmdi.h"
#include "kvolesite.h"
#include "kvsysclass.h"
#include "ole/api/kvroicontrol.h"
#include "shell/objcontrols/fnctlclass.h"

namespace {

constexpr FnCtlFamily kListViews{FN_PROC_LISTVIEW, kFnNoUserMap, 0};
constexpr FnCtlFamily kTreeViews{FN_PROC_TREEVIEW, kFnNoUserMap, 0};
constexpr FnCtlFamily kTabs{FN_PROC_TAB, kFnNoUserMap, 0};
constexpr FnCtlFamily kRichTexts{FN_PROC_RICHTEXT, kFnNoUserMap, 0};
// OLE control windows tell their parents of the focus themselves.
constexpr FnCtlFamily kOleControls{FN_PROC_BUTTON, FN_SYSEVT_USER_BUTTON, 0};
constexpr UINT kComboEditModified = 19, kRichTextModified = 7;
constexpr UINT kOleDeactivate = 1280, kOleInterface = 1281, kTabLayout = 0x809;
// The rich-text edit's mode field, and its inner editor's id and the
// command it sends when it takes the focus.
constexpr uint32_t kRichTextImeField = FNF_RICHTEXTEDIT_INIT_IMEMODE;
constexpr UINT kInnerEditorId = 3232, kInnerEditorFocus = 35;

// The modify flag of an edit told to the parent of the control it belongs
// to, as that control's command.
void tell_modified(HWND edit, HWND control, UINT code) {
  if (!SendMessageA(edit, EM_GETMODIFY, 0, 0)) return;
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), (LPARAM)control);
}

LRESULT previous(uint32_t slot, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_CallOldProc(FN_CtlProcSlot(slot), window, message, wparam, lparam);
}

// An external user object's previous procedure: the one its run-time data
// keeps (second word), else the default one.
WNDPROC external_previous(HWND window) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  const WNDPROC* data = rec ? (const WNDPROC*)rec->runtime_data : nullptr;
  return data && data[1] ? data[1] : DefWindowProcA;
}

LRESULT external_user_object(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOVE: fn_ctl_sync_pos(window); break;
    case WM_SIZE: fn_ctl_sync_size(window); break;
    case WM_SHOWWINDOW: fn_ctl_sync_visible(window, wparam != 0); break;
    default: break;
  }
  // Taken before the pre-processing, which lets go of the record at
  // WM_NCDESTROY: the control's own procedure still has to see it.
  const WNDPROC previous_proc = external_previous(window);
  if (FN_CtlPreProcess(window, message, wparam, lparam)) return 0;
  return FN_EvtProcessMsg(previous_proc, window, message, wparam, lparam, fn_custom_event_of(message));
}

}  // namespace

// The views begin their automatic drags when they report an item dragged
// (FN_EvtNotify), so their button presses take the event path alone.
LRESULT CALLBACK FN_ListViewWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  fn_ctl_input_mode(window, message, wparam, kFnImeModeField);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_CHAR)
    return fn_ctl_event_path(kListViews, window, message, wparam, lparam);
  return fn_ctl_skeleton(kListViews, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_TreeViewWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS || message == WM_CHAR || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
    return fn_ctl_event_path(kTreeViews, window, message, wparam, lparam);
  return fn_ctl_skeleton(kTreeViews, window, message, wparam, lparam);
}

// The pages follow the tab's size; its layout message lays them out and
// selects its current page once it is active. A press on a tab that drags
// automatically selects the pressed tab first and then begins the drag.
LRESULT CALLBACK FN_TabControlWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: {
      fn_ctl_sync_size(window);
      const LRESULT answer = fn_ctl_event_path(kTabs, window, message, wparam, lparam);
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) FN_TabResize(rec->owner_ctx, rec);
      return answer;
    }
    case WM_LBUTTONDOWN:
      if (!FN_DragAutoCheck(window)) return fn_ctl_event_path(kTabs, window, message, wparam, lparam);
      previous(FN_PROC_TAB, window, message, wparam, lparam);
      FN_CtlPreProcess(window, message, wparam, lparam);
      return 0;
    case WM_SETFOCUS: return fn_ctl_event_path(kTabs, window, message, wparam, lparam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (const LRESULT answer = SendMessageA(GetParent(window), message, wparam, lparam)) return answer;
      return previous(FN_PROC_TAB, window, message, wparam, lparam);
    case WM_KEYDOWN:
      if (GetFocus() != window) return SendMessageA(GetParent(window), message, wparam, lparam) ? 1 : 0;
      break;
    case kTabLayout:
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) fn_tab_layout(rec->owner_ctx, rec);
      return 0;
    default: break;
  }
  return fn_ctl_skeleton(kTabs, window, message, wparam, lparam);
}

// Enter belongs to the rich-text edit only while its window has no usable
// default button; otherwise its key-down presses that button and its
// key-up and character go nowhere.
LRESULT CALLBACK FN_RichTextEditWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  fn_ctl_input_mode(window, message, wparam, kRichTextImeField);
  // The inner editor's command that it took the focus.
  if (message == WM_COMMAND && LOWORD(wparam) == kInnerEditorId && HIWORD(wparam) == kInnerEditorFocus)
    FN_ImeModeApply(window, kRichTextImeField);
  if (message == WM_KILLFOCUS) tell_modified(window, window, kRichTextModified);
  if (message == WM_CHAR && wparam == '\t' && GetKeyState(VK_CONTROL) >= 0) return 0;
  const bool enter = ((message == WM_KEYDOWN || message == WM_KEYUP) && wparam == VK_RETURN) ||
                     (message == WM_CHAR && wparam == '\r');
  if (enter) {
    if (!FN_WndHasDefaultButton(window)) return fn_ctl_event_path(kRichTexts, window, message, wparam, lparam);
    if (message != WM_KEYDOWN) return 0;
  }
  return fn_ctl_skeleton(kRichTexts, window, message, wparam, lparam);
}

// The edit of a drop-down list: its modification and keys belong to the
// combo box (Enter to the control while the list is open), Tab and Enter
// typed into it go nowhere.
LRESULT CALLBACK FN_DropDownEditWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND combo = GetParent(window);
  switch (message) {
    case WM_SETFOCUS: FN_ImeModeApply(combo, kFnImeModeField); break;
    case WM_IME_NOTIFY: FN_ImeModeOnNotify(window, kFnImeModeField, wparam); break;
    case WM_KILLFOCUS: tell_modified(window, combo, kComboEditModified); break;
    case WM_CHAR:
      if (wparam == '\t' || wparam == '\r') return 0;
      break;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) tell_modified(window, combo, kComboEditModified);
      if (wparam == VK_RETURN && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) break;
      if (wparam != VK_UP && wparam != VK_DOWN && FN_CtlPreProcess(combo, message, wparam, lparam)) return 0;
      break;
    case WM_MOUSEMOVE: SendMessageA(combo, message, wparam, lparam); break;
    default: break;
  }
  return previous(FN_PROC_COMBO_EDIT, window, message, wparam, lparam);
}

// The list of a drop-down list: its mouse belongs to the combo box.
LRESULT CALLBACK FN_DropDownListWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND combo = GetParent(window);
  if (message == WM_MOUSEMOVE) SendMessageA(combo, message, wparam, lparam);
  if (message == WM_LBUTTONDOWN) FN_CtlPreProcess(combo, message, wparam, lparam);
  return previous(FN_PROC_COMBO_LIST, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_UserExternalWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return external_user_object(window, message, wparam, lparam);
}

// A VBX user object has its background erased by the window layer unless
// the fourth word of its run-time data says the control erases its own.
LRESULT CALLBACK FN_UserVBXWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    const FN_CTLDATA* rec = FN_CtlFromWnd(window);
    const uint32_t* words = rec ? (const uint32_t*)rec->runtime_data : nullptr;
    if ((!words || !words[3]) && FN_CtlEraseBkgnd(window, (HDC)wparam)) return 1;
  }
  return external_user_object(window, message, wparam, lparam);
}

namespace {

constexpr UINT kOleGetFocus = 16, kOleLoseFocus = 17;
constexpr int32_t kActivateOnFocus = 2, kActivateOnDoubleClick = 1, kActiveDocument = 2;
constexpr uint32_t kActivatePrimary = 7;
constexpr UINT kFirstNoticeCode = 6, kLastNoticeCode = 9;

const FN_OLEDATA* ole_class_data(const FN_CTLDATA* rec) {
  return rec && rec->class_id == KV_SYSCLASS_OLECONTROL ? (const FN_OLEDATA*)rec->class_data : nullptr;
}

// An embedding control activated when its activation setting is the one given.
void activate_when(HWND window, const FN_CTLDATA* rec, int32_t activation) {
  const FN_OLEDATA* d = ole_class_data(rec);
  if (d && d->activation == activation && FN_WndRtContext(window))
    FN_OleActivateControl(FN_OleControlOfRecord(rec), kActivatePrimary);
}

// The focus taken: the parent hears it, then the object is activated (an
// embedding control that activates on focus) or UI-activated (an ActiveX
// control that lets the focus in).
void ole_focus(HWND window, const FN_CTLDATA* rec) {
  FN_CtlNotifyParent(window, kOleGetFocus);
  if (!FN_WndRtContext(window)) return;
  void* control = FN_OleControlOfRecord(rec);
  if (rec->class_id == KV_SYSCLASS_OLECONTROL) return activate_when(window, rec, kActivateOnFocus);
  int32_t may = 0;
  if (control && KVROI_ControlGetOKToSetFocus(control, &may) == 0 && may) KVROI_ControlUIActivate(control);
}

// A notice the object posted (1281): the data-change, save, rename and
// close codes reach the window's parent through the control's own site
// callbacks. The word parameter is not read: scripts can send this message
// with any value in it.
void ole_notice(const FN_CTLDATA* rec, LPARAM code) {
  void* control = FN_OleControlOfRecord(rec);
  if (!control || code < (LPARAM)kFirstNoticeCode || code > (LPARAM)kLastNoticeCode) return;
  KvOleSiteCallbacks* site = nullptr;
  KVROI_ControlGetIROIControlSite(control, &site);
  if (!site) return;
  int32_t refused = 0;
  site->lpVtbl->NotifyContainer[0](site, (uint32_t)code, &refused);
  site->lpVtbl->Release(site);
}

bool reflected(UINT message) {
  switch (message) {
    case WM_DRAWITEM: case WM_MEASUREITEM: case WM_DELETEITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM:
    case WM_COMPAREITEM: case WM_NOTIFY: case WM_COMMAND: case WM_HSCROLL: case WM_VSCROLL:
    case WM_PARENTNOTIFY: return true;
    default: return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

UINT document_close_message() {
  static const UINT registered = RegisterWindowMessageA("OCM_ActiveXDocClose");
  return registered;
}

}  // namespace

// The window of an OLE control: focus and clicks activate and deactivate its
// object, a refused in-place deactivation is tried again (0x500), the
// object's notices reach the parent (1281), and its children's messages
// are reflected to the object before they take the event path.
LRESULT CALLBACK FN_OleControlWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kOleDeactivate) return FN_OleRetryDeactivate(window, wparam, lparam);
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (message == kOleInterface) {
    ole_notice(rec, lparam);
    return 0;
  }
  void* control = FN_OleControlOfRecord(rec);
  if (message == document_close_message()) {
    const FN_OLEDATA* d = ole_class_data(rec);
    if (control && d && d->display_type == kActiveDocument) KVROI_ControlInPlaceDeactivate(control);
    return fn_ctl_event_path(kOleControls, window, message, wparam, lparam);
  }
  switch (message) {
    case WM_SETFOCUS:
      if (rec) ole_focus(window, rec);
      break;
    case WM_KILLFOCUS: {
      const auto* d = rec ? (const FN_OLEDATA*)rec->class_data : nullptr;
      if (d && d->focus_rectangle) InvalidateRect(window, nullptr, TRUE);
      FN_CtlNotifyParent(window, kOleLoseFocus);
      break;
    }
    case WM_LBUTTONDOWN:
      FN_IdleStamp(window);
      FN_OleDeactivateInPlace(FN_WndRtContext(window), GetParent(window), 0, 0);
      if (control && FN_DragAutoCheck(window)) KVROI_ControlDoDragDrop(control);
      activate_when(window, rec, kActivateOnFocus);
      return fn_ctl_event_path(kOleControls, window, message, wparam, lparam);
    case WM_LBUTTONDBLCLK:
      activate_when(window, rec, kActivateOnDoubleClick);
      return fn_ctl_event_path(kOleControls, window, message, wparam, lparam);
    case WM_SETCURSOR:
      if (FN_WndSetCursor(window, LOWORD(lparam))) return 1;
      break;
    case WM_ERASEBKGND:
      if (FN_CtlEraseBkgnd(window, (HDC)wparam)) return 1;
      break;
    default:
      if (control && reflected(message)) {
        LRESULT answer = 0;
        KVROI_ControlReflectMessage(control, window, message, wparam, lparam, &answer);
        return fn_ctl_event_path(kOleControls, window, message, wparam, lparam);
      }
      break;
  }
  return fn_ctl_skeleton(kOleControls, window, message, wparam, lparam);
}

// The frame's current menu set again goes through a menu bar of one
// "Window" popup first, so that the window list moves out of the old
// window menu and into the requested one.
LRESULT CALLBACK FN_MDIClientWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MDISETMENU: {
      if (!wparam || (HMENU)wparam != GetMenu(GetParent(window))) break;
      HMENU bar = CreateMenu();
      HMENU popup = CreatePopupMenu();
      AppendMenuA(bar, MF_POPUP, (UINT_PTR)popup, "Window");
      previous(FN_PROC_MDICLIENT, window, message, (WPARAM)bar, (LPARAM)popup);
      previous(FN_PROC_MDICLIENT, window, message, wparam, lparam);
      DestroyMenu(bar);
      return 0;
    }
    case WM_MOVE: fn_ctl_sync_pos(window); break;
    case WM_SIZE: fn_ctl_sync_size(window); break;
    case WM_MDIDESTROY: {
      HWND sheet = (HWND)wparam;
      if ((HWND)SendMessageA(window, WM_MDIGETACTIVE, 0, 0) == sheet) SendMessageA(window, WM_MDINEXT, wparam, 0);
      const FN_CTLDATA* rec = FN_CtlFromWnd(sheet);
      const FN_WNDDATA* data = rec ? (const FN_WNDDATA*)rec->runtime_data : nullptr;
      if (!IsWindowVisible(sheet) && data && !data->opened) {
        DestroyWindow(sheet);
        return 0;
      }
      break;
    }
    case WM_MDINEXT: {
      const LRESULT result = previous(FN_PROC_MDICLIENT, window, message, wparam, lparam);
      if (HWND active = (HWND)SendMessageA(window, WM_MDIGETACTIVE, 0, 0)) {
        InvalidateRect(active, nullptr, TRUE);
        UpdateWindow(active);
      }
      return result;
    }
    default: break;
  }
  if (FN_CtlPreProcess(window, message, wparam, lparam)) return 0;
  return previous(FN_PROC_MDICLIENT, window, message, wparam, lparam);
}
