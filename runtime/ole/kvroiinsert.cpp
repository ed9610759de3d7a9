// The insert-object dialog: the argument checks, the run's state, the sheet
// shown (again while the file page refuses its OK) and what all pages do.
#include <stdio.h>
#include <string.h>

#include <commctrl.h>

#include "foundation/api/rtentry.h"
#include "memprobe.h"
#include "ole/api/kvroibrowser.h"
#include "ole/api/kvroipictures.h"
#include "ole/kvroiinsert_local.h"

bool g_kvinsert_cancelled = false, g_kvinsert_accepted = true;

namespace {

constexpr const char* kStateProperty = "Structure";
constexpr const char* kRuntimeLibrary = "kvvm70j.dll";
constexpr const char* kHelpLibrary = "kvsys70j";
constexpr UINT kCaption = 8041;

struct PageEntry {
  uint32_t bit;
  WORD dialog;
  UINT title;
  DLGPROC proc;
};
const PageEntry kPages[] = {
    {KVROI_PAGE_CREATE_NEW, 32242, 8038, KvCreateNewPageProc},
    {KVROI_PAGE_CREATE_FROM_FILE, 32244, 8039, KvCreateFromFilePageProc},
    {KVROI_PAGE_INSERT_CONTROL, 32243, 8040, KvInsertControlPageProc},
};

typedef INT_PTR(KVAPI* PropertySheetFn)(LPCPROPSHEETHEADERA header);
typedef void(KVAPI* HelpFn)(uint32_t owner, uint32_t help_id);

uint32_t check(const KVROI_OLEUIINSERTOBJECT* r) {
  uint32_t answer = 0;
  if (r->file_name == nullptr || IsBadWritePtr(r->file_name, (UINT_PTR)r->file_capacity * sizeof(WCHAR)))
    answer = KVROI_OLEUI_LPSZFILEINVALID;
  if (r->file_name != nullptr && (r->file_capacity == 0 || r->file_capacity > KVROI_INSERT_FILE_CHARS))
    answer = KVROI_OLEUI_CCHFILEINVALID;
  if (r->excluded != nullptr && r->excluded_count != 0 &&
      IsBadReadPtr(r->excluded, (UINT_PTR)r->excluded_count * sizeof(CLSID)))
    answer = KVROI_OLEUI_LPCLSIDEXCLUDEINVALID;
  return answer;
}

}  // namespace

KvInsertDialogState* kvinsert_state(HWND page) {
  HGLOBAL handle = (HGLOBAL)GetPropA(page, kStateProperty);
  return handle ? static_cast<KvInsertDialogState*>(GlobalLock(handle)) : nullptr;
}

void kvinsert_unlock(HWND page) {
  if (HGLOBAL handle = (HGLOBAL)GetPropA(page, kStateProperty)) GlobalUnlock(handle);
}

void kvinsert_copy_flags(const KvInsertDialogState* s) {
  KVROI_OLEUIINSERTOBJECT* r = s->request;
  r->create_new = s->create_new;
  r->create_from_file = s->create_from_file;
  r->insert_control = s->insert_control;
  r->link = s->link;
  r->display_as_icon = s->display_as_icon;
}

void kvinsert_set_result(HWND page, int picture_id, int text_id, int picture, const std::string& text) {
  SendDlgItemMessageA(page, picture_id, KVROI_PICTURE_SET, (WPARAM)picture, 0);
  SetDlgItemTextA(page, text_id, text.c_str());
}

bool kvinsert_selected(HWND list, std::string* text) {
  text->clear();
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return false;
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)selected, 0);
  if (length == LB_ERR) return false;
  std::string buffer((size_t)length + 1, '\0');
  SendMessageA(list, LB_GETTEXT, (WPARAM)selected, (LPARAM)&buffer[0]);
  text->assign(buffer.c_str());
  return true;
}

std::string kvinsert_selected_clsid(HWND list) {
  std::string text;
  return kvinsert_selected(list, &text) ? kvinsert_field(text, 1) : "";
}

std::string kvinsert_field(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = text.find('\t', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  return text.substr(start, text.find('\t', start) - start);
}

bool kvinsert_clsid(const std::string& text, CLSID* out) {
  WCHAR wide[64];
  if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, 64) == 0) return false;
  return SUCCEEDED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide), out));
}

void kvinsert_update_browse(HWND page, int button, const std::string& clsid) {
  HKEY key = nullptr;
  const bool known = !clsid.empty() && RegOpenKeyA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str(), &key) == ERROR_SUCCESS;
  if (key != nullptr) RegCloseKey(key);
  EnableWindow(GetDlgItem(page, button), known);
}

void kvinsert_browse_class(HWND page, uint32_t flags, const std::string& clsid) {
  char key[KVROI_KEYNAME_CLSID + 1] = "";
  lstrcpynA(key, clsid.c_str(), sizeof key);
  KVROI_CLASSRECORD options{};
  options.kind = flags;
  options.key_name = key;
  DialogBoxParamA(rt_lib_instance(), MAKEINTRESOURCEA(KVROI_BROWSER_DIALOG), page, KvBrowserDialogProc,
                  (LPARAM)&options);
}

