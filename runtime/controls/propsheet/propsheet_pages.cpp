// The property sheet's pages: page handles, the page windows made on first
// selection, adding, selecting and removing pages.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kvplat_templates.h"
#include "controls/api/kvshr.h"
#include "controls/api/kvtabctrl.h"
#include "propsheet_local.h"

namespace {

// How far a template in memory, handed over without its size, is read.
constexpr DWORD kUnsizedTemplate = 0x10000;

char* copy_text(LPCSTR text) { return text != nullptr ? strdup(text) : nullptr; }
// A resource id is an integer carried in the pointer, so it is passed on as it is and not read as
// text. free_name makes the same test, so it frees only what was duplicated here.
char* copy_name(LPCSTR name) { return name != nullptr && !IS_INTRESOURCE(name) ? strdup(name) : (char*)name; }
void free_name(LPCSTR name) {
  if (name != nullptr && !IS_INTRESOURCE(name)) free((void*)name);
}

// The template of a page: in memory, or the dialog resource of its instance.
const void* page_template(const PROPSHEETPAGEA& page, DWORD* size) {
  // With PSP_DLGINDIRECT the caller's pointer is used directly and its length is unknown, so the
  // size given is only a reading limit.
  if (page.dwFlags & PSP_DLGINDIRECT) {
    *size = kUnsizedTemplate;
    return page.pResource;
  }
  HRSRC res = FindResourceA(page.hInstance, page.pszTemplate, RT_DIALOG);
  HGLOBAL data = res != nullptr ? LoadResource(page.hInstance, res) : nullptr;
  *size = data != nullptr ? SizeofResource(page.hInstance, res) : 0;
  return data != nullptr ? LockResource(data) : nullptr;
}

// The template's size and caption (each layout read as its own).
void read_template(PropertyPageData* p, std::string* caption) {
  DWORD size = 0;
  const void* data = page_template(p->page, &size);
  KVDLG_TEMPLATE* tpl = data != nullptr ? kvplat_dlgtemplate_read(data, size) : nullptr;
  // Without a readable template the page keeps zero width and height, and the caption stays empty.
  if (tpl == nullptr) return;
  p->width = tpl->cx;
  p->height = tpl->cy;
  *caption = tpl->title;
  kvplat_dlgtemplate_free(tpl);
}

// The title: the string resource or text of PSP_USETITLE, else the template's caption.
char* page_title(PropertyPageData* p, const std::string& caption) {
  // Each path returns a heap copy, even of an empty caption, so KVDestroyPropertySheetPage can
  // free the title without asking where it came from.
  if (!(p->page.dwFlags & PSP_USETITLE) || p->page.pszTitle == nullptr) return copy_text(caption.c_str());
  if (!IS_INTRESOURCE(p->page.pszTitle)) return copy_text(p->page.pszTitle);
  char text[kvps::kTitleBytes];
  kvps::load_text(p->page.hInstance, LOWORD((ULONG_PTR)p->page.pszTitle), text, sizeof text);
  return copy_text(text);
}

// The page KVPSPProc is making a window of. A page's initialisation may run
// another sheet, whose pages take this over in turn: each creation saves it
// and puts it back.
thread_local PropertyPageData* g_handover = nullptr;

// Makes the new dialog a child of the sheet where pages are shown.
void adopt(HWND window, PropertyPageData* p) {
  // Set before anything else here: KVPSPProc answers FALSE once the page has a window, so a page
  // is adopted only once.
  p->window = window;
  SetWindowLongA(window, DWL_DLGPROC, (LONG)(LONG_PTR)p->page.pfnDlgProc);
  const DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  // Of the high word only the two clipping bits survive, so WS_POPUP, the caption and WS_VISIBLE
  // go. For example 0x80C800C0 (popup, caption, system menu, DS_MODALFRAME, DS_SETFONT) becomes
  // 0x40000040 before DS_3DLOOK is added.
  DWORD child = (style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) | (LOWORD(style) & ~(DWORD)DS_MODALFRAME) | WS_CHILD;
  if (KVSHR_NewShell) child |= DS_3DLOOK;
  SetWindowLongA(window, GWL_STYLE, (LONG)child);
  SetWindowLongA(window, GWL_EXSTYLE,
                 GetWindowLongA(window, GWL_EXSTYLE) & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  // SetParent does not change WS_CHILD or WS_POPUP itself, so the style has to be rewritten before
  // this call.
  SetParent(window, p->sheet);
  // Above the tab control, whose body it covers.
  SetWindowPos(window, HWND_TOP, p->display.left, p->display.top, p->display.right - p->display.left,
               p->display.bottom - p->display.top, SWP_NOACTIVATE | SWP_NOREDRAW);
}

void make_window(PropertySheetData* ps, PropertyPageData* p) {
  HWND tab = kvps::item(ps, KVPS_ID_TAB);
  // Creating a dialog can move the focus to its first control. Noting this beforehand lets the end
  // of the function give it back to a user who is moving along the tabs.
  const bool tab_focused = tab != nullptr && GetFocus() == tab;
  // adopt places the window by this rectangle while the dialog is still being created, so it must
  // be set before the creation call.
  p->display = ps->display;
  PropertyPageData* saved = g_handover;
  g_handover = p;
  // Made under the sheet: a page template is usually a child dialog, and a
  // child window cannot be made without its parent.
  HWND window = (p->page.dwFlags & PSP_DLGINDIRECT)
                    ? CreateDialogIndirectParamA(p->page.hInstance, (LPCDLGTEMPLATEA)p->page.pResource, ps->window,
                                                 KVPSPProc, (LPARAM)&p->page)
                    : CreateDialogParamA(p->page.hInstance, p->page.pszTemplate, ps->window, KVPSPProc,
                                         (LPARAM)&p->page);
  g_handover = saved;
  if (window == nullptr) return;
  // adopt has usually stored this already. A page without a pfnDlgProc is never adopted, and gets
  // its window recorded here.
  p->window = window;
  SendMessageA(window, WM_USER + 1, 0, 0);
  if ((p->page.dwFlags & PSP_USECALLBACK) && p->page.pfnCallback != nullptr)
    p->page.pfnCallback(window, PSPCB_CREATE, &p->page);
  if (tab_focused) SetFocus(tab);
}

// The top-level child of the page that holds the focus, or null.
HWND focus_in(HWND page) {
  HWND f = GetFocus();
  // IsChild is false for the page itself, so focus on the bare page window gives null. It also
  // guarantees that the climb below ends at the page: with the focus in a combo box's edit field,
  // the combo box is returned.
  if (page == nullptr || f == nullptr || !IsChild(page, f)) return nullptr;
  while (GetParent(f) != page) f = GetParent(f);
  return f;
}

void set_wizard_page(PropertySheetData* ps, int index) {
  // With three pages, index 0 gets Next alone, index 1 Back and Next, index 2 Back and Finish. A
  // single page is both first and last and gets Finish alone.
  const bool last = index == (int)ps->pages.size() - 1;
  SetWindowTextA(ps->window, ps->pages[index]->page.pszTitle);
  ShowWindow(kvps::item(ps, KVPS_ID_NEXT), last ? SW_HIDE : SW_SHOW);
  ShowWindow(kvps::item(ps, KVPS_ID_FINISH), last ? SW_SHOW : SW_HIDE);
  kvps::set_wizard_buttons(ps, (index > 0 ? PSWIZB_BACK : 0) | (last ? PSWIZB_FINISH : PSWIZB_NEXT));
}

}  // namespace

namespace kvps {

void set_tab_state(PropertySheetData* ps, int index) {
  const DWORD flags = ps->pages[index]->page.dwFlags;
  KVTCITEM it = {};
  // The mask names only these two states, so the tab's text and image stay as they are.
  it.item.mask = KVTCIF_DISABLED | KVTCIF_VISIBLE;
  it.disabled = (flags & KVPSP_DISABLED) ? 1 : 0;
  it.visible = (flags & KVPSP_HIDDEN) ? 0 : 1;
  SendMessageA(item(ps, KVPS_ID_TAB), TCM_SETITEMA, index, (LPARAM)&it);
}

bool add_page(PropertySheetData* ps, PropertyPageData* page) {
  // Refused before anything is changed: the page has not joined the sheet, and destroy_pages will
  // not release it.
  if (ps->pages.size() >= kMaxPages) return false;
  page->sheet = ps->window;
  page->image = -1;
  HICON icon = nullptr;
  if (page->page.dwFlags & PSP_USEHICON)
    icon = page->page.hIcon;
  else if (page->page.dwFlags & PSP_USEICONID)
    icon = LoadIconA(page->page.hInstance, page->page.pszIcon);
  HWND tab = item(ps, KVPS_ID_TAB);
  if (icon != nullptr) {
    // The image list is made for the first page that has an icon; a sheet without icons never gets
    // one.
    if (ps->images == nullptr) {
      const int side = KVSHR_NewShell ? GetSystemMetrics(SM_CXSMICON) : 16;
      ps->images = KVImageList_Create(side, KVSHR_NewShell ? GetSystemMetrics(SM_CYSMICON) : 16, KVILC_MASK,
                                      (int)ps->header.nPages, 1);
      SendMessageA(tab, TCM_SETIMAGELIST, 0, (LPARAM)ps->images);
    }
    page->image = KVImageList_ReplaceIcon(ps->images, -1, icon);
    if (page->page.dwFlags & PSP_USEICONID) DestroyIcon(icon);
  }
  // The page goes to the end of the list and its tab to the same index. The other functions use
  // one index for both, so the two orders must stay equal.
  ps->pages.push_back(page);
  const int index = (int)ps->pages.size() - 1;
  KVTCITEM it = {};
  it.item.mask = TCIF_TEXT | (page->image >= 0 ? TCIF_IMAGE : 0) | KVTCIF_DISABLED | KVTCIF_VISIBLE;
  it.item.pszText = (LPSTR)page->page.pszTitle;
  it.item.iImage = page->image;
  it.disabled = (page->page.dwFlags & KVPSP_DISABLED) ? 1 : 0;
  it.visible = (page->page.dwFlags & KVPSP_HIDDEN) ? 0 : 1;
  SendMessageA(tab, TCM_INSERTITEMA, index, (LPARAM)&it);
  return true;
}

int page_index(const PropertySheetData* ps, WPARAM index, LPARAM handle, bool windows) {
  // A nonzero handle decides alone, and the index is ignored even if the handle is unknown. The
  // index is unsigned, so a negative number passed in becomes huge and yields -1.
  if (handle != 0) {
    for (size_t i = 0; i < ps->pages.size(); ++i)
      if ((LPARAM)ps->pages[i] == handle || (windows && (LPARAM)ps->pages[i]->window == handle)) return (int)i;
    return -1;
  }
  return index < ps->pages.size() ? (int)index : -1;
}

// Returns 1 only when the current page refuses to be left; an index out of range or already
// current also gives 0. Without ask the current page has no say.
int select_page(PropertySheetData* ps, int index, bool ask) {
  if (index < 0 || index >= (int)ps->pages.size() || index == ps->current) return 0;
  if (ask && ps->current >= 0 && notify(ps, ps->pages[ps->current], PSN_KILLACTIVE, 0) == 1) return 1;
  const int previous = ps->current;
  PropertyPageData* page = ps->pages[index];
  // Set before the window is made and PSN_SETACTIVE is sent, so a page asking for the current page
  // from either finds itself.
  ps->current = index;
  const bool shown_before = page->window != nullptr;
  if (!shown_before) make_window(ps, page);
  // Comes before PSN_SETACTIVE, so the buttons a page sets in answer to it are not overwritten by
  // these defaults.
  if (wizard(ps)) set_wizard_page(ps, index);
  notify(ps, page, PSN_SETACTIVE, 0);
  if (ps->help) EnableWindow(item(ps, KVPS_ID_HELP), (page->page.dwFlags & PSP_HASHELP) != 0);
  HWND tab = item(ps, KVPS_ID_TAB);
  SendMessageA(tab, TCM_SETCURSEL, index, 0);
  if (page->window != nullptr) ShowWindow(page->window, SW_SHOW);
  // The page's own code has run since previous was noted and may have removed pages, so the index
  // is checked again.
  if (previous >= 0 && previous < (int)ps->pages.size() && ps->pages[previous]->window != nullptr)
    ShowWindow(ps->pages[previous]->window, SW_HIDE);
  HWND f = GetFocus();
  // The focus stays where it is on the tab control or already inside the page; otherwise it would
  // remain on a control of the page just hidden.
  if (page->window != nullptr && f != tab && !(f != nullptr && IsChild(page->window, f))) {
    HWND first = GetNextDlgTabItem(page->window, nullptr, FALSE);
    SetFocus(first != nullptr ? first : page->window);
  }
  if (HWND control = focus_in(page->window)) {
    ps->focus = control;
    ps->focus_in_page = 1;
    follow_focus(ps, control);
    // Only a page that is returned to has its text selected here, and only if the focused control
    // reports DLGC_HASSETSEL; 0 and -1 select all of it.
    if (shown_before && (SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
      SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  }
  return 0;
}

void remove_page(PropertySheetData* ps, int index) {
  if (index < 0 || index >= (int)ps->pages.size()) return;
  SendMessageA(item(ps, KVPS_ID_TAB), TCM_DELETEITEM, index, 0);
  PropertyPageData* page = ps->pages[index];
  ps->pages.erase(ps->pages.begin() + index);
  if (ps->pages.empty()) {
    ps->current = -1;
  } else if (ps->current > index) {
    // The current page moved down one place: with page 2 current, removing page 0 leaves the same
    // page current at index 1.
    --ps->current;
  } else if (ps->current == index) {
    // With -1, select_page does not take index 0 for the page already current, and does not try to
    // hide the page that has left the list.
    ps->current = -1;
    select_page(ps, 0, false);
  }
  // Destroyed last, after another page has been shown and offered the focus.
  KVDestroyPropertySheetPage(page);
}

void destroy_pages(PropertySheetData* ps) {
  while (!ps->pages.empty()) {
    PropertyPageData* page = ps->pages.back();
    // Taken off the list before it is destroyed, so the release callback never runs with a dying
    // page still listed. Pages go from last to first.
    ps->pages.pop_back();
    KVDestroyPropertySheetPage(page);
  }
  ps->current = -1;
}

}  // namespace kvps

INT_PTR CALLBACK KVPSPProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  PropertyPageData* p = g_handover;
  if (p == nullptr || p->window != nullptr || p->page.pfnDlgProc == nullptr) return FALSE;
  adopt(window, p);
  // The message that brought the adoption is passed on by hand, since the new dialog procedure
  // only receives the later ones.
  return p->page.pfnDlgProc(window, message, wparam, lparam);
}

HPROPSHEETPAGE KVAPI KVCreatePropertySheetPage(LPCPROPSHEETPAGEA record) {
  if (record == nullptr || record->dwSize != sizeof(PROPSHEETPAGEA)) return nullptr;
  PropertyPageData* p = new PropertyPageData{};
  // The record is copied and its names and title are duplicated below, but a template in memory is
  // not: it must outlive the page.
  p->page = *record;
  p->image = -1;
  // pszTemplate and pResource share storage, so with PSP_DLGINDIRECT this is a pointer to binary
  // data and must not be duplicated as a string.
  p->page.pszTemplate = (p->page.dwFlags & PSP_DLGINDIRECT) ? p->page.pszTemplate : copy_name(record->pszTemplate);
  if (p->page.dwFlags & PSP_USEICONID) p->page.pszIcon = copy_name(record->pszIcon);
  std::string caption;
  read_template(p, &caption);
  p->page.pszTitle = page_title(p, caption);
  if ((p->page.dwFlags & PSP_USEREFPARENT) && p->page.pcRefParent != nullptr) ++*p->page.pcRefParent;
  return p;
}

BOOL KVAPI KVDestroyPropertySheetPage(HPROPSHEETPAGE p) {
  if (p == nullptr) return 1;
  // The release callback comes first, while the strings and any window still exist. For a page
  // that was never selected the window is null.
  if ((p->page.dwFlags & PSP_USECALLBACK) && p->page.pfnCallback != nullptr)
    p->page.pfnCallback(p->window, PSPCB_RELEASE, &p->page);
  if ((p->page.dwFlags & PSP_USEREFPARENT) && p->page.pcRefParent != nullptr) --*p->page.pcRefParent;
  // The window may already have gone with its parent sheet, hence the IsWindow test.
  if (p->window != nullptr && IsWindow(p->window)) DestroyWindow(p->window);
  if (!(p->page.dwFlags & PSP_DLGINDIRECT)) free_name(p->page.pszTemplate);
  if (p->page.dwFlags & PSP_USEICONID) free_name(p->page.pszIcon);
  free((void*)p->page.pszTitle);
  delete p;
  return 1;
}
