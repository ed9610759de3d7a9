// The property sheet: running it (modal, modeless, wizard), its dialog
// procedure and its initialisation.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "kvplat_responder.h"
#include "controls/api/kvshr.h"
#include "propsheet_local.h"

namespace kvps {

// Runs a property sheet as a modeless dialog and, for a modal sheet, adds its own message loop.
// KVPropertySheet allocates the record and creates the dialog; during creation KVPSProc ties the
// record to the window as a window property, and initialise adds the pages, lays out the sheet and
// selects the start page. Later messages find the record through that property. A modal sheet's
// record outlives the window, so that its result can be read, and is freed by KVPropertySheet; a
// modeless sheet's record is freed when the window's last message arrives.
bool wizard(const PropertySheetData* ps) { return (ps->header.dwFlags & PSH_WIZARD) != 0; }

HWND item(const PropertySheetData* ps, int id) { return GetDlgItem(ps->window, id); }

namespace {

// The atom naming the window property that holds a sheet's record.
ATOM sheet_atom() {
  // Static, so the atom is added once: each GlobalAddAtomA call would raise its reference count.
  static const ATOM atom = GlobalAddAtomA("PropertySheetAtom");
  return atom;
}

}  // namespace

// Gives null for a window that has no record attached, which is how KVPSProc recognises messages
// outside the record's life.
PropertySheetData* sheet_of(HWND sheet) {
  return sheet != nullptr ? (PropertySheetData*)GetPropA(sheet, MAKEINTATOM(sheet_atom())) : nullptr;
}

LRESULT notify(const PropertySheetData* ps, const PropertyPageData* page, UINT code, LPARAM param) {
  // A page whose window is not there answers 0, the same as a page that raises no objection.
  if (page == nullptr || page->window == nullptr) return 0;
  PSHNOTIFY n = {};
  n.hdr.hwndFrom = ps->window;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = param;
  return SendMessageA(page->window, WM_NOTIFY, 0, (LPARAM)&n);
}

// Asks the pages in order and stops at the first answer other than 0, so the pages after it do not
// get the notification.
LRESULT notify_all(const PropertySheetData* ps, UINT code, LPARAM param) {
  for (const PropertyPageData* page : ps->pages)
    if (page->window != nullptr)
      if (LRESULT answer = notify(ps, page, code, param)) return answer;
  return 0;
}

// Leaves an empty string when the resource cannot be loaded; out must have room for at least the
// terminator.
void load_text(HINSTANCE instance, UINT id, char* out, int size) {
  out[0] = '\0';
  if (LoadStringA(instance, id, out, size) <= 0) out[0] = '\0';
}

// A caption given as text or string resource id, with the title suffix of
// PSH_PROPTITLE, within kTitleBytes.
void set_caption(PropertySheetData* ps, LPCSTR caption, bool prop_title) {
  char text[kTitleBytes] = "";
  // Null is tested as well because IS_INTRESOURCE is also true for a null pointer.
  if (caption != nullptr && IS_INTRESOURCE(caption))
    load_text(ps->header.hInstance, LOWORD((ULONG_PTR)caption), text, sizeof text);
  else if (caption != nullptr)
    lstrcpynA(text, caption, sizeof text);
  if (prop_title) {
    char suffix[kTitleBytes];
    load_text(KVSHR_Instance, KVPS_STRING_PROPTITLE, suffix, sizeof suffix);
    const size_t used = strlen(text);
    // The limit counts the terminator, so a caption that already fills the buffer leaves room for
    // 1 byte and the suffix is cut to nothing.
    lstrcpynA(text + used, suffix, (int)(sizeof text - used));
  }
  SetWindowTextA(ps->window, text);
}

namespace {

RECT rect_in_sheet(HWND sheet, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // Two points, because both corners of the rectangle are converted from screen to sheet
  // coordinates.
  MapWindowPoints(nullptr, sheet, (POINT*)&r, 2);
  return r;
}

// Moves a control relative to where it is now and widens it by grow. A null control is accepted,
// so callers can go through a fixed list of ids even when some buttons have been dropped.
void move_by(HWND sheet, HWND control, int dx, int dy, int grow = 0) {
  if (control == nullptr) return;
  const RECT r = rect_in_sheet(sheet, control);
  SetWindowPos(control, nullptr, r.left + dx, r.top + dy, r.right - r.left + grow, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Destroys a button and moves the ones to its left right by the distance
// between it and its left neighbour.
void drop_button(PropertySheetData* ps, int id, std::initializer_list<int> left_of_it) {
  // The list runs from right to left and must begin with the nearest neighbour. With Help at 300
  // and Apply at 220 the shift is 80, so Apply lands at 300 and a Cancel at 140 lands at 220. The
  // positions are read before the button is destroyed.
  HWND gone = item(ps, id);
  if (gone == nullptr) return;
  const RECT at = rect_in_sheet(ps->window, gone);
  HWND neighbour = item(ps, *left_of_it.begin());
  const int shift = neighbour != nullptr ? at.left - rect_in_sheet(ps->window, neighbour).left : 0;
  DestroyWindow(gone);
  for (int left : left_of_it) move_by(ps->window, item(ps, left), shift, 0);
}

// Help goes first. Apply is then measured at the place it was moved to, so both gaps close when
// both buttons go.
void place_buttons(PropertySheetData* ps) {
  if (!ps->help) {
    if (wizard(ps))
      drop_button(ps, KVPS_ID_HELP, {IDCANCEL, KVPS_ID_FINISH, KVPS_ID_NEXT, KVPS_ID_BACK});
    else
      drop_button(ps, KVPS_ID_HELP, {KVPS_ID_APPLY, IDCANCEL, IDOK});
  }
  if (!wizard(ps) && (ps->header.dwFlags & PSH_NOAPPLYNOW)) drop_button(ps, KVPS_ID_APPLY, {IDCANCEL, IDOK});
}

// The page area in pixels: the largest page template, at least 212 (276 in
// a wizard) dialog units wide.
SIZE page_area(const PropertySheetData* ps) {
  // Starts at the least width and grows in dialog units; only the final rectangle is converted to
  // pixels. With no pages the height stays 0.
  RECT r = {0, 0, wizard(ps) ? 276 : 212, 0};
  for (const PropertyPageData* page : ps->pages) {
    r.right = std::max<LONG>(r.right, page->width);
    r.bottom = std::max<LONG>(r.bottom, page->height);
  }
  MapDialogRect(ps->window, &r);
  return SIZE{r.right, r.bottom};
}

// Sizes the tab control to the page area and takes the display rectangle;
// the sheet and its buttons follow the change of the tab control's size.
void lay_out(PropertySheetData* ps) {
  HWND tab = item(ps, KVPS_ID_TAB);
  if (tab == nullptr) return;
  // Must be read before the resizing below, as the sheet and its buttons move by the difference.
  const RECT before = rect_in_sheet(ps->window, tab);
  const SIZE area = page_area(ps);
  if (wizard(ps)) {
    // In a wizard the tab control serves only as a measure for the page area: it takes exactly
    // that size, lends its rectangle to display and is hidden.
    SetWindowPos(tab, nullptr, 0, 0, area.cx, area.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ps->display = rect_in_sheet(ps->window, tab);
    ShowWindow(tab, SW_HIDE);
  } else {
    // Twice: the rows, and so the band, depend on the width.
    for (int pass = 0; pass < 2; ++pass) {
      RECT want = {0, 0, area.cx, area.cy};
      // TRUE turns a wanted display area into the window size that surrounds it; the FALSE call
      // below goes the other way, from the window to the area left for the pages.
      SendMessageA(tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&want);
      SetWindowPos(tab, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ps->display = rect_in_sheet(ps->window, tab);
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&ps->display);
    // With more than one row, the style is cleared so that the rows are stretched to the full
    // width.
    if (SendMessageA(tab, TCM_GETROWCOUNT, 0, 0) > 1)
      SetWindowLongA(tab, GWL_STYLE, GetWindowLongA(tab, GWL_STYLE) & ~TCS_RAGGEDRIGHT);
  }
  const RECT after = rect_in_sheet(ps->window, tab);
  // If the tab control grows from 300 to 350 pixels, dx is 50: the frame becomes 50 wider, the
  // buttons move 50 to the right and the line widens by 50.
  const int dx = (after.right - after.left) - (before.right - before.left);
  const int dy = (after.bottom - after.top) - (before.bottom - before.top);
  RECT frame;
  GetWindowRect(ps->window, &frame);
  const int width = frame.right - frame.left + dx, height = frame.bottom - frame.top + dy;
  RECT work;
  // Falls back to the whole screen when the work area cannot be had.
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Centres the sheet: in a work area from 0 to 1000, a sheet 400 wide starts at 300.
  SetWindowPos(ps->window, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  for (int id : {IDOK, IDCANCEL, KVPS_ID_APPLY, KVPS_ID_HELP, KVPS_ID_BACK, KVPS_ID_NEXT, KVPS_ID_FINISH})
    move_by(ps->window, item(ps, id), dx, dy);
  move_by(ps->window, item(ps, KVPS_ID_LINE), 0, dy, dx);
}

void set_icon(PropertySheetData* ps) {
  if (!KVSHR_NewShell) return;
  HICON icon = nullptr;
  if (ps->header.dwFlags & PSH_USEHICON)
    icon = ps->header.hIcon;
  else if (ps->header.dwFlags & PSH_USEICONID)
    icon = LoadIconA(ps->header.hInstance, ps->header.pszIcon);
  if (icon != nullptr) SendMessageA(ps->window, WM_SETICON, ICON_BIG, (LPARAM)icon);
}

// The start page: by index, or with PSH_USEPSTARTPAGE the page whose title
// equals the text without regard to case (page 0 when none does).
int start_page(const PropertySheetData* ps) {
  // The number is passed on unchecked; initialise replaces one out of range with page 0.
  if (!(ps->header.dwFlags & PSH_USEPSTARTPAGE)) return (int)ps->header.nStartPage;
  const char* want = ps->header.pStartPage;
  if (want == nullptr || IS_INTRESOURCE(want)) return 0;
  for (size_t i = 0; i < ps->pages.size(); ++i)
    if (lstrcmpiA(ps->pages[i]->page.pszTitle, want) == 0) return (int)i;
  return 0;
}

void initialise(PropertySheetData* ps) {
  // OK (Next in a wizard) is the sheet's default button and the first
  // default push button, which the focus given to the start page may move.
  ps->def_button = item(ps, wizard(ps) ? KVPS_ID_NEXT : IDOK);
  ps->def_push = ps->def_button;
  set_icon(ps);
  set_caption(ps, ps->header.pszCaption, (ps->header.dwFlags & PSH_PROPTITLE) != 0);
  // Only a first value: a page added below may also ask for the Help button. So the pages must be
  // in place before place_buttons, and before lay_out, which needs their sizes and tabs.
  ps->help = (ps->header.dwFlags & PSH_HASHELP) != 0;
  for (UINT i = 0; i < ps->header.nPages; ++i) {
    PropertyPageData* page = (ps->header.dwFlags & PSH_PROPSHEETPAGE)
                                 ? KVCreatePropertySheetPage(&ps->header.ppsp[i])
                                 : ps->header.phpage != nullptr ? ps->header.phpage[i] : nullptr;
    if (page == nullptr) continue;
    if (page->page.dwFlags & PSP_HASHELP) ps->help = 1;
    // A page that add_page refuses is destroyed only if it was created in this loop; one passed in
    // through phpage is left alone.
    if (!add_page(ps, page) && (ps->header.dwFlags & PSH_PROPSHEETPAGE)) KVDestroyPropertySheetPage(page);
  }
  place_buttons(ps);
  lay_out(ps);
  // Called once pages and layout are ready, but before a page is selected.
  if ((ps->header.dwFlags & PSH_USECALLBACK) && ps->header.pfnCallback != nullptr)
    ps->header.pfnCallback(ps->window, PSCB_INITIALIZED, 0);
  if (!ps->pages.empty()) {
    const int start = start_page(ps);
    select_page(ps, start >= 0 && start < (int)ps->pages.size() ? start : 0, false);
  }
}

LRESULT reply(HWND sheet, LRESULT result) {
  // A dialog procedure's own return value only says that the message was handled. The answer the
  // sender receives is the one stored here.
  SetWindowLongA(sheet, DWL_MSGRESULT, (LONG)result);
  return TRUE;
}

// The default push button for DM_GETDEFID (what a headless loop presses):
// the current one when it is the sheet's own, else the sheet's default button.
LRESULT default_id(const PropertySheetData* ps) {
  // The focus can move def_push to a button inside a page, whose parent is not the sheet; the
  // sheet's own default then counts. Without a button the answer is 0, meaning no default id.
  HWND button = ps->def_push != nullptr && GetParent(ps->def_push) == ps->window ? ps->def_push : ps->def_button;
  return button != nullptr ? MAKELONG(GetDlgCtrlID(button), DC_HASDEFID) : 0;
}

void free_sheet(PropertySheetData* ps) {
  // The brush is handed out for painting while the window lives, so this belongs after the
  // window's end.
  if (ps->face != nullptr) DeleteObject(ps->face);
  delete ps;
}

// The sheet's own message loop, while the sheet window exists. A sheet that
// the responder ended (hidden by EndDialog) ends the loop as well.
void run_modal(PropertySheetData* ps) {
  HWND sheet = ps->window;
  kvplat_modal_loop_begin(sheet);
  if (ps->owner != nullptr) EnableWindow(ps->owner, FALSE);
  bool quit = false;
  WPARAM code = 0;
  while (IsWindow(sheet)) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // An empty queue and a hidden sheet mean the dialog was ended without being destroyed;
      // waiting here could then block for good.
      if (!IsWindowVisible(sheet)) break;
      // The owner gets the idle message that a system dialog would send before it waits.
      if (ps->owner != nullptr) SendMessageA(ps->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)sheet);
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // The quit message is kept until the sheet is cleaned up and then posted again, so that the
      // outer loop sees it with the same exit code.
      quit = true;
      code = m.wParam;
      break;
    }
    // The sheet's keyboard handling comes first; a message it takes is not dispatched as well.
    if (!keyboard(ps, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  kvplat_modal_loop_end(sheet);
  if (IsWindow(sheet)) {
    // Enabled before the sheet is destroyed, because a disabled owner could not take the
    // activation, and it would pass to some other window.
    if (ps->owner != nullptr) EnableWindow(ps->owner, TRUE);
    DestroyWindow(sheet);
  }
  if (quit) PostQuitMessage((int)code);
}

}  // namespace

}  // namespace kvps

using namespace kvps;

INT_PTR CALLBACK KVPSProc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    PropertySheetData* ps = (PropertySheetData*)lparam;
    if (ps == nullptr || sheet_of(sheet) != nullptr) return FALSE;  // a dialog not made by KVPropertySheet
    ps->window = sheet;
    // From here on sheet_of finds the record, which messages sent during initialise depend on.
    SetPropA(sheet, MAKEINTATOM(sheet_atom()), ps);
    initialise(ps);
    // FALSE keeps the dialog manager from moving the focus away from where initialise put it.
    return FALSE;
  }
  PropertySheetData* ps = sheet_of(sheet);
  // Some messages arrive before WM_INITDIALOG has attached the record; they are left to the
  // default handling.
  if (ps == nullptr) return 0;
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      // A high word of 0 is a button click; other control notifications pass by.
      if (HIWORD(wparam) == 0 && command(ps, LOWORD(wparam))) return TRUE;
      return FALSE;
    case WM_CLOSE: command(ps, IDCANCEL); return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
      SetBkColor((HDC)wparam, GetSysColor(COLOR_BTNFACE));
      return (INT_PTR)ps->face;
    case WM_NOTIFY: {
      const NMHDR* head = (const NMHDR*)lparam;
      if (head == nullptr || head->hwndFrom != item(ps, KVPS_ID_TAB)) return FALSE;
      if (head->code == TCN_SELCHANGING)
        return reply(sheet, ps->current >= 0 && notify(ps, ps->pages[ps->current], PSN_KILLACTIVE, 0) == 1);
      if (head->code == TCN_SELCHANGE)
        select_page(ps, (int)SendMessageA(head->hwndFrom, TCM_GETCURSEL, 0, 0), false);
      return FALSE;
    }
    case DM_GETDEFID: return reply(sheet, default_id(ps));
    case WM_DESTROY: {
      ShowWindow(sheet, SW_HIDE);
      // The child windows still exist during WM_DESTROY, so the tab control can let go of the
      // image list before the list is destroyed.
      SendMessageA(item(ps, KVPS_ID_TAB), TCM_SETIMAGELIST, 0, 0);
      destroy_pages(ps);
      if (ps->images != nullptr) KVImageList_Destroy(ps->images);
      ps->images = nullptr;
      return FALSE;
    }
    case WM_NCDESTROY:
      // The window's last message. The modeless record goes here because nobody waits for its
      // result; a modal one is still read in KVPropertySheet.
      RemovePropA(sheet, MAKEINTATOM(sheet_atom()));
      if (ps->header.dwFlags & PSH_MODELESS) free_sheet(ps);
      return FALSE;
  }
  if (sheet_message(ps, message, wparam, lparam, &result)) return reply(sheet, result);
  return FALSE;
}

INT_PTR KVAPI KVPropertySheet(LPCPROPSHEETHEADERA header) {
  if (header == nullptr || header->dwSize != sizeof(PROPSHEETHEADERA)) return -1;
  PropertySheetData* ps = new PropertySheetData{};
  // Copies the structure but not the strings and page arrays it points to. They are read while the
  // dialog is created, inside the call below.
  ps->header = *header;
  ps->current = -1;
  ps->result = 1;
  ps->face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  // Called with a null window, as the sheet does not exist yet.
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback != nullptr)
    header->pfnCallback(nullptr, PSCB_PRECREATE, 0);
  const int resource = (header->dwFlags & PSH_WIZARD) ? KVPS_DIALOG_WIZARD : KVPS_DIALOG_SHEET;
  // WM_INITDIALOG is handled inside this call, so the pages are built when it returns; ps->owner
  // is set only afterwards.
  HWND sheet = CreateDialogParamA(KVSHR_Instance, MAKEINTRESOURCEA(resource), header->hwndParent, KVPSProc, (LPARAM)ps);
  if (sheet == nullptr) {
    free_sheet(ps);
    return -1;
  }
  // Climbs from a child window to the first window that is not a child, so that run_modal disables
  // the whole owner and not just one control in it.
  HWND owner = header->hwndParent;
  while (owner != nullptr && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  ps->owner = owner;
  ShowWindow(sheet, SW_SHOW);
  if (header->dwFlags & PSH_MODELESS) return (INT_PTR)sheet;
  run_modal(ps);
  // Read before the record is freed. A modal sheet returns this number, a modeless one its window
  // handle, and a failure -1.
  const int result = ps->result;
  free_sheet(ps);
  return result;
}

int KVPropertySheet_Register(void) { return 1; }
int KVPropertySheet_Unregister(void) { return 1; }
