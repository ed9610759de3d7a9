// The pointer page and the drag-and-drop (or icon) page: a name edited in
// a field or chosen from the built-in names (those ending in "!") or by the
// file chooser, with a preview of the pointer or icon it names.
#include <cstring>

#include "dtpage_help.h"
#include "dtpage_local.h"
#include "kvdtpages.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "controls/api/ospicture.h"
#include "shwinui.h"

// Lets the user pick a pointer or an icon by name on two dialog pages, both run by one page
// procedure that is told which page it serves by a constant NamePage. No state is allocated: the
// caller's record itself hangs on the window, is read when the page opens and written when it is
// applied. In between, the edit field holds the name, and the preview is painted on the page from
// that field. The record belongs to the caller and must outlive the page.
static_assert(offsetof(PointerSheetData, help_id) == 260 && offsetof(PointerSheetData, library) == 268 &&
                  offsetof(PointerSheetData, help_owner) == 272 && offsetof(PointerSheetData, apply) == 280,
              "the pointer page's record");
static_assert(offsetof(DragDropSheetData, name) == 4 && offsetof(DragDropSheetData, help_id) == 264 &&
                  offsetof(DragDropSheetData, flags) == 268 && offsetof(DragDropSheetData, library) == 272 &&
                  offsetof(DragDropSheetData, help_owner) == 276 && offsetof(DragDropSheetData, apply) == 284,
              "the drag-and-drop page's record");

