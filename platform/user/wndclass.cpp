// Window classes: registration, lookup by name or atom, class data.
#include <string.h>

#include <algorithm>

#include "dialog.h"
#include "errhandlingapi.h"
#include "system_classes.h"
#include "winerror.h"
#include "wm_menu.h"
#include "wm_state.h"

namespace {

std::vector<std::shared_ptr<WmClass>>& g_classes = *new std::vector<std::shared_ptr<WmClass>>;

bool named(const WmClass& c, LPCSTR name) {
  return IS_INTRESOURCE(name) ? c.atom == (ATOM)(ULONG_PTR)name : wm_same_name(c.name, name);
}

// With the lock held: the system control classes enter the table once.
void add_system_classes() {
  static bool added = false;
  if (added) return;
  added = true;
  for (const KvSystemClass* s = kv_system_classes; s->name; ++s) {
    auto c = std::make_shared<WmClass>();
    c->atom = wm_atom_add(s->name);
    c->name = s->name;
    c->style = s->style;
    c->proc = s->proc;
    c->wnd_extra = s->wnd_extra;
    c->cursor = wm_system_cursor(s->cursor);
    g_classes.push_back(std::move(c));
  }
  // The dialog class keeps the atom its name "#32770" spells.
  auto dialog = std::make_shared<WmClass>();
  dialog->atom = kDialogClassAtom;
  dialog->name = "#32770";
  dialog->style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
  dialog->proc = DefDlgProcA;
  dialog->wnd_extra = DLGWINDOWEXTRA;
  dialog->cursor = wm_system_cursor(IDC_ARROW);
  g_classes.push_back(std::move(dialog));
  // So do the popup menus with "#32768".
  auto menu = std::make_shared<WmClass>();
  menu->atom = kMenuClassAtom;
  menu->name = "#32768";
  menu->style = CS_GLOBALCLASS | CS_SAVEBITS;
  menu->proc = wm_menu_popup_proc;
  menu->wnd_extra = sizeof(void*);
  menu->cursor = wm_system_cursor(IDC_ARROW);
  g_classes.push_back(std::move(menu));
}

// The class registered under the name for exactly this instance.
std::vector<std::shared_ptr<WmClass>>::iterator find_exact(LPCSTR name, HINSTANCE instance) {
  add_system_classes();
  for (auto it = g_classes.begin(); it != g_classes.end(); ++it)
    if ((*it)->instance == instance && named(**it, name)) return it;
  return g_classes.end();
}

ATOM register_class(const WNDCLASSEXA& wc) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || wc.cbClsExtra < 0 ||
      wc.cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  wm_lock();
  add_system_classes();  // before the table's end is taken below
  ATOM atom = 0;
  if (find_exact(wc.lpszClassName, wc.hInstance) != g_classes.end()) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  } else if (!(atom = wm_atom_add(wc.lpszClassName))) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    auto c = std::make_shared<WmClass>();
    c->atom = atom;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_small = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    c->menu_name = wc.lpszMenuName;
    c->wnd_extra = wc.cbWndExtra;
    c->extra.assign((size_t)wc.cbClsExtra, 0);
    g_classes.push_back(std::move(c));
  }
  wm_unlock();
  return atom;
}

void fill_info(const WmClass& c, LPCSTR name, WNDCLASSEXA* wc) {
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->cbClsExtra = (int)c.extra.size();
  wc->cbWndExtra = c.wnd_extra;
  wc->hInstance = c.instance;
  wc->hIcon = c.icon;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  wc->lpszMenuName = c.menu_name;
  wc->lpszClassName = name;
  wc->hIconSm = c.icon_small;
}

// The class field of a negative index (other than GCW_ATOM), nullptr when none.
LONG* class_field(WmClass& c, int index) {
  switch (index) {
    case GCL_MENUNAME: return (LONG*)&c.menu_name;
    case GCL_HBRBACKGROUND: return (LONG*)&c.background;
    case GCL_HCURSOR: return (LONG*)&c.cursor;
    case GCL_HICON: return (LONG*)&c.icon;
    case GCL_HICONSM: return (LONG*)&c.icon_small;
    case GCL_HMODULE: return (LONG*)&c.instance;
    case GCL_CBWNDEXTRA: return (LONG*)&c.wnd_extra;
    case GCL_WNDPROC: return (LONG*)&c.proc;
    case GCL_STYLE: return (LONG*)&c.style;
    default: return nullptr;
  }
}

