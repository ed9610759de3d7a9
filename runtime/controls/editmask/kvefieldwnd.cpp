// The field record behind a window: attached under the property "MAIN" as
// a movable 4-byte global block holding its address, made at creation and
// freed when the window goes; and the base edit procedure under the field.
#include <string.h>

#include <mutex>

#include "kvefield.h"
#include "controls/api/kvshr.h"
#include "winctl.h"

namespace {

// Ties a window to its field record and runs that record's life. KVE_Init creates the record,
// attaches it and then starts it with mask, value and spin; kveDestroyField takes these apart
// again in a set order. In between, code that holds just a window reaches the record through
// kveFieldFromWindow. Messages for the underlying control go through kveBase to one edit procedure
// shared by the fields, kept in g_base under g_base_lock.
constexpr char kProperty[] = "MAIN";

std::once_flag g_atom_once;
WNDPROC g_base = nullptr;
std::mutex g_base_lock;

// If no memory is left for the block, no property is set and later lookups on the window answer
// null. Detach before attaching again, because SetPropA replaces the handle and does not free the
// earlier block.
void attach(HWND window, KVE_FIELD* f) {
  std::call_once(g_atom_once, [] { GlobalAddAtomA(kProperty); });
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(KVE_FIELD*));
  if (!block) return;
  *(KVE_FIELD**)GlobalLock(block) = f;
  GlobalUnlock(block);
  SetPropA(window, kProperty, block);
}

}  // namespace

void kveSetBaseProc(WNDPROC base) {
  std::lock_guard<std::mutex> guard(g_base_lock);
  g_base = base;
}

WNDPROC kveBaseProc() {
  std::lock_guard<std::mutex> guard(g_base_lock);
  // Unless kveSetBaseProc has set one, the system's edit class supplies the procedure; a failed
  // lookup is tried again on the next call.
  if (!g_base) {
    WNDCLASSA edit;
    if (GetClassInfoA(nullptr, "edit", &edit)) g_base = edit.lpfnWndProc;
  }
  return g_base;
}

LRESULT kveBase(KVE_FIELD* f, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcA(kveBaseProc(), f->window, message, wparam, lparam);
}

KVE_FIELD* kveFieldFromWindow(HWND window) {
  HANDLE block = window ? GetPropA(window, kProperty) : nullptr;
  if (!block) return nullptr;
  auto* at = (KVE_FIELD**)GlobalLock(block);
  KVE_FIELD* f = at ? *at : nullptr;
  GlobalUnlock(block);
  return f;
}

void kveAttachField(HWND window, KVE_FIELD* f) { attach(window, f); }

void kveDetachField(HWND window) {
  if (HANDLE block = RemovePropA(window, kProperty)) GlobalFree(block);
}

char* kveDup(KVE_FIELD* f, const char* text) { return kvstg_strdup(f->pool, text, f->subpool); }

void kveFree(KVE_FIELD* f, void* block) {
  if (block) kvstg_fee(f->pool, block);
}

