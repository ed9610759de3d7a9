// The property sheet's buttons and the PSM_ messages pages send it.
#include <windows.h>

#include "controls/api/kvshr.h"
#include "controls/api/kvtabctrl.h"
#include "propsheet_local.h"

namespace kvps {

namespace {

// Button commands and PSM_ or KVPSM_ messages become notifications to the pages here, and the
// pages' answers decide whether the sheet closes, moves or stays. command maps a button id to one
// of the press_ helpers, while sheet_message carries out a message directly or, for
// PSM_PRESSBUTTON, posts the matching button command. Both return whether the id or message was
// the sheet's own, not whether a page agreed. The helpers share the PropertySheetData record: its
// current page, its result and its cancel_to_close mark.
PropertyPageData* current_page(const PropertySheetData* ps) {
  return ps->current >= 0 && ps->current < (int)ps->pages.size() ? ps->pages[ps->current] : nullptr;
}

// True means that the current page refuses to give way, so the caller must stop; only the answer 1
// counts as a refusal.
bool kill_active(PropertySheetData* ps) { return notify(ps, current_page(ps), PSN_KILLACTIVE, 0) == 1; }

void press_ok(PropertySheetData* ps) {
  // The current page is asked before any page applies, and notify_all stops at the first nonzero
  // answer, so later pages don't hear PSN_APPLY. The parameter 1 tells OK from Apply, which sends
  // 0.
  if (kill_active(ps) || notify_all(ps, PSN_APPLY, 1) != 0) return;
  // ps->result is left as it is, so a value set earlier by PSM_RESTARTWINDOWS or PSM_REBOOTSYSTEM
  // survives OK.
  close_sheet(ps);
}

// Apply: the message result 1 when every page took the changes, else 0.
LRESULT press_apply(PropertySheetData* ps) {
  LRESULT result = 0;
  if (!kill_active(ps) && notify_all(ps, PSN_APPLY, 0) == 0) {
    SetFocus(item(ps, KVPS_ID_TAB));
    result = 1;
  }
  // The sheet is a dialog, so the sender of a message reads its answer from DWL_MSGRESULT.
  SetWindowLongA(ps->window, DWL_MSGRESULT, (LONG)result);
  return result;
}

void press_cancel(PropertySheetData* ps) {
  HWND cancel = item(ps, IDCANCEL);
  // PSM_CANCELTOCLOSE disables Cancel in a wizard, but Escape posts IDCANCEL whatever the button's
  // state, so the test has to be here.
  if (cancel != nullptr && !IsWindowEnabled(cancel)) {
    MessageBeep(MB_OK);
    return;
  }
  if (notify(ps, current_page(ps), PSN_QUERYCANCEL, 0) != 0) return;
  notify_all(ps, PSN_RESET, ps->cancel_to_close ? 0 : 1);
  // Cancelling drops a restart or reboot request that a page made earlier.
  ps->result = 0;
  close_sheet(ps);
}

void press_step(PropertySheetData* ps, UINT code, int to) {
  if (notify(ps, current_page(ps), code, 0) == -1) return;
  // The range is tested after the notification, since a page may add or remove pages while
  // answering. Back on page 0 gives -1 and Next on the last of three gives 3; the page hears the
  // notification, but nothing moves.
  if (to >= 0 && to < (int)ps->pages.size()) select_page(ps, to, true);
}

void press_finish(PropertySheetData* ps) {
  if (notify(ps, current_page(ps), PSN_WIZFINISH, 0) == 0) close_sheet(ps);
}

// Pages without a window yet hold null, so a null window must match none of them. Apply stays
// enabled while at least one page is changed: with pages 0 and 2 marked, unmarking 0 leaves it on.
void mark_changed(PropertySheetData* ps, HWND window, bool changed) {
  for (PropertyPageData* page : ps->pages)
    if (page->window == window && window != nullptr) page->changed = changed ? 1 : 0;
  bool any = false;
  for (const PropertyPageData* page : ps->pages) any = any || page->changed;
  EnableWindow(item(ps, KVPS_ID_APPLY), any);
}

void set_page_flag(PropertySheetData* ps, int index, DWORD flag, bool on) {
  // page_index gives -1 for an unknown page, which must not reach the vector.
  if (index < 0) return;
  DWORD& flags = ps->pages[index]->page.dwFlags;
  flags = on ? flags | flag : flags & ~flag;
  set_tab_state(ps, index);
}

// PSM_PRESSBUTTON's codes as the sheet's button ids.
constexpr int kPressed[] = {KVPS_ID_BACK, KVPS_ID_NEXT, KVPS_ID_FINISH, IDOK, KVPS_ID_APPLY, IDCANCEL, KVPS_ID_HELP};

}  // namespace

void close_sheet(PropertySheetData* ps) {
  // The owner is enabled before the sheet is destroyed; otherwise Windows could not activate it
  // and might bring another program's window forward.
  if (!(ps->header.dwFlags & PSH_MODELESS) && ps->owner != nullptr) EnableWindow(ps->owner, TRUE);
  DestroyWindow(ps->window);
}

// A missing bit disables its button: PSWIZB_BACK | PSWIZB_NEXT enables Back and Next and disables
// Finish. Which buttons are shown doesn't change.
void set_wizard_buttons(PropertySheetData* ps, DWORD flags) {
  EnableWindow(item(ps, KVPS_ID_BACK), (flags & PSWIZB_BACK) != 0);
  EnableWindow(item(ps, KVPS_ID_NEXT), (flags & PSWIZB_NEXT) != 0);
  EnableWindow(item(ps, KVPS_ID_FINISH), (flags & PSWIZB_FINISH) != 0);
}

bool command(PropertySheetData* ps, int id) {
  switch (id) {
    case IDOK: press_ok(ps); return true;
    case IDCANCEL: press_cancel(ps); return true;
    case KVPS_ID_APPLY: press_apply(ps); return true;
    case KVPS_ID_HELP: notify(ps, current_page(ps), PSN_HELP, 0); return true;
    case KVPS_ID_BACK: press_step(ps, PSN_WIZBACK, ps->current - 1); return true;
    case KVPS_ID_NEXT: press_step(ps, PSN_WIZNEXT, ps->current + 1); return true;
    case KVPS_ID_FINISH: press_finish(ps); return true;
  }
  return false;
}

bool sheet_message(PropertySheetData* ps, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // What the message leaves alone stays the message result.
  *result = message == PSM_GETCURRENTPAGEHWND ? GetWindowLongA(ps->window, DWL_MSGRESULT) : 0;
  switch (message) {
    case PSM_SETCURSEL: *result = select_page(ps, page_index(ps, wparam, lparam), true); return true;
    case PSM_REMOVEPAGE: remove_page(ps, page_index(ps, wparam, lparam)); return true;
    case PSM_ADDPAGE:
      if (lparam != 0) add_page(ps, (PropertyPageData*)lparam);
      return true;
    case PSM_CHANGED: mark_changed(ps, (HWND)wparam, true); return true;
    case PSM_UNCHANGED: mark_changed(ps, (HWND)wparam, false); return true;
    case PSM_RESTARTWINDOWS: ps->result = ID_PSRESTARTWINDOWS; return true;
    case PSM_REBOOTSYSTEM: ps->result = ID_PSREBOOTSYSTEM; return true;
    case PSM_CANCELTOCLOSE: {
      ps->cancel_to_close = 1;
      HWND cancel = item(ps, IDCANCEL);
      // A wizard's Cancel is disabled; in an ordinary sheet it stays usable and only its text
      // changes.
      if (wizard(ps)) {
        EnableWindow(cancel, FALSE);
      } else {
        char text[kTitleBytes];
        load_text(KVSHR_Instance, KVPS_STRING_CLOSE, text, sizeof text);
        SetWindowTextA(cancel, text);
      }
      return true;
    }
    case PSM_QUERYSIBLINGS:
      // Pages are asked in order until one answers nonzero, and that answer is the result; it is 0
      // when none does.
      for (const PropertyPageData* page : ps->pages)
        if (page->window != nullptr)
          if ((*result = SendMessageA(page->window, PSM_QUERYSIBLINGS, wparam, lparam)) != 0) break;
      return true;
    case PSM_APPLY: *result = press_apply(ps); return true;
    case PSM_SETTITLEA: set_caption(ps, (LPCSTR)lparam, (wparam & PSH_PROPTITLE) != 0); return true;
    case PSM_SETWIZBUTTONS: set_wizard_buttons(ps, (DWORD)lparam); return true;
    case PSM_PRESSBUTTON:
      // wparam is unsigned, so this one test also keeps a negative code out of the table.
      if (wparam < sizeof kPressed / sizeof kPressed[0]) {
        HWND button = item(ps, kPressed[wparam]);
        // Posting lets the caller, perhaps a page inside its own handler, return before the
        // command runs and possibly destroys the sheet. Code 3, for example, posts IDOK.
        PostMessageA(ps->window, WM_COMMAND, MAKEWPARAM(kPressed[wparam], BN_CLICKED), (LPARAM)button);
      }
      return true;
    case PSM_SETCURSELID:
      for (size_t i = 0; i < ps->pages.size(); ++i) {
        const PROPSHEETPAGEA& page = ps->pages[i]->page;
        // pszTemplate shares its storage with the in-memory template pointer, so PSP_DLGINDIRECT
        // pages are skipped, and named templates have no number to compare.
        if (!(page.dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(page.pszTemplate) &&
            LOWORD((ULONG_PTR)page.pszTemplate) == LOWORD(lparam)) {
          *result = select_page(ps, (int)i, true);
          break;
        }
      }
      return true;
    case PSM_SETFINISHTEXTA: {
      HWND finish = item(ps, KVPS_ID_FINISH);
      if (lparam != 0) SetWindowTextA(finish, (LPCSTR)lparam);
      ShowWindow(finish, SW_SHOW);
      ShowWindow(item(ps, KVPS_ID_NEXT), SW_HIDE);
      return true;
    }
    case PSM_GETTABCONTROL: *result = (LRESULT)item(ps, KVPS_ID_TAB); return true;
    case PSM_ISDIALOGMESSAGE: {
      // The window test comes before keyboard, so messages for windows outside the sheet don't
      // touch its key state.
      const MSG* msg = (const MSG*)lparam;
      *result = msg != nullptr && (msg->hwnd == ps->window || IsChild(ps->window, msg->hwnd)) && keyboard(ps, msg);
      return true;
    }
    case PSM_GETCURRENTPAGEHWND:
      if (const PropertyPageData* page = current_page(ps)) *result = (LRESULT)page->window;
      return true;
    case KVPSM_ENABLEPAGE: set_page_flag(ps, page_index(ps, wparam, lparam, true), KVPSP_DISABLED, false); return true;
    case KVPSM_DISABLEPAGE: set_page_flag(ps, page_index(ps, wparam, lparam, true), KVPSP_DISABLED, true); return true;
    case KVPSM_HIDEPAGE: set_page_flag(ps, page_index(ps, wparam, lparam, true), KVPSP_HIDDEN, true); return true;
    case KVPSM_SHOWPAGE: set_page_flag(ps, page_index(ps, wparam, lparam, true), KVPSP_HIDDEN, false); return true;
    case KVPSM_GETPAGEINDEX: {
      const int index = page_index(ps, 0, lparam, true);
      *result = index > 0 ? index : 0;
      return true;
    }
  }
  return false;
}

}  // namespace kvps
