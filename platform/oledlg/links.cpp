// The links dialog over a container's links, and the update of every
// automatic link.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commdlg.h"
#include "dlgbuild.h"
#include "links_local.h"
#include "oledlg.h"
#include "ole2.h"

namespace {

// Lives on the stack of OleUIEditLinksA while the dialog runs. Row i of the list box stands for
// ids[i], so a change to ids must be followed by fill().
struct Links {
  LPOLEUIEDITLINKSA request;
  IOleUILinkContainerA* container;
  std::vector<DWORD> ids;  // in the list's order
};

// One line of the list: the source, its short type and its update option.
std::string line_of(IOleUILinkContainerA* c, DWORD link) {
  LPSTR name = nullptr, full = nullptr, type = nullptr;
  ULONG file_length = 0;
  BOOL available = FALSE, selected = FALSE;
  std::string out;
  if (SUCCEEDED(c->lpVtbl->GetLinkSource(c, link, &name, &file_length, &full, &type, &available, &selected))) {
    out = std::string(name ? name : "") + "\t" + (type ? type : "");
  }
  // The strings belong to the caller. They start as null, which CoTaskMemFree ignores, so the
  // frees are right after a failed call too.
  CoTaskMemFree(name);
  CoTaskMemFree(full);
  CoTaskMemFree(type);
  // Stays 0 when the container gives no answer, and the line then says Manual.
  DWORD option = 0;
  c->lpVtbl->GetLinkUpdateOptions(c, link, &option);
  out += option == OLEUPDATE_ALWAYS ? "\tAutomatic" : "\tManual";
  return out;
}

// Rebuilds all lines from the container, so they show what it holds now and not what a button
// asked for. The selection is kept by row number; on the first fill LB_GETCURSEL answers -1 and
// the first row is selected.
void fill(HWND hdlg, Links* l) {
  const LRESULT keep = SendDlgItemMessageA(hdlg, kLinksList, LB_GETCURSEL, 0, 0);
  SendDlgItemMessageA(hdlg, kLinksList, LB_RESETCONTENT, 0, 0);
  for (DWORD id : l->ids)
    SendDlgItemMessageA(hdlg, kLinksList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line_of(l->container, id).c_str()));
  SendDlgItemMessageA(hdlg, kLinksList, LB_SETCURSEL, keep >= 0 ? keep : 0, 0);
}

// The link of the list's selection, 0 when none.
DWORD selected(HWND hdlg, Links* l) {
  // No selection answers LB_ERR, which is negative. 0 can stand for "none" because links_of() ends
  // its walk at 0 and so puts no such id in the list.
  const LRESULT at = SendDlgItemMessageA(hdlg, kLinksList, LB_GETCURSEL, 0, 0);
  return at >= 0 && static_cast<size_t>(at) < l->ids.size() ? l->ids[static_cast<size_t>(at)] : 0;
}

// With no link selected, option stays 0 and Manual is checked.
void show_option(HWND hdlg, Links* l) {
  DWORD option = 0;
  if (DWORD link = selected(hdlg, l)) l->container->lpVtbl->GetLinkUpdateOptions(l->container, link, &option);
  CheckRadioButton(hdlg, kAutomatic, kManual, option == OLEUPDATE_ALWAYS ? kAutomatic : kManual);
}

