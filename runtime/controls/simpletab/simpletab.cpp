// The simple tab control "KVTabCtrl70": its store, its tabs and their
// pages, the clicks that switch them, and its registration.
#include <windows.h>

#include <cstring>

#include "controls/api/kvshr.h"
#include "controls/shr/kvsimpletab.h"
#include "kvstg.h"
#include "shlist.h"
#include "simpletab_local.h"

namespace {

// Added once to the measured label width. With no labels the width is 10 + 8 = 18.
constexpr int kPadding = 8;

// Holds the store locked while one message is handled. GlobalLock counts its locks, so a message
// that arrives during another takes a further lock on the same block and gives back just its own.
// The store is null when the window has no "KVStore" property.
struct Locked {
  HGLOBAL block;
  SimpleTabStore* store;
  explicit Locked(HWND window)
      : block((HGLOBAL)GetPropA(window, KV_SIMPLETAB_STORE)),
        store(block != nullptr ? (SimpleTabStore*)GlobalLock(block) : nullptr) {}
  ~Locked() {
    if (store != nullptr) GlobalUnlock(block);
  }
};

// The creation parameter is either null or points to at least five DWORDs, since 20 bytes are
// copied without a length check. A null one leaves the words zero, because the block is allocated
// zeroed.
LRESULT create(HWND window, const CREATESTRUCTA* cs) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SimpleTabStore));
  if (block == nullptr) return 1;
  SimpleTabStore* s = (SimpleTabStore*)GlobalLock(block);
  if (s == nullptr) {
    GlobalFree(block);
    return 1;
  }
  s->pool = kvstg_begin(0);
  if (cs->lpCreateParams != nullptr) memcpy(s->words, cs->lpCreateParams, sizeof s->words);
  s->tabs = shlist_new(s->pool, nullptr);
  s->padding = kPadding;
  GlobalUnlock(block);
  // The property is attached last, once the pool and the list exist. Until then kvTabProc finds no
  // store and hands messages to DefWindowProcA.
  SetPropA(window, KV_SIMPLETAB_STORE, block);
  return 0;
}

void destroy(HWND window) {
  // The children go first, while the property is still attached, so messages they cause in the
  // control still find its store.
  EnumChildWindows(window, KVTabCloseChildWindows, 0);
  // Taking the property off first makes later messages, such as WM_NCDESTROY, fall through to
  // DefWindowProcA instead of reaching a freed block.
  HGLOBAL block = (HGLOBAL)RemovePropA(window, KV_SIMPLETAB_STORE);
  if (block == nullptr) return;
  SimpleTabStore* s = (SimpleTabStore*)GlobalLock(block);
  if (s != nullptr) {
    // The pool pointer lives in the block, so the pool has to end before the block is freed.
    kvstg_end(s->pool);
    GlobalUnlock(block);
  }
  GlobalFree(block);
}

// Returns the first tab with the id; a duplicate further down is not reached. The walk keeps its
// place in the list itself, and a hit leaves that place on the found entry, which remove_tab()
// relies on.
SimpleTabEntry* find(SimpleTabStore* s, int id) {
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr; e = (SimpleTabEntry*)shlist_get_next(s->tabs))
    if (e->id == id) return e;
  return nullptr;
}

// Every tab the same width: the bold extent of the longest label (by
// bytes, the first of equal ones) plus the padding.
void layout(HWND window, SimpleTabStore* s) {
  const char* longest = nullptr;
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr; e = (SimpleTabEntry*)shlist_get_next(s->tabs))
    if (e->label != nullptr && (longest == nullptr || strlen(e->label) > strlen(longest))) longest = e->label;
  // Stands in for the text extent when no tab has a label.
  int width = 10;
  if (longest != nullptr) {
    HDC dc = GetDC(window);
    // Measured in bold because the selected tab is painted in bold; the width then also holds when
    // the selection moves, and no new layout is needed.
    HFONT font = simpletab_font(dc, FW_BOLD);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, longest, (int)strlen(longest), &size);
    // The old font goes back before the delete, as GDI does not delete a font that is still
    // selected into a device context.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(window, dc);
    width = size.cx;
  }
  width += s->padding;
  int i = 0;
  // With a width of 40 and a band height of 30 the second tab gets {40, 3, 80, 27}. A right edge
  // equals the next left edge, but PtInRect excludes the right edge, so a point hits one tab at
  // most.
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr;
       e = (SimpleTabEntry*)shlist_get_next(s->tabs), ++i)
    SetRect(&e->rect, i * width, 3, (i + 1) * width, (int)s->words[2] - 3);
}