void KvShowDialogHelp(uint32_t owner, UINT help_id) {
  if (owner == 0) return;
  HMODULE help = LoadLibraryA(kHelpLibrary);
  if (help == nullptr) return;
  if (auto show = reinterpret_cast<HelpFn>(reinterpret_cast<void*>(GetProcAddress(help, "KV_HelpForDialogEx"))))
    show(owner, help_id);
  FreeLibrary(help);
}

bool kvinsert_common(HWND page, UINT message, LPARAM value, KvInsertPage which, int icon_box_check, UINT help_id) {
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(value);
    SetPropA(page, kStateProperty, (HANDLE)record->lParam);
    KvLoadResultImages(page);
    return false;
  }
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(value);
  KvInsertDialogState* s = kvinsert_state(page);
  if (s == nullptr) return false;
  bool handled = false;
  if (header->code == (UINT)PSN_SETACTIVE) {
    s->create_new = which == kPageNew;
    s->create_from_file = which == kPageFile;
    s->insert_control = which == kPageControl;
    if (icon_box_check != 0) s->display_as_icon = IsDlgButtonChecked(page, icon_box_check) == BST_CHECKED;
  } else if (header->code == (UINT)PSN_QUERYCANCEL) {
    g_kvinsert_cancelled = true;
  } else if (header->code == (UINT)PSN_HELP) {
    KvShowDialogHelp(s->help_owner, help_id);
    handled = true;
  }
  kvinsert_unlock(page);
  return handled;
}

uint32_t KVAPI KVROI_UIInsertObject(KVROI_OLEUIINSERTOBJECT* r) {
  const uint32_t refused = check(r);
  if (refused != 0) return refused;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(KvInsertDialogState));
  auto* s = handle ? static_cast<KvInsertDialogState*>(GlobalLock(handle)) : nullptr;
  if (s == nullptr) {
    if (handle != nullptr) GlobalFree(handle);
    return KVROI_OLEUI_NO_MEMORY;
  }
  s->request = r;
  s->clsid = r->clsid;
  s->create_new = r->create_new;
  s->create_from_file = r->create_from_file;
  s->insert_control = r->insert_control;
  s->link = r->link;
  s->display_as_icon = r->display_as_icon;
  s->help_owner = r->help_owner;
  if (r->file_name[0] != 0) {
    size_t n = 0;
    while (n < KVROI_INSERT_FILE_CHARS - 1 && n < r->file_capacity && r->file_name[n] != 0) ++n;
    memcpy(s->file, r->file_name, n * sizeof(WCHAR));
  }
  GlobalUnlock(handle);

  HINSTANCE instance = rt_lib_instance();
  PROPSHEETPAGEA pages[3] = {};
  char titles[3][64] = {};
  UINT count = 0, file_index = 0, control_index = 0;
  for (const PageEntry& entry : kPages) {
    if (!(r->pages & entry.bit)) continue;
    if (entry.bit == KVROI_PAGE_CREATE_FROM_FILE) file_index = count;
    if (entry.bit == KVROI_PAGE_INSERT_CONTROL) control_index = count;
    LoadStringA(instance, entry.title, titles[count], sizeof titles[count]);
    PROPSHEETPAGEA& page = pages[count];
    page.dwSize = sizeof page;
    page.dwFlags = PSP_USETITLE | (r->help_owner != 0 ? PSP_HASHELP : 0);
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEA(entry.dialog);
    page.pszTitle = titles[count];
    page.pfnDlgProc = entry.proc;
    page.lParam = (LPARAM)handle;
    ++count;
  }
  const std::string caption = kvroi_resource_text(kCaption);
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = r->owner;
  header.hInstance = instance;
  header.pszCaption = caption.c_str();
  header.nPages = count;
  header.ppsp = pages;
  uint32_t answer = KVROI_OLEUI_OK;
  HMODULE runtime = LoadLibraryA(kRuntimeLibrary);
  auto sheet = runtime ? reinterpret_cast<PropertySheetFn>(reinterpret_cast<void*>(GetProcAddress(runtime, "KVPropertySheet")))
                       : nullptr;
  if (sheet != nullptr && count != 0) {
    do {
      g_kvinsert_cancelled = false;
      g_kvinsert_accepted = true;
      // The page of the state's current choice, when the sheet has it.
      s = static_cast<KvInsertDialogState*>(GlobalLock(handle));
      header.nStartPage = (s->create_from_file && (r->pages & KVROI_PAGE_CREATE_FROM_FILE))   ? file_index
                          : (s->insert_control && (r->pages & KVROI_PAGE_INSERT_CONTROL)) ? control_index
                                                                                           : 0;
      GlobalUnlock(handle);
      sheet(&header);
    } while (!g_kvinsert_accepted && !g_kvinsert_cancelled);
    answer = g_kvinsert_cancelled ? KVROI_OLEUI_CANCEL : KVROI_OLEUI_OK;
  }
  if (runtime != nullptr) FreeLibrary(runtime);
  KvFreeResultImages();
  GlobalFree(handle);
  return answer;
}
