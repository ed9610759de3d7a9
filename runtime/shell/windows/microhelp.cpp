// The micro-help bar of an MDI frame of type mdihelp: a child window along
// the bottom of the frame's client area showing one line of text (the
// selected menu item's micro-help, a script's text, or the application's
// default); sheets show theirs in their frame's bar. Mouse messages over the
// bar are the frame's.
#include <string.h>

#include "fjstr.h"
#include "shell/api/fnactive.h"
#include "fnmicrohelp.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "shell/objcontrols/shellstate.h"
#include "shfont.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kTextBytes = 128;
// The MDI client's microhelpheight, the application's microhelpdefault.
constexpr uint32_t kClientHeightField = FNF_MDICLIENT_MICROHELPHEIGHT,
                   kAppDefaultField = KV_SYSFIELD_APPLICATION_MICROHELPDEFAULT;
constexpr UINT kReadyText = 310;
// The size grip among the system's bitmaps.
constexpr uintptr_t kSizeGrip = 32761;
// The system font, ＭＳ ゴシック, in code page 932.
const char kFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

FN_WNDDATA* data_of(const FN_CTLDATA* rec) { return rec ? (FN_WNDDATA*)rec->runtime_data : nullptr; }

// The record of the window's frame: a sheet's is its MDI client's parent.
FN_CTLDATA* frame_record(HWND window) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  const FN_WNDDATA* data = data_of(rec);
  if (data && data->kind == FN_WND_SHEET) rec = FN_CtlFromWnd(GetParent(GetParent(window)));
  return rec;
}

// The text area of the bar: its client rectangle shrunk by the edges.
RECT text_area(HWND bar) {
  RECT r;
  GetClientRect(bar, &r);
  if (fn_is_windows4())
    r = RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 1};
  else
    r = RECT{r.left + 5, r.top + 5, r.right - 5, r.bottom - 3};
  return r;
}

// The application's default micro-help, when its class has the field.
const char* application_default(obThis* C) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  OB_OBJECT* app = rt ? (OB_OBJECT*)rt->application_object : nullptr;
  if (!app || ob_get_first_user_field(C, app) <= kAppDefaultField) return nullptr;
  const OT_DATA_NODE* item = ob_get_field_data(C, app, kAppDefaultField);
  if (!item || item->type != OT_STRING || (item->flags & OT_FLAG_NULL) || !item->value) return nullptr;
  const char* text = (const char*)(uintptr_t)item->value;
  return *text ? text : nullptr;
}

// At most 128 bytes of the text, never half a double-byte character.
void copy_cut(char* out, const char* text) {
  uint32_t n = 0;
  while (text[n]) {
    const uint32_t step = IsDBCSLeadByte((BYTE)text[n]) && text[n + 1] ? 2 : 1;
    if (n + step > kTextBytes) break;
    n += step;
  }
  memcpy(out, text, n);
  out[n] = 0;
}

void paint(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  const FN_WNDDATA* data = data_of(FN_CtlFromWnd(GetParent(bar)));
  HGDIOBJ old_font = data && data->help_font ? SelectObject(dc, data->help_font) : nullptr;
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT client;
  GetClientRect(bar, &client);
  RECT area = client;
  if (fn_is_windows4()) {
    area.top += 2;
    if (!IsZoomed(GetParent(bar))) {
      if (HBITMAP grip = LoadBitmapA(nullptr, (LPCSTR)kSizeGrip)) {
        BITMAP bm{};
        GetObjectA(grip, sizeof bm, &bm);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, grip);
        BitBlt(dc, client.right - bm.bmWidth, client.bottom - bm.bmHeight, bm.bmWidth, bm.bmHeight, mem, 0, 0,
               SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(grip);
        area.right -= bm.bmWidth;
      }
    }
  } else {
    DrawEdge(dc, &client, 6, 66);
    DrawEdge(dc, &client, 4, 2);
    area = RECT{client.left + 2, client.top + 4, client.right - 2, client.bottom - 2};
  }
  // The sunken edge around the text area, and the text inside it.
  DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
  RECT text = {area.left + 3, area.top + 1, area.right - 3, area.bottom - 1};
  if (data && data->help_text)
    DrawTextA(dc, data->help_text, -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
  if (old_font) SelectObject(dc, old_font);
  EndPaint(bar, &ps);
}

}  // namespace

