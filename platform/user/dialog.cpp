// Dialogs from templates: the font, the base units, the dialog window and
// its controls, WM_INITDIALOG and the first focus.
#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "dialog.h"
#include "errhandlingapi.h"
#include "kvplat_templates.h"
#include "libloaderapi.h"
#include "winerror.h"
#include "wingdi.h"

namespace {

// The dialogs of the process and their records; a window is a dialog when it
// is here. DefDlgProcA's WM_NCDESTROY takes it out.
std::mutex g_dialogs_lock;
std::unordered_map<HWND, DlgState*>& g_dialogs = *new std::unordered_map<HWND, DlgState*>;

constexpr int kPointsPerInch = 72;

// The classes template items name by ordinal, from 0x80 on.
const char* const kItemClasses[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};

struct TemplateFree {
  void operator()(KVDLG_TEMPLATE* t) const { kvplat_dlgtemplate_free(t); }
};

// The class of a name-or-ordinal field: an ordinal outside 0x80..0x85 is
// an atom.
LPCSTR class_name(const KVTPL_NAME& n) {
  if (n.name) return n.name;
  if (n.ordinal >= 0x80 && n.ordinal < 0x80 + std::size(kItemClasses)) return kItemClasses[n.ordinal - 0x80];
  return MAKEINTRESOURCEA(n.ordinal);
}

HFONT template_font(const KVDLG_TEMPLATE& t) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  int height = -((t.point_size * dpi + kPointsPerInch / 2) / kPointsPerInch);
  return CreateFontA(height, 0, 0, 0, t.weight, t.italic, 0, 0, t.charset, 0, 0, 0, 0, t.face);
}

// v * base / units, rounded half away from zero.
int scale(int v, int base, int units) {
  long long p = (long long)v * base;
  return (int)((p + (p < 0 ? -units / 2 : units / 2)) / units);
}

RECT dialog_units(const DlgState& s, int x, int y, int cx, int cy) {
  return RECT{scale(x, s.base_x, 4), scale(y, s.base_y, 8), scale(x + cx, s.base_x, 4), scale(y + cy, s.base_y, 8)};
}

// The window rectangle of the dialog's client rectangle, in the coordinates
// CreateWindowExA takes: a child's in its parent's client area, another's on
// the screen, from the owner's client origin unless DS_ABSALIGN.
void place(HWND hdlg, const KVDLG_TEMPLATE& t, HWND owner, RECT client) {
  RECT w, c;
  GetWindowRect(hdlg, &w);
  GetClientRect(hdlg, &c);
  int cx = client.right - client.left + (w.right - w.left) - c.right;
  int cy = client.bottom - client.top + (w.bottom - w.top) - c.bottom;
  POINT at = {client.left, client.top};
  if (t.style & DS_CENTERMOUSE) {
    GetCursorPos(&at);
    at = {at.x - cx / 2, at.y - cy / 2};
    if (t.style & WS_CHILD) ScreenToClient(owner, &at);
  } else if (t.style & DS_CENTER) {
    RECT area;
    if (owner && !(t.style & WS_CHILD))
      GetWindowRect(owner, &area);
    else
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    at = {area.left + (area.right - area.left - cx) / 2, area.top + (area.bottom - area.top - cy) / 2};
    if (t.style & WS_CHILD) ScreenToClient(owner, &at);
  } else if (owner && !(t.style & (WS_CHILD | DS_ABSALIGN))) {
    ClientToScreen(owner, &at);
  }
  SetWindowPos(hdlg, nullptr, at.x, at.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // Centred on the mouse near an edge, it is kept on the screen.
  if (t.style & DS_CENTERMOUSE) dlg_reposition(hdlg);
}

bool create_items(HWND hdlg, const KVDLG_TEMPLATE& t, DlgState& s, HINSTANCE inst) {
  for (DWORD i = 0; i < t.count; ++i) {
    const KVDLG_ITEM& it = t.items[i];
    RECT r = dialog_units(s, it.x, it.y, it.cx, it.cy);
    std::string title = it.title.name ? it.title.name : it.title.ordinal ? "#" + std::to_string(it.title.ordinal) : "";
    HWND ctl = CreateWindowExA(it.exstyle | WS_EX_NOPARENTNOTIFY, class_name(it.cls), title.c_str(),
                               it.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, hdlg,
                               (HMENU)(ULONG_PTR)(t.extended ? it.id : (WORD)it.id), inst,
                               it.data ? (LPVOID)it.data : nullptr);
    if (!ctl) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (s.font) SendMessageA(ctl, WM_SETFONT, (WPARAM)s.font, FALSE);
    if (!s.defid && (dlg_code(ctl, nullptr) & DLGC_DEFPUSHBUTTON)) s.defid = (UINT)GetDlgCtrlID(ctl);
  }
  return true;
}

}  // namespace

DlgState* dlg_state(HWND hdlg) {
  std::lock_guard<std::mutex> guard(g_dialogs_lock);
  auto it = g_dialogs.find(hdlg);
  return it == g_dialogs.end() ? nullptr : it->second;
}

void dlg_forget(HWND hdlg) {
  std::lock_guard<std::mutex> guard(g_dialogs_lock);
  g_dialogs.erase(hdlg);
}

void dlg_base_units(HFONT font, int* x, int* y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent = {0, 0};
  TEXTMETRICA tm = {};
  GetTextExtentPoint32A(dc, kLetters, 52, &extent);
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  *x = (extent.cx / 26 + 1) / 2;
  *y = tm.tmHeight;
}