LRESULT add_tab(HWND window, SimpleTabStore* s, int id, const SimpleTabEntry* in) {
  auto* e = (SimpleTabEntry*)kvstg_alc(s->pool, sizeof(SimpleTabEntry), nullptr);
  if (e == nullptr) return 0;
  // The whole record is taken over, including flags and page, so a caller can add a tab with its
  // page already set. The label and id are replaced below: the label by a copy in the pool, the id
  // by the one from wParam.
  if (in != nullptr) memcpy(e, in, sizeof *e);
  e->label = in != nullptr && in->label != nullptr ? kvstg_strdup(s->pool, in->label, nullptr) : nullptr;
  e->id = id;
  shlist_insert(s->tabs, e);
  ++s->count;
  layout(window, s);
  return id;
}

LRESULT remove_tab(SimpleTabStore* s, int id) {
  SimpleTabEntry* e = find(s, id);
  if (e == nullptr) return 1;
  // The call names no entry: it acts on the list's current place, which find() has just set. No
  // other walk of the list may come between the two.
  shlist_remove(s->tabs);
  // The label is freed before the entry that holds its pointer. The remaining rectangles are not
  // recomputed here; layout() runs at the next add.
  if (e->label != nullptr) kvstg_fee(s->pool, e->label);
  kvstg_fee(s->pool, e);
  --s->count;
  return 0;
}

// Answers 1 for a null page as well as for an unknown id. The page's visibility is left alone; it
// changes in select().
LRESULT set_page(SimpleTabStore* s, int id, HWND page) {
  SimpleTabEntry* e = page != nullptr ? find(s, id) : nullptr;
  if (e == nullptr) return 1;
  e->page = page;
  e->flags |= KVTAB_HASPAGE;
  return 0;
}

// One pass both sets and clears the flag, so the previous selection need not be known. Selection
// by id, not by entry, means tabs sharing an id are selected together.
void select(HWND window, SimpleTabStore* s, int id) {
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr; e = (SimpleTabEntry*)shlist_get_next(s->tabs)) {
    if (e->id == id) {
      e->flags |= KVTAB_SELECTED;
      if (e->page != nullptr) {
        // The page's descendants are shown too, at every depth, since showing a window does not
        // show children that are themselves hidden.
        EnumChildWindows(e->page, KVTabShowChildWindows, SW_SHOW);
        ShowWindow(e->page, SW_SHOW);
      }
    } else {
      e->flags &= ~KVTAB_SELECTED;
      if (e->page != nullptr) ShowWindow(e->page, SW_HIDE);
    }
  }
  InvalidateRect(window, nullptr, TRUE);
  // Paints at once: WM_PAINT comes back through kvTabProc before this call returns, with the new
  // flags already in place.
  UpdateWindow(window);
}

// Answers 1 when no tab is hit and 0 otherwise, also when the parent refuses or the tab is already
// selected.
LRESULT click(HWND window, SimpleTabStore* s, POINT at) {
  SimpleTabEntry* hit = nullptr;
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr && hit == nullptr;
       e = (SimpleTabEntry*)shlist_get_next(s->tabs))
    if (PtInRect(&e->rect, at)) hit = e;
  if (hit == nullptr) return 1;
  if (hit->flags & KVTAB_SELECTED) return 0;
  HWND parent = GetParent(window);
  if (SendMessageA(parent, KVTAB_SELCHANGING, (WPARAM)hit->id, (LPARAM)hit) != 0) return 0;
  // From here on the id is enough for select(), so the entry is not needed again after the parent
  // has handled KVTAB_SELCHANGE.
  const int id = hit->id;
  // The flag decides here, while select() looks at the page pointer. Parent and children are told
  // before the flags change, so a query from their handlers still sees the previous selection.
  if (!(hit->flags & KVTAB_HASPAGE)) {
    SendMessageA(parent, KVTAB_SELCHANGE, (WPARAM)id, (LPARAM)hit);
    EnumChildWindows(window, KVTabMsgAllChildren, KVTAB_REFRESH);
  }
  select(window, s, id);
  return 0;
}

LRESULT select_by_id(HWND window, SimpleTabStore* s, int id) {
  SimpleTabEntry* e = find(s, id);
  // Goes through click(), so the parent can refuse here too. A point one pixel inside the corner,
  // (41, 4) for {40, 3, 80, 27}, hits that very tab.
  if (e != nullptr) click(window, s, POINT{e->rect.left + 1, e->rect.top + 1});
  return 0;
}