int32_t OBAPI FN_MicroHelpCreate(obThis* C, FN_CTLDATA* frame, OB_OBJECT* client_object) {
  FN_WNDDATA* data = data_of(frame);
  if (!data) return 0;
  HDC dc = GetDC(frame->window);
  LOGFONTA font{};
  font.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  strcpy(font.lfFaceName, kFace);
  data->help_font = shCreateFontIndirect(&font);
  TEXTMETRICA metrics{};
  HGDIOBJ old = SelectObject(dc, data->help_font);
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(frame->window, dc);
  data->help_height = (uint32_t)metrics.tmHeight + (fn_is_windows4() ? 5 : 9);
  if (client_object)
    ob_set_int_field(C, client_object, kClientHeightField, (int16_t)FN_ConvertUnits((int32_t)data->help_height, 2));
  data->help_window = CreateWindowExA(0, "FNHELP70", "", 0x56000000, 0, 0, 0, 0, frame->window, nullptr,
                                      fn_rt_context(C)->library_instance, nullptr);
  FN_WndSetMicroHelp(frame->window, nullptr);
  return (int32_t)data->help_height;
}

void OBAPI FN_MicroHelpFree(obThis* C, FN_CTLDATA* frame) {
  FN_WNDDATA* data = data_of(frame);
  if (!data) return;
  if (data->help_window && IsWindow(data->help_window)) DestroyWindow(data->help_window);
  data->help_window = nullptr;
  if (data->help_font) DeleteObject(data->help_font);
  data->help_font = nullptr;
  if (data->help_text) kvstg_fee(ob_pool(C), data->help_text);
  data->help_text = nullptr;
  data->help_height = 0;
}

void OBAPI FN_MicroHelpPosition(obThis* C, HWND frame) {
  const FN_WNDDATA* data = data_of(FN_CtlFromWnd(frame));
  if (!C || !data || !data->help_window || !data->help_height) return;
  RECT client;
  GetClientRect(frame, &client);
  const int height = (int)data->help_height;
  SetWindowPos(data->help_window, nullptr, 0, client.bottom - height, client.right, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

int32_t OBAPI FN_WndSetMicroHelp(HWND window, const char* text) {
  FN_CTLDATA* frame = frame_record(window);
  FN_WNDDATA* data = data_of(frame);
  obThis* C = frame ? frame->owner_ctx : nullptr;
  if (!C || !data || !data->help_height) return -1;
  if (!data->help_text) {
    data->help_text = (char*)kvstg_alc(ob_pool(C), kTextBytes + 1, nullptr);
    if (!data->help_text) return -1;
    data->help_text[0] = 0;
  }
  char before[kTextBytes + 1];
  strcpy(before, data->help_text);
  char ready[kTextBytes + 1] = "";
  const char* shown = text && *text ? text : application_default(C);
  if (!shown) {
    LoadStringA(fn_lib_instance(), kReadyText, ready, sizeof ready);
    shown = ready;
  }
  copy_cut(data->help_text, shown);
  if (strcmp(before, data->help_text) != 0 && data->help_window) {
    SetWindowTextA(data->help_window, data->help_text);
    const RECT area = text_area(data->help_window);
    InvalidateRect(data->help_window, &area, TRUE);
    UpdateWindow(data->help_window);
  }
  return 1;
}

LRESULT CALLBACK FN_HelpWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    paint(window);
    return 0;
  }
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    // The bar's mouse is the frame's, in the frame's client coordinates.
    HWND frame = GetParent(window);
    POINT p = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
    MapWindowPoints(window, frame, &p, 1);
    return SendMessageA(frame, message, wparam, MAKELPARAM(p.x, p.y));
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
