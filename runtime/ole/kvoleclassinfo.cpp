// The class-information sheet: three pages listing a class's methods,
// events and properties as the type-information walk describes them.
#include "ole/api/kvoleclassinfo.h"

#include <commctrl.h>

#include "foundation/api/rtentry.h"
#include "ole/api/kvoletypeinfo.h"

namespace {

constexpr UINT kCaptionText = 8026;
constexpr const char* kRuntimeLibrary = "kvvm70j.dll";
constexpr int kPages = 3;

struct PageEntry {
  WORD dialog;
  UINT title;
  int list;
};
// By page index, which is also the walk's kind.
constexpr PageEntry kPageEntries[kPages] = {
    {KVOLE_CLASSINFO_METHODS_DIALOG, 8080, KVOLE_CLASSINFO_METHODS_LIST},
    {KVOLE_CLASSINFO_EVENTS_DIALOG, 8081, KVOLE_CLASSINFO_EVENTS_LIST},
    {KVOLE_CLASSINFO_PROPERTIES_DIALOG, 8082, KVOLE_CLASSINFO_PROPERTIES_LIST},
};
constexpr int kEventsPage = 1;

typedef INT_PTR(KVAPI* PropertySheetFn)(LPCPROPSHEETHEADERA header);

KVOLE_ENUMREQUEST list_request(int32_t kind, KVOLE_LISTCONTEXT* context) {
  KVOLE_ENUMREQUEST request{};
  request.kind = kind;
  request.callback = KvOleAddListText;
  request.data = context;
  return request;
}

}  // namespace

int32_t KvOleAddListText(const char* text, void* data) {
  auto* context = static_cast<KVOLE_LISTCONTEXT*>(data);
  if (text == nullptr || context == nullptr || context->list == nullptr) return 0;
  HWND list = context->list;
  // The width the text needs in the list's font, with one average
  // character to spare.
  LONG width = 0;
  if (HDC dc = GetDC(list)) {
    HGDIOBJ font = (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    width = extent.cx + metrics.tmAveCharWidth;
    if (previous) SelectObject(dc, previous);
    ReleaseDC(list, dc);
  }
  if (context->combo) {
    if (SendMessageA(list, CB_FINDSTRING, (WPARAM)-1, (LPARAM)text) == CB_ERR)
      SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
    return 0;
  }
  if (SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text) != LB_ERR) return 0;
  if (width > (LONG)SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0))
    SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)width, 0);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
  return 0;
}

int32_t KvOleFillClassInfoLists(HWND page, const char* clsid) {
  for (int32_t kind = 0; kind < kPages; ++kind) {
    KVOLE_LISTCONTEXT context{GetDlgItem(page, kPageEntries[kind].list), 0};
    KVOLE_ENUMREQUEST request = list_request(kind, &context);
    const int32_t result = KVOLE_EnumClassTypeInfo(clsid, &request);
    if (result != 0) return result;
  }
  return 0;
}

int32_t KvOleFillClassInfoPage(HWND page, ITypeInfo* info, int32_t index) {
  if (index < 0 || index >= kPages) return -1;
  KVOLE_LISTCONTEXT context{GetDlgItem(page, kPageEntries[index].list), 0};
  KVOLE_ENUMREQUEST request = list_request(index, &context);
  return KVOLE_EnumCoClassTypeInfo(info, &request);
}

INT_PTR CALLBACK KvOleClassInfoPageProc(HWND page, UINT message, WPARAM word, LPARAM value) {
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(value);
    auto* request = record ? reinterpret_cast<KVOLE_CLASSINFO_PAGE*>(record->lParam) : nullptr;
    if (request == nullptr) return TRUE;
    request->result = request->source == KVOLE_CLASSINFO_BY_TYPEINFO ? KvOleFillClassInfoPage(page, request->info, request->page)
                                                               : KvOleFillClassInfoLists(page, request->clsid);
    if (request->result != 0) EndDialog(page, 0);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(word) == IDOK) {
    EndDialog(page, IDOK);
    return TRUE;
  }
  return FALSE;
}

int32_t KvOleShowClassInfoSheet(HWND owner, int32_t source, const char* clsid, ITypeInfo* info) {
  HINSTANCE instance = rt_lib_instance();
  KVOLE_CLASSINFO_PAGE specs[kPages];
  char titles[kPages][64] = {};
  PROPSHEETPAGEA pages[kPages] = {};
  for (int i = 0; i < kPages; ++i) {
    specs[i] = KVOLE_CLASSINFO_PAGE{source, i, 0, info, clsid};
    LoadStringA(instance, kPageEntries[i].title, titles[i], sizeof titles[i]);
    pages[i].dwSize = sizeof(PROPSHEETPAGEA);
    pages[i].dwFlags = PSP_USETITLE | PSP_HASHELP;
    pages[i].hInstance = instance;
    pages[i].pszTemplate = MAKEINTRESOURCEA(kPageEntries[i].dialog);
    pages[i].pszTitle = titles[i];
    pages[i].pfnDlgProc = KvOleClassInfoPageProc;
    pages[i].lParam = (LPARAM)&specs[i];
  }
  char caption[128] = "";
  LoadStringA(instance, kCaptionText, caption, sizeof caption);
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof(PROPSHEETHEADERA);
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.hwndParent = owner;
  header.hInstance = instance;
  header.pszCaption = caption;
  header.nPages = kPages;
  header.nStartPage = 0;
  header.ppsp = pages;
  if (HMODULE runtime = LoadLibraryA(kRuntimeLibrary)) {
    auto sheet = reinterpret_cast<PropertySheetFn>(reinterpret_cast<void*>(GetProcAddress(runtime, "KVPropertySheet")));
    if (sheet != nullptr) sheet(&header);
    FreeLibrary(runtime);
  }
  return specs[kEventsPage].result;
}