// A selected tab without a page counts as none and gives 0.
LRESULT selected_page(SimpleTabStore* s) {
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr; e = (SimpleTabEntry*)shlist_get_next(s->tabs))
    if ((e->flags & KVTAB_SELECTED) && e->page != nullptr) return e->id;
  return 0;
}

LRESULT send_to_page(SimpleTabStore* s, UINT message) {
  for (auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs); e != nullptr; e = (SimpleTabEntry*)shlist_get_next(s->tabs))
    if ((e->flags & KVTAB_SELECTED) && e->page != nullptr) SendMessageA(e->page, message, 0, 0);
  return 0;
}

LRESULT dispatch(HWND window, SimpleTabStore* s, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: simpletab_paint(window, s); return 0;
    case WM_SIZE:
      // A zero lParam is a client area of 0 by 0, as when minimized, and needs no refresh.
      if (lparam != 0) {
        InvalidateRect(window, nullptr, TRUE);
        // Posted, not sent, so the children hear the refresh from the message loop, after the
        // sizing call is over.
        PostMessageA(window, KVTAB_BROADCAST, 0, KVTAB_REFRESH);
      }
      return 0;
    // The casts to short keep the sign: 0xFFFF becomes -1, not 65535.
    case WM_LBUTTONDOWN: return click(window, s, POINT{(short)LOWORD(lparam), (short)HIWORD(lparam)});
    case WM_COMMAND:
    case WM_MOUSEMOVE: return 0;
    case KVTAB_ADDTAB: return add_tab(window, s, (int)wparam, (const SimpleTabEntry*)lparam);
    case KVTAB_REMOVETAB: return remove_tab(s, (int)wparam);
    case KVTAB_SETPAGE: return set_page(s, (int)wparam, (HWND)lparam);
    case KVTAB_NOTIFYCHILDREN: EnumChildWindows(window, KVTabMsgAllChildren, KVTAB_NOTIFYCHILDREN); return 0;
    case KVTAB_SELECT: return select_by_id(window, s, (int)wparam);
    case KVTAB_BROADCAST: EnumChildWindows(window, KVTabMsgAllChildren, lparam); return 0;
    case KVTAB_GETSELECTED: return selected_page(s);
    case KVTAB_SENDTOPAGE: return send_to_page(s, (UINT)lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

LRESULT KVAPI kvTabProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Creation and destruction are handled before the lock is taken: the first has no store yet, the
  // second frees the block, which this call must not be holding.
  if (message == WM_CREATE) return create(window, (const CREATESTRUCTA*)lparam);
  if (message == WM_DESTROY) {
    destroy(window);
    return 0;
  }
  Locked locked(window);
  if (locked.store == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return dispatch(window, locked.store, message, wparam, lparam);
}

BOOL KVAPI KVTabMsgAllChildren(HWND child, LPARAM message) {
  // EnumChildWindows also visits deeper descendants. The test on the direct parent lets a page
  // through but passes over a button inside that page.
  if (GetPropA(GetParent(child), KV_SIMPLETAB_STORE) != nullptr) SendMessageA(child, (UINT)message, 0, 0);
  // TRUE keeps the enumeration going; FALSE would end it at this child.
  return TRUE;
}

BOOL KVAPI KVTabCloseChildWindows(HWND child, LPARAM) {
  // Destroying a child takes its own children along, so a handle met later in the enumeration may
  // already be gone.
  if (IsWindow(child)) DestroyWindow(child);
  return TRUE;
}

BOOL KVAPI KVTabShowChildWindows(HWND child, LPARAM show) {
  ShowWindow(child, (int)show);
  return TRUE;
}

int KVAPI kvTabHardLink(void) { return 0; }

int KVAPI KVSHR_RegisterTabCtrl(void) {
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = kvTabProc;
  // KVSHR_Instance must be set before this runs, as the class is registered and later looked up
  // under it.
  wc.hInstance = KVSHR_Instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  wc.lpszClassName = KV_SIMPLETAB_CLASS;
  if (RegisterClassA(&wc) != 0) return 1;
  // A refused registration, for example because the name is taken, leaves the brush with this
  // function.
  DeleteObject(wc.hbrBackground);
  return 0;
}

int KVAPI KVSHR_UnregisterTabCtrl(void) {
  WNDCLASSA wc = {};
  // The brush handle is kept nowhere but in the class, so it has to be read while the class is
  // still registered.
  if (GetClassInfoA(KVSHR_Instance, KV_SIMPLETAB_CLASS, &wc) && wc.hbrBackground != nullptr)
    DeleteObject(wc.hbrBackground);
  return UnregisterClassA(KV_SIMPLETAB_CLASS, KVSHR_Instance);
}