char* kveWindowText(KVE_FIELD* f) {
  int length = (int)kveBase(f, WM_GETTEXTLENGTH, 0, 0);
  // The length excludes the terminator: for "12/05" it is 5, so 6 bytes are taken. The caller owns
  // the block and frees it with kveFree.
  auto* text = (char*)kvstg_alc(f->pool, (DWORD)length + 1, f->subpool);
  if (!text) return nullptr;
  text[0] = '\0';
  kveBase(f, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
  return text;
}

void kveSetWindowText(KVE_FIELD* f, const char* text) {
  KVE_UtilSetFormatRect(f->window);
  kveBase(f, WM_SETTEXT, 0, (LPARAM)text);
  KVE_UtilSetFormatRect(f->window);
}

KVE_FIELD* kveCreateField(HWND window, const KVE_CREATE* c) {
  if (!c) return nullptr;
  auto* f = (KVE_FIELD*)kvstg_alc(c->pool, kKveFieldBytes, c->subpool);
  if (!f) return nullptr;
  memset(f, 0, kKveFieldBytes);
  f->pool = c->pool;
  f->subpool = c->subpool;
  f->type = c->type;
  f->window = window;
  if (c->flags & KVE_CREATE_SPIN) f->state |= kveHasSpin;
  if (c->flags & KVE_CREATE_AUTOSKIP) f->state |= kveAutoskip;
  if (c->flags & KVE_CREATE_LIST_ONLY) f->state |= kveListOnly;
  if (c->flags & KVE_CREATE_CODE_TABLE) f->state |= kveUseCodeTable;
  // KVE_SetSpin below is given just the window, so the record has to be attached first.
  attach(window, f);
  if (f->state & kveHasSpin) {
    DWORD flags = (c->flags & KVE_CREATE_LIST_ONLY ? kveSpinListOnly : 0) |
                  (c->flags & KVE_CREATE_CODE_TABLE ? kveSpinCodeTable : 0);
    KVE_SetSpin(window, (int)c->spin_increment, c->spin_range, c->code_table, flags);
  }
  return f;
}

// The mask, the first value and the spin of a new field; answers as
// KVE_Init does.
DWORD kveStartField(KVE_FIELD* f, const KVE_CREATE* c) {
  // Mask first, as the value is shown through it. The last step taken decides the answer: the
  // mask's result, the value's if one is given, the spin's handle if it was created.
  DWORD answer = (DWORD)KVE_FmtSetMask(f->window, c->mask, (int)c->type);
  if (c->value) answer = (DWORD)KVE_FmtSetDataString(f->window, c->value);
  if (f->state & kveHasSpin) {
    f->spin = CreateWindowExA(0, "spin", "", WS_CHILD, 0, 0, 0, 0, f->window, nullptr, KVSHR_Instance, f);
    if (f->spin) answer = (DWORD)(ULONG_PTR)f->spin;
  }
  return answer;
}

void kveDestroyField(HWND window, KVE_FIELD* f) {
  // The spin goes first; a spin the window manager destroys only after its
  // parent no longer reaches the record.
  if (HWND spin = f->spin) {
    DestroyWindow(spin);
    if (IsWindow(spin)) kveDetachField(spin);
  }
  f->spin = nullptr;
  kveFree(f, f->spin_range);
  f->spin_range = nullptr;
  kveFreeCodeTable(f);
  kveDropNumberFormat(f);
  kveFree(f, f->mask);
  // Detached before it is freed, so that no lookup by window can return a freed record. The record
  // goes last because the frees above use f->pool.
  kveDetachField(window);
  kvstg_fee(f->pool, f);
}

DWORD KVAPI KVE_Init(HWND window, const KVE_CREATE* create) {
  KVE_FIELD* f = kveCreateField(window, create);
  if (!f) return 0;
  f->control_id = (DWORD)GetDlgCtrlID(window);
  f->parent = GetParent(window);
  return kveStartField(f, create);
}

// Just the lowest bit of on counts: 3 switches autoskip on, 2 switches it off.
void KVAPI KVE_SetAutoskip(HWND window, int on) {
  if (KVE_FIELD* f = kveFieldFromWindow(window)) f->state = (on & 1) ? f->state | kveAutoskip : f->state & ~kveAutoskip;
}

void KVAPI KVE_UtilSetFormatRect(HWND window) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f || !(f->state & kveHasSpin)) return;
  RECT r;
  GetClientRect(window, &r);
  // Keeps the text clear of the spin: a client width of 100 with a 17-pixel scroll bar leaves a
  // right edge of 81.
  r.right -= GetSystemMetrics(SM_CXVSCROLL) + 2;
  kveBase(f, EM_SETRECT, 0, (LPARAM)&r);
}

short KVAPI KVE_FmtGetDataType(HWND window) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  return f ? (short)f->type : 0;
}