const void* dlg_resource(HINSTANCE inst, LPCSTR name, DWORD* size) {
  HRSRC r = FindResourceA(inst, name, RT_DIALOG);
  if (!r) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  *size = SizeofResource(inst, r);
  return LockResource(LoadResource(inst, r));
}

HWND dlg_create(HINSTANCE inst, const void* data, DWORD size, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  std::unique_ptr<KVDLG_TEMPLATE, TemplateFree> t(data ? kvplat_dlgtemplate_read(data, size) : nullptr);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_unique<DlgState>();
  state->modal = modal;
  return dlg_build(inst, t.get(), owner, proc, param, std::move(state));
}

HWND dlg_build(HINSTANCE inst, const KVDLG_TEMPLATE* t, HWND owner, DLGPROC proc, LPARAM param,
               std::unique_ptr<DlgState> state) {
  if (t->has_font && (state->font = template_font(*t)))
    state->own_font = true;
  else if (t->style & DS_FIXEDSYS)
    state->font = (HFONT)GetStockObject(SYSTEM_FIXED_FONT);
  dlg_base_units(state->font, &state->base_x, &state->base_y);
  LPCSTR cls = t->cls.name || t->cls.ordinal ? class_name(t->cls) : MAKEINTRESOURCEA(kDialogClassAtom);
  RECT client = dialog_units(*state, t->x, t->y, t->cx, t->cy);
  if (state->modal && owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    state->disabled.push_back(owner);
  }
  // A dialog that is a control of another is a control parent without a caption.
  DWORD style = t->style & DS_CONTROL ? t->style & ~(WS_CAPTION | WS_SYSMENU) : t->style;
  DWORD exstyle = t->style & DS_CONTROL ? t->exstyle | WS_EX_CONTROLPARENT : t->exstyle;
  // The menu the template names becomes the bar of a top-level dialog and
  // goes with it; one that cannot be loaded leaves the dialog without a bar.
  HMENU menu = nullptr;
  if (!(style & WS_CHILD) && (t->menu.name || t->menu.ordinal))
    menu = LoadMenuA(inst, t->menu.name ? t->menu.name : MAKEINTRESOURCEA(t->menu.ordinal));
  HWND hdlg = CreateWindowExA(exstyle, cls, t->title, style & ~WS_VISIBLE, client.left, client.top,
                              client.right - client.left, client.bottom - client.top, owner, (HMENU)menu, inst,
                              nullptr);
  if (!hdlg && menu) DestroyMenu(menu);
  DlgState* s = state.get();
  if (hdlg && GetClassLongA(hdlg, GCL_CBWNDEXTRA) >= DLGWINDOWEXTRA) {
    std::lock_guard<std::mutex> guard(g_dialogs_lock);
    g_dialogs[hdlg] = s;
  }
  if (!hdlg || dlg_state(hdlg) != s) {
    if (hdlg) DestroyWindow(hdlg);
    dlg_enable_disabled(s);
    if (s->own_font) DeleteObject(s->font);
    return nullptr;
  }
  state.release();  // the dialog's WM_NCDESTROY frees it
  SetWindowLongA(hdlg, DWL_DLGPROC, (LONG)(LONG_PTR)proc);
  place(hdlg, *t, owner, client);
  if (s->font) SendMessageA(hdlg, WM_SETFONT, (WPARAM)s->font, FALSE);
  if (!create_items(hdlg, *t, *s, inst)) {
    DestroyWindow(hdlg);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(hdlg, nullptr, FALSE);
  if (SendMessageA(hdlg, WM_INITDIALOG, (WPARAM)first, param) && IsWindow(hdlg) && first) dlg_set_focus(hdlg, first);
  if (!IsWindow(hdlg)) return nullptr;
  if ((t->style & WS_VISIBLE) && !s->ended && !IsWindowVisible(hdlg)) dlg_show(hdlg);
  return hdlg;
}

void dlg_enable_disabled(DlgState* s) {
  for (HWND h : s->disabled) EnableWindow(h, TRUE);
  s->disabled.clear();
}

// DS_SETFOREGROUND asks for the foreground. Every activation takes it here
// (one process: no other application holds it, nothing locks it), so the
// dialog shown has it already and the call changes nothing; no caller reads
// the foreground apart from the active window.
void dlg_show(HWND hdlg) {
  ShowWindow(hdlg, SW_SHOWNORMAL);
  if (GetWindowLongA(hdlg, GWL_STYLE) & DS_SETFOREGROUND) SetForegroundWindow(hdlg);
}

void dlg_reposition(HWND hdlg) {
  if (GetWindowLongA(hdlg, GWL_STYLE) & WS_CHILD) return;
  RECT area, r;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(hdlg, &r);
  LONG x = std::max(area.left, std::min(r.left, area.right - (r.right - r.left)));
  LONG y = std::max(area.top, std::min(r.top, area.bottom - (r.bottom - r.top)));
  if (x != r.left || y != r.top) SetWindowPos(hdlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return dlg_create(hInstance, lpTemplate, kUnsizedTemplate, hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  DWORD size = 0;
  const void* tpl = dlg_resource(hInstance, lpTemplateName, &size);
  return tpl ? dlg_create(hInstance, tpl, size, hWndParent, lpDialogFunc, dwInitParam, false) : nullptr;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  DlgState* s = dlg_state(hDlg);
  if (!s || !lpRect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *lpRect = dialog_units(*s, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  int x, y;
  dlg_base_units(nullptr, &x, &y);
  return MAKELONG(x, y);
}

std::string dlg_text(HWND h) {
  char buf[256];
  int n = GetWindowTextA(h, buf, sizeof buf);
  return std::string(buf, n > 0 ? (size_t)n : 0);
}
