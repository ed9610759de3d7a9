// The design tools' file chooser: the open-file dialog with the title and
// filter of a kind of resource, started in the directory of the name it is
// given, its Help button calling the help of the caller's id.
#include <commdlg.h>

#include <cstring>

#include "dtpage_help.h"
#include "kvdtpages.h"
#include "controls/api/kvshr.h"
#include "osfile.h"
#include "shwinui.h"
#include "sysinfoapi.h"

namespace {

// The help id and owner the hook windows carry.
struct ChooserHelp {
  DWORD help_id;
  DWORD help_owner;
};

struct KindTexts {
  int kind;
  UINT title, filter;
};
constexpr KindTexts kKinds[] = {
    {KV_RES_ICON, 550, 551},         {KV_RES_DRAGICON, 516, 517},     {KV_RES_POINTER, 514, 515},
    {KV_RES_RICHTEXT, 555, 556},     {KV_RES_IMAGE, 557, 558},        {KV_RES_LIBRARY, 560, 561},
    {KV_RES_RESOURCEFILE, 562, 563}, {KV_RES_LIBRARIES, 560, 561},    {KV_RES_TEMPLATE, 564, 565},
    {KV_RES_IMAGEALL, 566, 567},     {KV_RES_BITMAP, 568, 569},       {KV_RES_ANSILIBRARY, 560, 570},
    {KV_RES_ANSILIBRARIES, 560, 570}};
// Used for kinds the table does not list, so kind 99 gets title 552 and filter 553.
constexpr KindTexts kPicture = {-1, 552, 553};

const KindTexts& texts_of(int kind) {
  for (const KindTexts& k : kKinds)
    if (k.kind == kind) return k;
  return kPicture;
}

// The filter's string with each "|" turned into the terminating zero of
// its part; the buffer ends with two zeros.
void load_filter(UINT id, char* out, int size) {
  // Clearing the whole buffer and loading at most size - 1 bytes keeps the last two bytes zero
  // even for a cut text. "Text|*.txt" becomes two strings, "Text" and "*.txt", followed by the
  // empty one that ends the list.
  memset(out, 0, (size_t)size);
  LoadStringA(KVSHR_Instance, id, out, size - 1);
  for (char* p = out; *p != 0; ++p)
    if (*p == '|') *p = 0;
}

bool windows_95() {
  OSVERSIONINFOA v = {};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// The name's directory into dir and the name left in the buffer.
void split_name(char* name, char* dir, size_t dir_size) {
  dir[0] = 0;
  // A name with "!" is no file, so "Arrow!" leaves both the name and the directory empty.
  if (strchr(name, '!') != nullptr) name[0] = 0;
  char* cut = strrchr(name, '\\');
  size_t keep = 0;
  if (cut != nullptr) {
    keep = (size_t)(cut - name);
    ++cut;
  } else if ((cut = strchr(name, ':')) != nullptr) {
    ++cut;
    keep = (size_t)(cut - name);
  } else {
    return;
  }
  if (keep >= dir_size) keep = dir_size - 1;
  memcpy(dir, name, keep);
  dir[keep] = 0;
  // Source and target overlap in the same buffer, hence memmove; the added one moves the
  // terminating zero too.
  memmove(name, cut, strlen(cut) + 1);
}

void help_of(HWND window) {
  if (const ChooserHelp* h = (const ChooserHelp*)shPropGet(window)) kvdt_help(h->help_owner, h->help_id);
}

WNDPROC g_parent_proc = nullptr;

}  // namespace

// name is both input and output. Its directory part is cut off before the dialog opens, so the
// buffer is changed even when the user cancels and the answer is FALSE.
BOOL KVAPI KV_GetResourceName(DWORD help_owner, HWND owner, int kind, char* name, int size, DWORD help_id) {
  if (name == nullptr || size <= 0) return FALSE;
  const KindTexts& k = texts_of(kind);
  char title[128] = "", filter[512], dir[MAX_PATH];
  LoadStringA(KVSHR_Instance, k.title, title, sizeof title);
  load_filter(k.filter, filter, sizeof filter);
  split_name(name, dir, sizeof dir);
  // The hook windows keep a pointer to this local. That holds because the dialog is modal and ends
  // before this function returns.
  ChooserHelp help = {help_id, help_owner};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = (DWORD)size;
  ofn.lpstrInitialDir = dir[0] != 0 ? dir : nullptr;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_HIDEREADONLY;
  if (kind == KV_RES_LIBRARIES || kind == KV_RES_ANSILIBRARIES) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (windows_95()) ofn.Flags |= OFN_EXPLORER;
  ofn.lpfnHook = KV_GetResourceNameProc;
  ofn.lCustData = (LPARAM)&help;
  return osFileGetOpenFileName(&ofn) != 0;
}

UINT_PTR CALLBACK KV_GetResourceNameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  UINT_PTR answer = FALSE;
  if (message == WM_INITDIALOG) {
    void* help = (void*)((const OPENFILENAMEA*)lparam)->lCustData;
    shPropSet(window, help);
    HWND parent = GetParent(window);
    // In the Explorer style the hook window is a child and the Help button belongs to its parent,
    // so the parent gets the help record and a replaced window procedure as well. An old-style
    // dialog is itself the hook window and is just centred.
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && parent != nullptr) {
      shPropSet(parent, help);
      g_parent_proc = (WNDPROC)SetWindowLongA(parent, GWL_WNDPROC, (LONG)KV_GetResourceNameSubProc);
    } else {
      shCenterWindow(window);
    }
    answer = TRUE;
  } else if (message == WM_COMMAND && LOWORD(wparam) == pshHelp) {
    help_of(window);
    answer = TRUE;
  }
  // Comes after the branches so that help_of can still read the property during this message.
  shPropRelease(window, message);
  return answer;
}

LRESULT CALLBACK KV_GetResourceNameSubProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC previous = g_parent_proc;
  if (message == WM_COMMAND && LOWORD(wparam) == pshHelp) {
    help_of(window);
    shPropRelease(window, message);
    return 0;
  }
  // The earlier procedure is put back at the window's last message and still receives that message
  // through the call below.
  if (message == WM_NCDESTROY) SetWindowLongA(window, GWL_WNDPROC, (LONG)previous);
  const LRESULT r = CallWindowProcA(previous, window, message, wparam, lparam);
  shPropRelease(window, message);
  return r;
}
