// Drag and drop of data objects between windows of the process: drop
// targets registered on windows, and the modal loop of a drag over the
// thread's input with the mouse captured by a window of the loop's own.
#include "kvplat_responder.h"
#include "modal_ask.h"
#include "ole2.h"
#include "winuser.h"

namespace {

constexpr char kTargetProperty[] = "OleDropTargetInterface";
constexpr char kTrackerClass[] = "KvOleDragTracker";

IDropTarget* target_of(HWND w) { return static_cast<IDropTarget*>(GetPropA(w, kTargetProperty)); }

// The registered window at the screen point: the window there or its
// nearest registered ancestor.
HWND registered_at(POINT pt) {
  for (HWND w = WindowFromPoint(pt); w != nullptr; w = GetParent(w))
    if (target_of(w) != nullptr) return w;
  return nullptr;
}

DWORD keys_of(SHORT (*state)(int)) {
  DWORD keys = 0;
  const struct {
    int vk;
    DWORD bit;
  } map[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
             {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
  for (const auto& m : map)
    if (state(m.vk) < 0) keys |= m.bit;
  return keys;
}
SHORT async_state(int vk) { return GetAsyncKeyState(vk); }
SHORT queue_state(int vk) { return GetKeyState(vk); }

HWND make_tracker() {
  static ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kTrackerClass;
    return RegisterClassA(&wc);
  }();
  return atom != 0 ? CreateWindowExA(0, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)
                   : nullptr;
}

struct Drag {
  IDataObject* data;
  IDropSource* source;
  DWORD allowed;
  HWND over = nullptr;
  IDropTarget* target = nullptr;  // held while the mouse is over its window
  DWORD effect = DROPEFFECT_NONE;

  void leave() {
    if (target == nullptr) return;
    target->lpVtbl->DragLeave(target);
    target->lpVtbl->Release(target);
    target = nullptr;
    over = nullptr;
  }

  void feedback() {
    if (source->lpVtbl->GiveFeedback(source, effect) == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor(LoadCursorA(nullptr, effect == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
  }

  // The mouse is at pt with the keys: entered, moved within or left.
  void track(POINT pt, DWORD keys) {
    HWND w = registered_at(pt);
    if (w != over) {
      leave();
      effect = DROPEFFECT_NONE;
      if (w != nullptr) {
        target = target_of(w);
        target->lpVtbl->AddRef(target);
        over = w;
        effect = allowed;
        if (FAILED(target->lpVtbl->DragEnter(target, data, keys, pt, &effect))) effect = DROPEFFECT_NONE;
      }
    } else if (target != nullptr) {
      effect = allowed;
      if (FAILED(target->lpVtbl->DragOver(target, keys, pt, &effect))) effect = DROPEFFECT_NONE;
    }
    feedback();
  }

  HRESULT drop(POINT pt, DWORD keys) {
    if (target == nullptr) {
      effect = DROPEFFECT_NONE;
      return DRAGDROP_S_DROP;
    }
    if (effect == DROPEFFECT_NONE) {
      leave();
      return DRAGDROP_S_DROP;
    }
    IDropTarget* t = target;
    target = nullptr;
    over = nullptr;
    effect = allowed;
    HRESULT hr = t->lpVtbl->Drop(t, data, keys, pt, &effect);
    t->lpVtbl->Release(t);
    if (FAILED(hr)) {
      effect = DROPEFFECT_NONE;
      return hr;
    }
    return DRAGDROP_S_DROP;
  }

  // One input message: S_OK to go on, else the drag's answer.
  HRESULT step(const MSG& m) {
    const DWORD keys = keys_of(queue_state);
    const BOOL escape = m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
    const HRESULT hr = source->lpVtbl->QueryContinueDrag(source, escape, keys);
    if (hr == DRAGDROP_S_DROP) return drop(m.pt, keys);
    if (hr != S_OK) {
      leave();
      effect = DROPEFFECT_NONE;
      return hr;
    }
    track(m.pt, keys);
    return S_OK;
  }
};

// The next input message of the loop, after the windows are painted; false
// when the drag is to end (*end: dropped where the mouse is, else cancelled).
bool next_input(const Drag& d, MSG* m, bool* end) {
  *end = false;
  MSG p;
  while (PeekMessageA(&p, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&p);
  if (PeekMessageA(m, nullptr, WM_NCMOUSEMOVE, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT)) return true;
  for (;;) {
    KVPLAT_MODAL loop = {KVPLAT_MODAL_DRAGDROP, d.over, nullptr};
    LONG_PTR value = 0;
    switch (kvuser::modal_ask(loop, &value)) {
      case KVPLAT_MODAL_RUN: return PeekMessageA(m, nullptr, WM_NCMOUSEMOVE, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT) != FALSE;
      case KVPLAT_MODAL_END: *end = true; return false;
      case KVPLAT_MODAL_PASS: break;
      default: return false;
    }
    // Headless no input would ever come; a person at a display gives it.
    if (!wm_person_input()) return false;
    wm_wait_person_input();
    if (PeekMessageA(m, nullptr, WM_NCMOUSEMOVE, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT)) return true;
  }
}

}  // namespace

HRESULT WINAPI RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  if (pDropTarget == nullptr) return E_INVALIDARG;
  if (target_of(hwnd) != nullptr) return DRAGDROP_E_ALREADYREGISTERED;
  pDropTarget->lpVtbl->AddRef(pDropTarget);
  if (!SetPropA(hwnd, kTargetProperty, pDropTarget)) {
    pDropTarget->lpVtbl->Release(pDropTarget);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT WINAPI RevokeDragDrop(HWND hwnd) {
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  IDropTarget* target = static_cast<IDropTarget*>(RemovePropA(hwnd, kTargetProperty));
  if (target == nullptr) return DRAGDROP_E_NOTREGISTERED;
  target->lpVtbl->Release(target);
  return S_OK;
}

HRESULT WINAPI DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
  if (pDataObj == nullptr || pDropSource == nullptr || pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  HWND tracker = make_tracker();
  if (tracker == nullptr) return E_OUTOFMEMORY;
  HWND had_capture = GetCapture();
  SetCapture(tracker);
  Drag d{pDataObj, pDropSource, dwOKEffects};
  // Where the drag starts: the target under the mouse is entered at once.
  POINT at{};
  GetCursorPos(&at);
  d.track(at, keys_of(async_state));
  HRESULT hr = S_OK;
  while (hr == S_OK) {
    MSG m;
    bool end = false;
    if (next_input(d, &m, &end)) {
      hr = d.step(m);
      continue;
    }
    GetCursorPos(&at);
    if (end) {
      hr = d.drop(at, keys_of(async_state));
    } else {
      d.leave();
      d.effect = DROPEFFECT_NONE;
      hr = DRAGDROP_S_CANCEL;
    }
  }
  if (GetCapture() == tracker) ReleaseCapture();
  if (had_capture != nullptr && IsWindow(had_capture)) SetCapture(had_capture);
  DestroyWindow(tracker);
  *pdwEffect = d.effect;
  return hr;
}

HRESULT WINAPI CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL) {
  if (pUnk == nullptr) return E_INVALIDARG;
  if (fLock) pUnk->lpVtbl->AddRef(pUnk);
  else pUnk->lpVtbl->Release(pUnk);
  return S_OK;
}
