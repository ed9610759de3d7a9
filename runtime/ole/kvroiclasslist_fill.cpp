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

// The "ToolboxBitmap32" value of a class ("" when it has none).
std::string toolbox_value(const KVROI_CLASSRECORD* record) {
  char value[257] = "";
  LONG size = sizeof value - 1;
  const std::string key = std::string(record->key_name) + "\\ToolboxBitmap32";
  if (RegQueryValueA(record->key, key.c_str(), value, &size) != ERROR_SUCCESS) return "";
  value[sizeof value - 1] = '\0';
  return value;
}

// The bitmap a "file,number" value names, read from the file loaded as
// data and then kept in the cache; null without a comma or resource.
HBITMAP toolbox_bitmap(const std::string& value, const char* clsid) {
  const size_t comma = value.rfind(',');
  if (comma == std::string::npos) return nullptr;
  HMODULE file = LoadLibraryExA(value.substr(0, comma).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (file == nullptr) return nullptr;
  void* block = KVROI_GetBitmapInfo((UINT)atoi(value.c_str() + comma + 1), file);
  HBITMAP bitmap = block ? KvBitmapFromDib(static_cast<char*>(block) + 4, nullptr, GetSysColor(COLOR_WINDOW)) : nullptr;
  FreeLibrary(file);
  if (block != nullptr) {
    if (bitmap != nullptr) KvStoreBitmapInRegistry(clsid, block);
    KVROI_Free(&block);
  }
  return bitmap;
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
  HBITMAP bitmap = nullptr;
  std::string toolbox;
  if (void* cached = KVROI_GetBMPInfoFromRegistry(clsid.c_str())) {
    bitmap = KvBitmapFromDib(cached, nullptr, GetSysColor(COLOR_WINDOW));
    KVROI_Free(&cached);
  } else {
    toolbox = toolbox_value(record);
  }
  const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(text + toolbox).c_str());
  if (bitmap == nullptr && !toolbox.empty()) bitmap = toolbox_bitmap(toolbox, clsid.c_str());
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
