// The header window "KVHeader32_70": its object, its items and the messages
// that read and change them; the cursors its dividers show, shared by every
// header of the process.
#include <cstdlib>
#include <cstring>

#include "header_local.h"
#include "controls/shr/kvheader.h"
#include "controls/api/kvshr.h"
#include "controls/own/own_class.h"

namespace {
constexpr int kDefaultWidth = 10;
constexpr int kDividerCursor = 12000, kOpenDividerCursor = 12001;

int g_headers = 0;
HCURSOR g_divider = nullptr, g_open_divider = nullptr;

char* copy_text(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = strlen(text) + 1;
  char* copy = (char*)malloc(n);
  if (copy != nullptr) memcpy(copy, text, n);
  return copy;
}

KV_HEADER* new_object(HWND window) {
  KV_HEADER* hd = (KV_HEADER*)calloc(1, sizeof(KV_HEADER));
  if (hd == nullptr) return nullptr;
  hd->window = window;
  hd->style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  hd->background = GetSysColor(COLOR_WINDOW);
  hd->font = (HFONT)GetStockObject(ANSI_VAR_FONT);
  hd->layout_needed = 1;
  hd->active = -1;
  hd->line_x = -1;
  SetWindowLongA(window, 0, (LONG)hd);
  if (g_headers++ == 0) {
    g_divider = LoadCursorA(KVSHR_Instance, MAKEINTRESOURCEA(kDividerCursor));
    g_open_divider = LoadCursorA(KVSHR_Instance, MAKEINTRESOURCEA(kOpenDividerCursor));
  }
  return hd;
}

void free_object(KV_HEADER* hd) {
  for (int i = 0; i < hd->count; ++i) free(hd->items[i].item.pszText);
  free(hd->items);
  free(hd);
  if (--g_headers == 0) {
    DestroyCursor(g_divider);
    DestroyCursor(g_open_divider);
    g_divider = g_open_divider = nullptr;
  }
}

bool valid(const KV_HEADER* hd, int index) { return index >= 0 && index < hd->count; }

void repaint_all(KV_HEADER* hd) { InvalidateRect(hd->window, nullptr, TRUE); }

void repaint_item(KV_HEADER* hd, int index) {
  if (hd->layout_needed) {
    repaint_all(hd);
    return;
  }
  InvalidateRect(hd->window, &hd->items[index].rect, TRUE);
}

void set_fields(KV_HEADER* hd, int index, const HDITEMA* in) {
  KV_HDITEM& it = hd->items[index];
  it.item.mask |= in->mask;
  if (in->mask & HDI_BITMAP) it.item.hbm = in->hbm;
  if (in->mask & HDI_FORMAT) it.item.fmt = in->fmt;
  if (in->mask & HDI_LPARAM) it.item.lParam = in->lParam;
  if (in->mask & HDI_TEXT) {
    free(it.item.pszText);
    it.item.pszText = copy_text(in->pszText);
    it.item.cchTextMax = it.item.pszText != nullptr ? (int)strlen(it.item.pszText) + 1 : 0;
  }
  if (in->mask & HDI_WIDTH) {
    it.item.cxy = in->cxy;
    hd->layout_needed = 1;
    repaint_all(hd);
  } else if (in->mask & (HDI_BITMAP | HDI_FORMAT | HDI_LPARAM | HDI_TEXT)) {
    repaint_item(hd, index);
  }
}

LRESULT insert_item(KV_HEADER* hd, int index, const HDITEMA* in) {
  if (index < 0 || in == nullptr) return -1;
  if (index > hd->count) index = hd->count;
  if (hd->count == hd->capacity) {
    KV_HDITEM* grown = (KV_HDITEM*)realloc(hd->items, (hd->capacity + 1) * sizeof(KV_HDITEM));
    if (grown == nullptr) return -1;
    hd->items = grown;
    ++hd->capacity;
  }
  memmove(&hd->items[index + 1], &hd->items[index], (hd->count - index) * sizeof(KV_HDITEM));
  ++hd->count;
  hd->items[index] = KV_HDITEM{};
  hd->items[index].item.cxy = kDefaultWidth;
  set_fields(hd, index, in);
  hd->layout_needed = 1;
  repaint_all(hd);
  return index;
}

LRESULT delete_item(KV_HEADER* hd, int index) {
  if (!valid(hd, index)) return 0;
  free(hd->items[index].item.pszText);
  memmove(&hd->items[index], &hd->items[index + 1], (hd->count - index - 1) * sizeof(KV_HDITEM));
  --hd->count;
  hd->layout_needed = 1;
  repaint_all(hd);
  return 1;
}

LRESULT get_item(KV_HEADER* hd, int index, HDITEMA* out) {
  if (!valid(hd, index) || out == nullptr) return 0;
  const HDITEMA& it = hd->items[index].item;
  if (out->mask & HDI_WIDTH) out->cxy = it.cxy;
  if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = it.lParam;
  if (out->mask & HDI_BITMAP) out->hbm = it.hbm;
  if ((out->mask & HDI_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
    memset(out->pszText, 0, out->cchTextMax);
    if (it.pszText != nullptr) strncpy(out->pszText, it.pszText, out->cchTextMax - 1);
  }
  return 1;
}

LRESULT layout(KV_HEADER* hd, HDLAYOUT* request) {
  if (request == nullptr || request->prc == nullptr || request->pwpos == nullptr) return 0;
  HDC dc = GetDC(hd->window);
  HGDIOBJ old = SelectObject(dc, hd->font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hd->window, dc);
  const RECT& r = *request->prc;
  *request->pwpos = WINDOWPOS{hd->window, nullptr, r.left, r.top, r.right - r.left, tm.tmHeight + 4,
                              SWP_NOZORDER | SWP_NOACTIVATE};
  return 1;
}

LRESULT dispatch(KV_HEADER* hd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case HDM_GETITEMCOUNT:
      return hd->count;
    case HDM_INSERTITEMA:
      return insert_item(hd, (int)wparam, (const HDITEMA*)lparam);
    case HDM_DELETEITEM:
      return delete_item(hd, (int)wparam);
    case HDM_GETITEMA:
      return get_item(hd, (int)wparam, (HDITEMA*)lparam);
    case HDM_SETITEMA:
      if (!valid(hd, (int)wparam) || lparam == 0) return 0;
      set_fields(hd, (int)wparam, (const HDITEMA*)lparam);
      return 1;
    case HDM_LAYOUT:
      return layout(hd, (HDLAYOUT*)lparam);
    case HDM_HITTEST: {
      HDHITTESTINFO* info = (HDHITTESTINFO*)lparam;
      if (info == nullptr) return -1;
      info->flags = hd_hit(hd, info->pt, &info->iItem);
      return info->iItem;
    }
    case WM_SIZE:
      hd->client.right = (short)LOWORD(lparam);
      hd->client.bottom = (short)HIWORD(lparam);
      hd->layout_needed = 1;
      return 0;
    case WM_PAINT:
      hd_paint(hd);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        POINT at = {};
        GetCursorPos(&at);
        ScreenToClient(hd->window, &at);
        if (HCURSOR shape = hd_cursor(hd, at)) {
          SetCursor(shape);
          return 1;
        }
      }
      break;
    case WM_SETFONT:
      hd->font = (HFONT)wparam;
      hd->layout_needed = 1;
      repaint_all(hd);
      return 0;
    case WM_GETFONT:
      return (LRESULT)hd->font;
    case WM_STYLECHANGED:
      if (wparam == (WPARAM)GWL_STYLE && lparam != 0) {
        const DWORD now = ((const STYLESTRUCT*)lparam)->styleNew;
        const bool buttons_toggled = ((now ^ hd->style) & HDS_BUTTONS) != 0;
        hd->style = now;
        if (buttons_toggled) repaint_all(hd);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_CREATE:
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      return hd_mouse(hd, message, wparam, lparam);
  }
  return DefWindowProcA(hd->window, message, wparam, lparam);
}
}  // namespace

