// The list boxes of the insert-object dialog's pages: the create-new list
// ("name<tab>{clsid}") and the owner-drawn control list ("name<tab>{clsid}
// <tab>path<tab>toolbox"), whose items hold the class bitmaps.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ole/api/kvroiapp.h"
#include "ole/api/kvroiclasslist.h"

namespace {

constexpr int kMaxItemHeight = 45, kBitmapSpace = 23, kBitmapWidth = 21;

std::string narrow(const WCHAR* text) {
  char out[520] = "";
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr) == 0) out[0] = '\0';
  return out;
}

LONG text_width(HWND list, const char* text, int length) {
  LONG width = 0;
  if (HDC dc = GetDC(list)) {
    HGDIOBJ font = (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, length, &extent);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    width = extent.cx + metrics.tmAveCharWidth;
    if (previous) SelectObject(dc, previous);
    ReleaseDC(list, dc);
  }
  return width;
}

void widen_extent(HWND list, LONG width) {
  if (width > (LONG)SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0))
    SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)width, 0);
}

bool listed(HWND list, const std::string& prefix) {
  return SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)prefix.c_str()) != LB_ERR;
}

void set_tab_stop(HWND page, HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  const LONG units = LOWORD(GetDialogBaseUnits());
  int stop = units != 0 ? (int)(8 * (client.right - client.left) / units) : 0;
  SendMessageA(list, LB_SETTABSTOPS, 1, (LPARAM)&stop);
  (void)page;
}

}  // namespace

BOOL KvToolboxValue(HKEY clsid_key, const char* key_name, char* out, LONG size) {
  out[0] = '\0';
  const std::string key = std::string(key_name) + "\\ToolboxBitmap32";
  LONG read = size - 1;
  if (RegQueryValueA(clsid_key, key.c_str(), out, &read) != ERROR_SUCCESS) return FALSE;
  out[size - 1] = '\0';
  return TRUE;
}

HBITMAP KvCachedClassBitmap(const char* clsid, COLORREF background) {
  void* cached = KVROI_GetBMPInfoFromRegistry(clsid);
  if (cached == nullptr) return nullptr;
  HBITMAP bitmap = KvBitmapFromDib(cached, nullptr, background);
  KVROI_Free(&cached);
  return bitmap;
}

HBITMAP KvToolboxClassBitmap(const char* value, const char* clsid, COLORREF background) {
  const char* comma = strrchr(value, ',');
  if (comma == nullptr) return nullptr;
  HMODULE file = LoadLibraryExA(std::string(value, comma).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (file == nullptr) return nullptr;
  void* block = KVROI_GetBitmapInfo((UINT)atoi(comma + 1), file);
  HBITMAP bitmap = block ? KvBitmapFromDib(static_cast<char*>(block) + 4, nullptr, background) : nullptr;
  FreeLibrary(file);
  if (block != nullptr) {
    if (bitmap != nullptr) KvStoreBitmapInRegistry(clsid, block);
    KVROI_Free(&block);
  }
  return bitmap;
}

int32_t KVAPI KvAddClassToList(HWND list, KVROI_CLASSRECORD* record) {
  std::string text = std::string(record->type_name) + "\t";
  if (listed(list, text)) return 0;
  const LONG width = text_width(list, record->type_name, lstrlenA(record->type_name));
  text += narrow(record->clsid_text);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  widen_extent(list, width);
  return 0;
}

int32_t KVAPI KVROI_ControlAddToListBox(HWND list, KVROI_CLASSRECORD* record) {
  const std::string name = std::string(record->type_name) + "\t";
  if (listed(list, name)) return 0;
  const std::string clsid = narrow(record->clsid_text);
  std::string text = name + clsid + "\t" + narrow(record->server_path) + "\t";
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  HBITMAP bitmap = KvCachedClassBitmap(clsid.c_str(), window);
  char toolbox[257] = "";
  if (bitmap == nullptr) KvToolboxValue(record->key, record->key_name, toolbox, sizeof toolbox);
  const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(text + toolbox).c_str());
  if (bitmap == nullptr && toolbox[0] != '\0') bitmap = KvToolboxClassBitmap(toolbox, clsid.c_str(), window);
  if (item >= 0) SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)bitmap);
  BITMAP shape{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof shape, &shape) == 0) return 3;
  return shape.bmHeight + 3;
}

void KvFillNewClassList(HWND page, uint32_t excluded_count, const CLSID* excluded) {
  HWND list = GetDlgItem(page, KVROI_NEWCLASS_LIST);
  KVROI_ENUMCONTEXT context;
  KvInitEnumContext(&context, list, KvAddClassToList, 0);
  KvEnumOle1Servers(&context, excluded_count, excluded, nullptr);
  KvEnumRegisteredClasses(&context, excluded_count, excluded, nullptr, KVROI_CLASSES_INSERTABLE);
  if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) return;
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  set_tab_stop(page, list);
}

void KvFreeControlListBitmaps(HWND list) {
  const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    HBITMAP bitmap = (HBITMAP)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
    if (bitmap != nullptr && bitmap != (HBITMAP)LB_ERR) DeleteObject(bitmap);
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)i, 0);
  }
}

void KvFillControlList(HWND page, uint32_t excluded_count, const CLSID* excluded) {
  HWND list = GetDlgItem(page, KVROI_CONTROL_LIST);
  KvFreeControlListBitmaps(list);
  KVROI_ENUMCONTEXT context;
  KvInitEnumContext(&context, list, KVROI_ControlAddToListBox, 0);
  int32_t height = KvEnumRegisteredClasses(&context, excluded_count, excluded, nullptr, KVROI_CLASSES_CONTROLS);
  if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) return;
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  if (height > kMaxItemHeight) height = kMaxItemHeight;
  if (height != 0) SendMessageA(list, LB_SETITEMHEIGHT, 0, height);
}

void KVAPI KVROI_ProcessDrawOCXList(HWND page, const DRAWITEMSTRUCT* draw) {
  (void)page;
  if (draw == nullptr || (int)draw->itemID < 0) return;
  HWND list = draw->hwndItem;
  char text[1100] = "";
  if (SendMessageA(list, LB_GETTEXTLEN, draw->itemID, 0) < (LRESULT)sizeof text)
    SendMessageA(list, LB_GETTEXT, draw->itemID, (LPARAM)text);
  const int name_length = (int)strcspn(text, "\t");
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  HDC dc = draw->hDC;
  const COLORREF old_back = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF old_text = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const RECT& r = draw->rcItem;
  ExtTextOutA(dc, r.left + kBitmapSpace + 2, r.top + 1, ETO_OPAQUE | ETO_CLIPPED, &r, text, (UINT)name_length,
              nullptr);
  if (HBITMAP bitmap = (HBITMAP)draw->itemData) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, r.left + 2, r.top + 2, kBitmapWidth, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  SetBkColor(dc, old_back);
  SetTextColor(dc, old_text);
  widen_extent(list, text_width(list, text, name_length) + kBitmapSpace);
}