// Get (value nullptr) or set one item of the class data of a window's class.
DWORD class_long(HWND hwnd, int index, const LONG* value) {
  wm_lock();
  LONG old = 0;
  if (WmWindow* w = wm_window_or_error(hwnd)) {
    WmClass& c = *w->cls;
    if (index >= 0) {
      wm_extra_access(c.extra, index, &old, value);
    } else if (index == GCW_ATOM && !value) {
      old = c.atom;
    } else if (index == GCL_CBCLSEXTRA && !value) {
      old = (LONG)c.extra.size();  // the class bytes cannot change size
    } else if (LONG* field = class_field(c, index)) {
      old = *field;
      if (value) *field = *value;
    } else {
      SetLastError(ERROR_INVALID_INDEX);
    }
  }
  wm_unlock();
  return (DWORD)old;
}

}  // namespace

std::shared_ptr<WmClass> wm_class_find(LPCSTR name, HINSTANCE instance) {
  add_system_classes();
  std::shared_ptr<WmClass> any;
  for (const auto& c : g_classes) {
    if (!name || !named(*c, name)) continue;
    if (c->instance == instance) return c;
    if (!any) any = c;
  }
  if (!any) SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
  return any;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (!lpWndClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA wc = {sizeof(WNDCLASSEXA),       lpWndClass->style,         lpWndClass->lpfnWndProc,
                    lpWndClass->cbClsExtra,    lpWndClass->cbWndExtra,    lpWndClass->hInstance,
                    lpWndClass->hIcon,         lpWndClass->hCursor,       lpWndClass->hbrBackground,
                    lpWndClass->lpszMenuName,  lpWndClass->lpszClassName, nullptr};
  return register_class(wc);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass) {
  if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return register_class(*lpWndClass);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
  wm_lock();
  BOOL ok = FALSE;
  auto it = lpClassName ? find_exact(lpClassName, hInstance) : g_classes.end();
  if (it == g_classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  } else if ((*it)->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
  } else {
    g_classes.erase(it);
    ok = TRUE;
  }
  wm_unlock();
  return ok;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx) {
  if (!lpwcx) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wm_lock();
  std::shared_ptr<WmClass> c = wm_class_find(lpszClass, hInstance);
  if (c) fill_info(*c, lpszClass, lpwcx);
  wm_unlock();
  return c ? c->atom : FALSE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
  WNDCLASSEXA wc;
  wc.cbSize = sizeof wc;
  BOOL found = lpWndClass ? GetClassInfoExA(hInstance, lpClassName, &wc) : FALSE;
  if (found) {
    lpWndClass->style = wc.style;
    lpWndClass->lpfnWndProc = wc.lpfnWndProc;
    lpWndClass->cbClsExtra = wc.cbClsExtra;
    lpWndClass->cbWndExtra = wc.cbWndExtra;
    lpWndClass->hInstance = wc.hInstance;
    lpWndClass->hIcon = wc.hIcon;
    lpWndClass->hCursor = wc.hCursor;
    lpWndClass->hbrBackground = wc.hbrBackground;
    lpWndClass->lpszMenuName = wc.lpszMenuName;
    lpWndClass->lpszClassName = wc.lpszClassName;
  } else if (!lpWndClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  return found;
}

DWORD WINAPI GetClassLongA(HWND hWnd, int nIndex) { return class_long(hWnd, nIndex, nullptr); }

DWORD WINAPI SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong) { return class_long(hWnd, nIndex, &dwNewLong); }

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  wm_lock();
  int n = 0;
  if (WmWindow* w = wm_window_or_error(hWnd)) {
    if (nMaxCount > 0 && lpClassName) {
      n = (int)std::min(w->cls->name.size(), (size_t)nMaxCount - 1);
      memcpy(lpClassName, w->cls->name.data(), (size_t)n);
      lpClassName[n] = 0;
    }
  }
  wm_unlock();
  return n;
}