HCURSOR hd_cursor(KV_HEADER* hd, POINT at) {
  int item = -1;
  const UINT where = hd_hit(hd, at, &item);
  if (where & HHT_ONDIVOPEN) return g_open_divider;
  if (where & HHT_ONDIVIDER) return g_divider;
  return nullptr;
}

LRESULT hd_notify(KV_HEADER* hd, UINT code, int item, int button, HDITEMA* record) {
  NMHEADERA note = {};
  note.hdr.hwndFrom = hd->window;
  note.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(hd->window);
  note.hdr.code = code;
  note.iItem = item;
  note.iButton = button;
  note.pitem = record;
  return SendMessageA(GetParent(hd->window), WM_NOTIFY, (WPARAM)(short)note.hdr.idFrom, (LPARAM)&note);
}

LRESULT KVAPI KVHeaderProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KV_HEADER* hd = hd_object(window);
  if (message == WM_CREATE && hd == nullptr) hd = new_object(window);
  if (hd == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return own_run(hd, &hd->life, window, message, wparam, lparam, dispatch, free_object);
}

ATOM KVHeader_Register(void) {
  return register_own_class("SysHeader32", KV_HEADER_CLASS, CS_DBLCLKS | CS_VREDRAW, KVHeaderProc);
}

int KVHeader_Unregister(void) { return UnregisterClassA(KV_HEADER_CLASS, KVSHR_Instance); }