// Change Source: the open-file dialog offers the link's file; the chosen
// file takes the file part's place before the rest of the display name
// (its item), and the container validates the new source.
void change_source(HWND hdlg, IOleUILinkContainerA* c, DWORD link) {
  LPSTR name = nullptr, full = nullptr, type = nullptr;
  ULONG file_length = 0;
  BOOL available = FALSE, selected = FALSE;
  // A container may succeed and still give no name; there is then nothing to offer, and whatever
  // strings did come are freed.
  if (FAILED(c->lpVtbl->GetLinkSource(c, link, &name, &file_length, &full, &type, &available, &selected)) || !name) {
    CoTaskMemFree(name);
    CoTaskMemFree(full);
    CoTaskMemFree(type);
    return;
  }
  // Copied before the frees below, since the name is needed until the new source is put together.
  const std::string old_name = name;
  CoTaskMemFree(name);
  CoTaskMemFree(full);
  CoTaskMemFree(type);
  // The container's length is held to the name's own. For "C:\docs\plan1.kvd!item" and 17, the
  // file part is "C:\docs\plan1.kvd" and the rest "!item".
  const size_t file_part = std::min<size_t>(file_length, old_name.size());
  char file[MAX_PATH] = "";
  // copy() writes no NUL. The buffer starts zeroed and its last byte is left alone, so the text
  // ends there at the latest.
  old_name.copy(file, std::min<size_t>(file_part, sizeof file - 1));
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hdlg;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = "Change Source";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // Cancelling the file dialog leaves the link as it was.
  if (!GetOpenFileNameA(&ofn)) return;
  std::string source = std::string(file) + old_name.substr(file_part);
  ULONG eaten = 0;
  // The length covers the file alone, so the container can tell where the item begins. The result
  // is not looked at: the caller refills the list and shows whichever source the container kept.
  c->lpVtbl->SetLinkSource(c, link, source.data(), static_cast<ULONG>(strlen(file)), &eaten, TRUE);
}