namespace kvdt {
namespace {

// In the drag-and-drop record the name starts at 4 and help_id lies at 264, which leaves 260 bytes
// for the name and its terminator.
constexpr int kNameSize = 260;

struct Builtin {
  const char* name;
  LPCSTR id;  // none: nothing is drawn
};
const Builtin kCursors[] = {
    {"Arrow!", IDC_ARROW},         {"IBeam!", IDC_IBEAM},   {"HourGlass!", IDC_WAIT},
    {"Cross!", IDC_CROSS},         {"UpArrow!", IDC_UPARROW}, {"Size!", IDC_SIZEALL},
    {"Icon!", IDC_ARROW},          {"SizeNWSE!", IDC_SIZENWSE}, {"SizeNESW!", IDC_SIZENESW},
    {"SizeWE!", IDC_SIZEWE},       {"SizeNS!", IDC_SIZENS},  {"No!", IDC_NO},
    {"AppStarting!", IDC_APPSTARTING}, {"Help!", IDC_HELP}};
// UNFINISHED: "Application!" is to preview the icon that the application
// context (the record's help owner) names; no service of the window layer
// answers that name for a context yet, so it draws nothing.
const Builtin kIcons[] = {{"Application!", nullptr}, {"None!", nullptr},
                              {"Rectangle!", IDI_APPLICATION}, {"Error!", IDI_HAND},
                              {"Question!", IDI_QUESTION}, {"Warning!", IDI_EXCLAMATION},
                              {"Information!", IDI_ASTERISK}, {"WinLogo!", IDI_WINLOGO}};

// The controls and strings of one kind of page.
struct NamePage {
  int edit, list, browse, preview;
  // Both ends are included: 520 to 533 gives 14 names for the 14 pointers, 540 to 547 gives 8 for
  // the 8 icons. A name is matched to its entry by text, not by position.
  UINT first_string, last_string;
  const Builtin* builtins;
  size_t builtin_count;
  bool icons;
};
// The address of this constant and the next tells the pages apart, so functions must be handed
// these very objects and never a copy.
const NamePage kPointer = {415, 416, 417, 418, 520, 533, kCursors, sizeof kCursors / sizeof *kCursors, false};
const NamePage kDragDrop = {419, 420, 421, 422, 540, 547, kIcons, sizeof kIcons / sizeof *kIcons, true};
constexpr int kAutomatic = 423, kListLabel = 425;

// Case is ignored, so "arrow!" finds the arrow. Null means either an unknown name or an entry that
// draws nothing.
LPCSTR builtin_of(const NamePage& p, const char* name) {
  for (size_t i = 0; i < p.builtin_count; ++i)
    if (lstrcmpiA(p.builtins[i].name, name) == 0) return p.builtins[i].id;
  return nullptr;
}

bool built_in(const char* name) {
  // The length is checked first because an empty name has no last character to read.
  const size_t n = strlen(name);
  return n > 0 && name[n - 1] == '!';
}

// The record's fields the two pages share.
struct Fields {
  char* name;
  DWORD help_id, help_owner;
  char** library;
};
// The name pointer leads into the record, so writing through it changes the record, while the help
// values are copies.
Fields fields_of(const NamePage& p, void* record) {
  if (&p == &kPointer) {
    PointerSheetData* d = (PointerSheetData*)record;
    return Fields{d->name, d->help_id, d->help_owner, d->library};
  }
  DragDropSheetData* d = (DragDropSheetData*)record;
  return Fields{d->name, d->help_id, d->help_owner, d->library};
}

void init(const NamePage& p, HWND page, void* record) {
  const Fields f = fields_of(p, record);
  char text[128];
  // A string that cannot be loaded is left out of the list.
  for (UINT id = p.first_string; id <= p.last_string; ++id)
    if (LoadStringA(KVSHR_Instance, id, text, sizeof text) > 0)
      SendDlgItemMessageA(page, p.list, LB_ADDSTRING, 0, (LPARAM)text);
  SetDlgItemTextA(page, p.edit, f.name);
  // Only a built-in name can be in the list; one that is not found clears the selection.
  if (built_in(f.name)) {
    const LRESULT at = SendDlgItemMessageA(page, p.list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)f.name);
    SendDlgItemMessageA(page, p.list, LB_SETCURSEL, at, 0);
  }
  if (&p == &kDragDrop) {
    const DragDropSheetData* d = (const DragDropSheetData*)record;
    ShowWindow(GetDlgItem(page, kAutomatic), (d->flags & KV_DDSHEET_AUTOMATIC) ? SW_SHOW : SW_HIDE);
    // The check box matters only with the automatic flag; without it the box is hidden and apply()
    // leaves the record's value alone.
    if (d->flags & KV_DDSHEET_AUTOMATIC) CheckDlgButton(page, kAutomatic, d->automatic ? BST_CHECKED : BST_UNCHECKED);
    if (d->flags & KV_DDSHEET_LISTDISABLED) EnableWindow(GetDlgItem(page, p.list), FALSE);
    if (d->flags & KV_DDSHEET_LISTHIDDEN) {
      ShowWindow(GetDlgItem(page, p.list), SW_HIDE);
      ShowWindow(GetDlgItem(page, kListLabel), SW_HIDE);
    }
  }
  // Setting the field above can raise a change notice, so the page is reported unchanged last.
  unchanged(page);
}

// The preview is drawn on the page itself at the placeholder's position, so that part of the page
// is invalidated and its old picture erased.
void redraw_preview(const NamePage& p, HWND page) {
  const RECT r = placeholder(page, p.preview);
  InvalidateRect(page, &r, TRUE);
}

void command(const NamePage& p, HWND page, void* record, WPARAM wparam) {
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  if (id == p.list && code == LBN_SELCHANGE) {
    char text[128] = "";
    const LRESULT at = SendDlgItemMessageA(page, p.list, LB_GETCURSEL, 0, 0);
    if (at >= 0) SendDlgItemMessageA(page, p.list, LB_GETTEXT, at, (LPARAM)text);
    SetDlgItemTextA(page, p.edit, text);
    // Must follow the new text, since paint() takes the name from the field.
    redraw_preview(p, page);
  } else if (id == p.list && code == LBN_DBLCLK) {
    // Acts like the sheet's OK button. Posting lets this notification finish before the sheet acts
    // on it and perhaps closes the page.
    PostMessageA(GetParent(page), WM_COMMAND, IDOK, 0);
  } else if (id == p.browse && code == BN_CLICKED) {
    const Fields f = fields_of(p, record);
    char name[kNameSize];
    // The buffer goes in with the current name and comes back with the chosen one; the field is
    // set only if the chooser reports success.
    control_text(page, p.edit, name, sizeof name, false);
    int kind = KV_RES_POINTER;
    DWORD help = 234;
    if (&p == &kDragDrop) {
      kind = (((const DragDropSheetData*)record)->flags & KV_DDSHEET_ICONS) ? KV_RES_ICON : KV_RES_DRAGICON;
      help = 179;
    }
    if (KV_GetResourceName(f.help_owner, GetParent(page), kind, name, sizeof name, help)) {
      SetDlgItemTextA(page, p.edit, name);
      redraw_preview(p, page);
    }
  }
}

// The callback's result is not looked at: the answer is 0 whatever it returns, unlike on the font
// page.
LONG apply(const NamePage& p, HWND page, void* record) {
  const Fields f = fields_of(p, record);
  control_text(page, p.edit, f.name, kNameSize, false);
  if (&p == &kPointer) {
    PointerSheetData* d = (PointerSheetData*)record;
    if (d->apply) d->apply(d);
  } else {
    DragDropSheetData* d = (DragDropSheetData*)record;
    if (d->flags & KV_DDSHEET_AUTOMATIC) d->automatic = IsDlgButtonChecked(page, kAutomatic) == BST_CHECKED;
    if (d->apply) d->apply(d);
  }
  unchanged(page);
  return 0;
}

// The preview of the name in the field: a built-in pointer or icon of the
// system, else one loaded for the name and destroyed after drawing.
void paint(const NamePage& p, HWND page, void* record) {
  PAINTSTRUCT ps;
  // Called even when nothing gets drawn, because it validates the page; otherwise WM_PAINT would
  // keep coming.
  HDC dc = BeginPaint(page, &ps);
  char name[kNameSize];
  // Trimmed so that "Arrow! " with a trailing blank still ends in "!" and counts as built-in.
  control_text(page, p.edit, name, sizeof name, true);
  const RECT r = placeholder(page, p.preview);
  if (built_in(name)) {
    if (LPCSTR id = builtin_of(p, name)) {
      // A null instance loads the system's shared pictures, which must not be destroyed, unlike
      // the ones loaded below.
      HICON shown = p.icons ? LoadIconA(nullptr, id) : (HICON)LoadCursorA(nullptr, id);
      DrawIcon(dc, r.left, r.top, shown);
    }
  } else if (name[0] != 0) {
    const Fields f = fields_of(p, record);
    // The pool lives for this one drawing and ends after the loaded handle is destroyed.
    KVSTG_POOL* pool = kvstg_begin(0);
    HICON loaded = p.icons ? osLoadIcon(pool, nullptr, page, name, 0, f.library)
                           : (HICON)osLoadCursor(pool, nullptr, page, name, 0, f.library);
    if (loaded != nullptr) {
      DrawIcon(dc, r.left, r.top, loaded);
      if (p.icons)
        DestroyIcon(loaded);
      else
        DestroyCursor((HCURSOR)loaded);
    }
    kvstg_end(pool);
  }
  EndPaint(page, &ps);
}

INT_PTR page_proc(const NamePage& p, HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR r = FALSE;
  if (message == WM_INITDIALOG) {
    void* record = item_data(lparam);
    // Set before init(), whose changes to the controls already send commands that look the record
    // up.
    shPropSet(page, record);
    if (record != nullptr) init(p, page, record);
    r = TRUE;
  } else if (void* record = shPropGet(page)) {
    switch (message) {
      case WM_COMMAND:
        KVPropSheet_ChangeFilter(page, message, wparam, lparam);
        command(p, page, record, wparam);
        r = TRUE;
        break;
      case WM_NOTIFY: {
        const NMHDR* h = (const NMHDR*)lparam;
        if (h->code == PSN_APPLY) r = answer(page, apply(p, page, record));
        if (h->code == PSN_HELP) {
          const Fields f = fields_of(p, record);
          kvdt_help(f.help_owner, f.help_id);
          r = TRUE;
        }
        break;
      }
      case WM_PAINT:
        paint(p, page, record);
        // Says the painting is done, so the default dialog handling does not run for it.
        r = TRUE;
        break;
      default: break;
    }
  }
  shPropRelease(page, message);
  return r;
}

}  // namespace

// The result is a system resource id, to be loaded with a null instance as paint() does.
LPCSTR builtin_preview(const char* name, bool icons) { return builtin_of(icons ? kDragDrop : kPointer, name); }

}  // namespace kvdt

INT_PTR CALLBACK KV_PointerSheetProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdt::page_proc(kvdt::kPointer, page, message, wparam, lparam);
}

INT_PTR CALLBACK KV_DragDropSheetProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdt::page_proc(kvdt::kDragDrop, page, message, wparam, lparam);
}
