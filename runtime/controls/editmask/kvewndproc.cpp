// The window procedure of the edit-mask field class "KVEDIT70" over the
// platform edit control, and the registration of the class.
#include "kveclasses.h"
#include "kvefield.h"
#include "kvshr.h"

namespace {

constexpr char kFieldClass[] = "KVEDIT70";

LRESULT on_create(HWND window, WPARAM wparam, LPARAM lparam) {
  auto* cs = (const CREATESTRUCTA*)lparam;
  const auto* create = cs ? (const KVE_CREATE*)cs->lpCreateParams : nullptr;
  KVE_FIELD* f = kveCreateField(window, create);
  if (!f) return CallWindowProcA(kveBaseProc(), window, WM_CREATE, wparam, lparam);
  f->control_id = (DWORD)(ULONG_PTR)cs->hMenu;
  f->parent = cs->hwndParent;
  LRESULT answer = kveBase(f, WM_CREATE, wparam, lparam);
  if (answer != -1) kveStartField(f, create);
  return answer;
}

}  // namespace

LRESULT KVAPI KVE_SuperEditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return on_create(window, wparam, lparam);
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return CallWindowProcA(kveBaseProc(), window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      kveDestroyField(window, f);
      return CallWindowProcA(kveBaseProc(), window, message, wparam, lparam);
    case WM_WININICHANGE:
      kveLoadLocale();
      kveDropNumberFormat(f);
      break;
    default: break;
  }
  return kveBase(f, message, wparam, lparam);
}

int kveRegisterClasses(void) {
  WNDCLASSA wc;
  if (!GetClassInfoA(nullptr, "edit", &wc)) return 0;
  kveSetBaseProc(wc.lpfnWndProc);
  wc.style |= CS_GLOBALCLASS;
  wc.hInstance = KVSHR_Instance;
  wc.lpszMenuName = nullptr;
  wc.lpfnWndProc = (WNDPROC)KVE_SuperEditWndProc;
  wc.lpszClassName = kFieldClass;
  if (!RegisterClassA(&wc)) return 0;
  kveLoadBehaviors();
  kveLoadLocale();
  return 1;
}

int kveUnregisterClasses(int keep) {
  if (keep) return 0;
  UnregisterClassA(kFieldClass, KVSHR_Instance);
  return 1;
}