INT_PTR CALLBACK links_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  Links* l = kvcomdlg::dialog_record<Links>(hdlg, msg, lparam);
  // Windows sends a dialog some messages before WM_INITDIALOG, the one that brings the record;
  // without a record the default handling applies.
  if (!l) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      fill(hdlg, l);
      show_option(hdlg, l);
      return TRUE;
    case WM_COMMAND: {
      // Read once, before a button changes the list. It is 0 without a selection, so the cases
      // test it before they call the container.
      const DWORD link = selected(hdlg, l);
      IOleUILinkContainerA* c = l->container;
      switch (LOWORD(wparam)) {
        case IDOK: EndDialog(hdlg, OLEUI_OK); return TRUE;
        case IDCANCEL: EndDialog(hdlg, OLEUI_CANCEL); return TRUE;
        case kUpdateNow:
          if (link) c->lpVtbl->UpdateLink(c, link, TRUE, FALSE);
          fill(hdlg, l);
          return TRUE;
        case kOpenSource:
          if (link) c->lpVtbl->OpenLinkSource(c, link);
          return TRUE;
        case kChangeSource:
          if (link) change_source(hdlg, c, link);
          fill(hdlg, l);
          return TRUE;
        case kBreakLink:
          // The id goes only after the container agreed to cancel, and before fill(), or the rows
          // would no longer match ids. The find cannot miss, as selected() took the link from this
          // vector.
          if (link && SUCCEEDED(c->lpVtbl->CancelLink(c, link))) {
            l->ids.erase(std::find(l->ids.begin(), l->ids.end(), link));
            fill(hdlg, l);
          }
          return TRUE;
        case kAutomatic:
        case kManual:
          if (link)
            c->lpVtbl->SetLinkUpdateOptions(c, link, LOWORD(wparam) == kAutomatic ? OLEUPDATE_ALWAYS : OLEUPDATE_ONCALL);
          // Both the line and the radio buttons are read back from the container, so a refused
          // change shows the old option again.
          fill(hdlg, l);
          show_option(hdlg, l);
          return TRUE;
        case kLinksList:
          // Other notifications of the list, such as a double click, change nothing. A new
          // selection moves the radio buttons to that link's option.
          if (HIWORD(wparam) == LBN_SELCHANGE) show_option(hdlg, l);
          return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// Takes the ids as a copy before anything is done to them, so callers can update or cancel links
// without disturbing the walk. GetNextLink starts from 0 and ends with 0. A chain of 1, 2, 3, 2
// gives 1, 2, 3, and the walk stops at 4096 links in any case.
std::vector<DWORD> links_of(IOleUILinkContainerA* c) {
  std::vector<DWORD> out;
  // A container that names a link twice ends the walk.
  for (DWORD link = c->lpVtbl->GetNextLink(c, 0); link && out.size() < 4096; link = c->lpVtbl->GetNextLink(c, link)) {
    if (std::find(out.begin(), out.end(), link) != out.end()) break;
    out.push_back(link);
  }
  return out;
}

}  // namespace

UINT WINAPI OleUIEditLinksA(LPOLEUIEDITLINKSA links) {
  if (!links) return OLEUI_ERR_STRUCTURENULL;
  // The size is checked before other fields are read, since a structure of another size may not
  // have them.
  if (links->cbStruct != sizeof *links) return OLEUI_ERR_CBSTRUCTINCORRECT;
  if (links->hWndOwner && !IsWindow(links->hWndOwner)) return OLEUI_ERR_HWNDOWNERINVALID;
  if (!links->lpOleUILinkContainer) return OLEUI_ERR_STRUCTUREINVALID;
  Links l{links, links->lpOleUILinkContainer, links_of(links->lpOleUILinkContainer)};
  const DWORD grey = WS_DISABLED;
  kvcomdlg::DlgBuilder tpl(links->lpszCaption ? links->lpszCaption : "Links", 300, 150);
  // The list has no LBS_SORT style, so rows stay in the order of ids. LBS_USETABSTOPS sets the
  // tabs of line_of() as columns, and LBS_NOTIFY is what makes LBN_SELCHANGE arrive.
  tpl.item(kvcomdlg::kListBox, "", kLinksList, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS,
           7, 7, 220, 110);
  tpl.item(kvcomdlg::kButton, "Close", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 235, 7, 58, 14);
  tpl.item(kvcomdlg::kButton, "&Update Now", kUpdateNow,
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ((links->dwFlags & ELF_DISABLEUPDATENOW) ? grey : 0), 235, 25, 58, 14);
  tpl.item(kvcomdlg::kButton, "&Open Source", kOpenSource,
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ((links->dwFlags & ELF_DISABLEOPENSOURCE) ? grey : 0), 235, 43, 58, 14);
  tpl.item(kvcomdlg::kButton, "&Change Source...", kChangeSource,
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ((links->dwFlags & ELF_DISABLECHANGESOURCE) ? grey : 0), 235, 61, 58, 14);
  tpl.item(kvcomdlg::kButton, "&Break Link", kBreakLink,
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ((links->dwFlags & ELF_DISABLECANCELLINK) ? grey : 0), 235, 79, 58, 14);
  // WS_GROUP here and not on Manual puts the two in one group, where checking one clears the
  // other.
  tpl.item(kvcomdlg::kButton, "&Automatic", kAutomatic, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP,
           7, 125, 60, 12);
  tpl.item(kvcomdlg::kButton, "&Manual", kManual, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 75, 125, 60, 12);
  // The result is the code that links_proc gave EndDialog: OLEUI_OK or OLEUI_CANCEL.
  return static_cast<UINT>(kvcomdlg::run_dialog(tpl, links->hWndOwner, links_proc, reinterpret_cast<LPARAM>(&l)));
}

// Answers TRUE when no automatic link failed to update. After a failure the answer is FALSE even
// if the user then mended the links in the dialog.
BOOL WINAPI OleUIUpdateLinksA(LPOLEUILINKCONTAINERA container, HWND parent, LPSTR caption, int links) {
  if (!container) return FALSE;
  bool failed = false;
  int done = 0;
  for (DWORD link : links_of(container)) {
    // The limit counts automatic links alone, and 0 or less means no limit. With links automatic,
    // manual, automatic and a limit of 2, both automatic ones are updated.
    if (links > 0 && done >= links) break;
    DWORD option = 0;
    if (SUCCEEDED(container->lpVtbl->GetLinkUpdateOptions(container, link, &option)) && option == OLEUPDATE_ALWAYS) {
      ++done;
      // One failure does not stop the others, and the user is asked once, after the loop.
      if (FAILED(container->lpVtbl->UpdateLink(container, link, FALSE, FALSE))) failed = true;
    }
  }
  if (!failed) return TRUE;
  // A link that could not be updated: the links dialog is offered.
  if (MessageBoxA(parent, "One or more links could not be updated. Edit the links?", caption ? caption : "Links",
                  MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    // The flags stay zero, so all the buttons of this dialog are enabled.
    OLEUIEDITLINKSA request{};
    request.cbStruct = sizeof request;
    request.hWndOwner = parent;
    request.lpszCaption = caption;
    request.lpOleUILinkContainer = container;
    OleUIEditLinksA(&request);
  }
  return FALSE;
}
