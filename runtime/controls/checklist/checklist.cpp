// The check list "KVCheckList32_70": a superclass of the list box. Each item
// carries a record {checked, application value} as its list-box item data;
// the control draws the items (owner-drawn, fixed height, with strings) with
// a check box from an image list that the first check list of the process
// builds and the last one destroys. Its object sits in the 4 window bytes
// behind the list box's own.
#include <windows.h>

#include <cstdlib>

#include "controls/shr/kvchecklist.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"

namespace {
constexpr int kBox = 13;  // the check box's width and height
constexpr int kBoxesBitmap = 11002;

// A window without this object is not set up: KVCheckListProc then leaves its messages to the
// plain list box.
struct KV_CHECKLIST {
  HWND window;
};

// Allocated by add_item, freed on WM_DELETEITEM or WM_DESTROY. checked is kept to 0 or 1; value is
// what LB_GETITEMDATA and LB_SETITEMDATA reach from outside.
struct KV_CLITEM {
  int checked;
  LPARAM value;
};

WNDPROC g_listbox_proc = nullptr;
// Doubles as the offset of the own object, so it must hold the size from before
// KVCheckList_Register adds 4.
int g_listbox_extra = 0;
KV_IMAGELIST g_boxes = nullptr;
int g_lists = 0;

LRESULT base(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProcA(g_listbox_proc, w, m, wp, lp); }

KV_CHECKLIST* object_of(HWND w) { return (KV_CHECKLIST*)GetWindowLongA(w, g_listbox_extra); }

// Asks the list box directly, because LB_GETITEMDATA sent to the window answers the application
// value, not the record. Null for an index out of range and for an item whose record could not be
// allocated.
KV_CLITEM* record_of(HWND w, WPARAM index) {
  const LRESULT r = base(w, LB_GETITEMDATA, index, 0);
  return r == LB_ERR ? nullptr : (KV_CLITEM*)r;
}

bool no_selection(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & LBS_NOSEL) != 0; }

// Builds the check-box images for the first check list; false when they
// cannot be made.
bool first_in() {
  if (g_lists++ > 0) return true;
  g_boxes = KVImageList_Create(kBox, kBox, KVILC_COLOR8, 2, 1);
  if (g_boxes == nullptr) {
    --g_lists;
    return false;
  }
  // draw_item takes image 0 as clear, 1 as checked and 2 as checked on a disabled item.
  HBITMAP boxes = LoadBitmapA(KVSHR_Instance, MAKEINTRESOURCEA(kBoxesBitmap));
  if (boxes != nullptr) {
    KVImageList_Add(g_boxes, boxes, nullptr);
    DeleteObject(boxes);
  }
  return true;
}

void last_out() {
  if (--g_lists > 0) return;
  KVImageList_Destroy(g_boxes);
  g_boxes = nullptr;
}

void draw_item(HWND w, const DRAWITEMSTRUCT* d) {
  // An empty list box with the focus is drawn with item -1, which has neither record nor text.
  if (d->itemID == (UINT)-1) return;
  HDC dc = d->hDC;
  COLORREF text, back;
  if (d->itemState & ODS_DISABLED) {
    text = GetSysColor(COLOR_GRAYTEXT);
    back = GetSysColor(COLOR_WINDOW);
  } else if (!(d->itemState & ODS_SELECTED) || no_selection(w)) {
    text = GetSysColor(COLOR_WINDOWTEXT);
    back = GetSysColor(COLOR_WINDOW);
  } else {
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
  }
  const COLORREF old_text = SetTextColor(dc, text), old_back = SetBkColor(dc, back);
  const KV_CLITEM* item = (const KV_CLITEM*)d->itemData;
  const int image = item == nullptr || !item->checked ? 0 : (d->itemState & ODS_DISABLED) ? 2 : 1;
  KVImageList_Draw(g_boxes, image, dc, d->rcItem.left, d->rcItem.top, KVILD_TRANSPARENT);
  RECT area = d->rcItem;
  area.left += kBox;
  char small[256];
  const LRESULT length = base(w, LB_GETTEXTLEN, d->itemID, 0);
  // A text of 255 characters still fits small with its terminator; 256 characters allocate 257
  // bytes. An error answer of -1 leaves the label empty.
  char* label = length >= (LRESULT)sizeof small ? (char*)malloc((size_t)length + 1) : small;
  if (label != nullptr) {
    label[0] = 0;
    if (length >= 0) base(w, LB_GETTEXT, d->itemID, (LPARAM)label);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    DrawTextA(dc, label, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (label != small) free(label);
  }
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  if (d->itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
}

void notify_toggled(HWND w) {
  NMHDR head = {w, (UINT_PTR)GetDlgCtrlID(w), (UINT)KVCLN_CHECKCHANGED};
  SendMessageA(GetParent(w), WM_NOTIFY, (WPARAM)(short)head.idFrom, (LPARAM)&head);
}

// Inverts an item's check and tells the parent; false for an item without
// a record.
bool toggle(HWND w, WPARAM index) {
  const KV_CLITEM* item = record_of(w, index);
  if (item == nullptr) return false;
  // Sent as a message so that the check is repainted too. KVCLM_SETCHECK does not tell the parent,
  // so a check set by the program stays silent and only clicks and the space bar notify.
  SendMessageA(w, KVCLM_SETCHECK, index, !item->checked);
  notify_toggled(w);
  return true;
}

// The record goes to the index the list box answers, not to wp, since a sorted list picks the
// place itself. If the allocation fails the item stays, is drawn clear and answers -1 for its
// check.
LRESULT add_item(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const LRESULT index = base(w, m, wp, lp);
  if (index == LB_ERR || index == LB_ERRSPACE) return index;
  KV_CLITEM* item = (KV_CLITEM*)calloc(1, sizeof(KV_CLITEM));
  if (item != nullptr) base(w, LB_SETITEMDATA, (WPARAM)index, (LPARAM)item);
  return index;
}

void free_records(HWND w) {
  const LRESULT n = base(w, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    free(record_of(w, (WPARAM)i));
    // Zeroed so that a WM_DELETEITEM arriving later in the teardown frees null and not the same
    // record again.
    base(w, LB_SETITEMDATA, (WPARAM)i, 0);
  }
}

LRESULT create(HWND w, WPARAM wp, LPARAM lp) {
  SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  if (!first_in()) return -1;
  KV_CHECKLIST* cl = (KV_CHECKLIST*)calloc(1, sizeof(KV_CHECKLIST));
  if (cl == nullptr) {
    // The window lives on as a list box without an object, so WM_NCDESTROY will not give back its
    // share of the images; that has to happen here.
    last_out();
    return base(w, WM_CREATE, wp, lp);
  }
  cl->window = w;
  // Stored before the list box sees WM_CREATE, so that a WM_MEASUREITEM the parent passes back
  // meanwhile reaches dispatch and gets the height of 13.
  SetWindowLongA(w, g_listbox_extra, (LONG)cl);
  return base(w, WM_CREATE, wp, lp);
}

LRESULT dispatch(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case KVCLM_SETCHECK: {
      KV_CLITEM* item = record_of(w, wp);
      if (item == nullptr) return -1;
      item->checked = lp != 0;
      InvalidateRect(w, nullptr, TRUE);
      UpdateWindow(w);
      return 0;
    }
    case KVCLM_GETCHECK: {
      const KV_CLITEM* item = record_of(w, wp);
      return item == nullptr ? -1 : item->checked;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      return add_item(w, m, wp, lp);
    case LB_GETITEMDATA: {
      const KV_CLITEM* item = record_of(w, wp);
      return item == nullptr ? -1 : item->value;
    }
    case LB_SETITEMDATA: {
      KV_CLITEM* item = record_of(w, wp);
      if (item == nullptr) return -1;
      item->value = lp;
      return 0;
    }
    // The platform sends the measure, draw and delete messages to the list box's parent; these
    // cases run when the parent passes them back.
    case WM_MEASUREITEM:
      ((MEASUREITEMSTRUCT*)lp)->itemHeight = kBox;
      return 1;
    case WM_DRAWITEM:
      draw_item(w, (const DRAWITEMSTRUCT*)lp);
      return 1;
    case WM_DELETEITEM:
      free((void*)((const DELETEITEMSTRUCT*)lp)->itemData);
      return 1;
    case WM_DESTROY:
      free_records(w);
      break;
    case WM_LBUTTONDOWN: {
      // An x up to and including 13 counts as the box; 14 is a click on the text and goes to the
      // list box. A click that toggles ends here, so it does not select the item.
      if (no_selection(w) || (short)LOWORD(lp) > kBox) break;
      const LRESULT at = base(w, LB_ITEMFROMPOINT, 0, lp);
      if (HIWORD(at) != 0) break;  // below the last item: nothing to toggle
      if (toggle(w, LOWORD(at))) return 0;
      break;
    }
    case WM_KEYDOWN:
      if (wp != VK_SPACE || no_selection(w)) break;
      // Without a selection LB_GETCURSEL answers -1, record_of finds nothing and the key goes on
      // to the list box.
      if (toggle(w, (WPARAM)base(w, LB_GETCURSEL, 0, 0))) return 0;
      break;
  }
  return base(w, m, wp, lp);
}
}  // namespace

LRESULT KVAPI KVCheckListProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE && object_of(window) == nullptr) return create(window, wparam, lparam);
  KV_CHECKLIST* cl = object_of(window);
  if (cl == nullptr) return base(window, message, wparam, lparam);
  // The list box finishes first; the object and the share of the images go only after its last
  // message.
  if (message == WM_NCDESTROY) {
    const LRESULT r = base(window, message, wparam, lparam);
    free(cl);
    last_out();
    return r;
  }
  return dispatch(window, message, wparam, lparam);
}

ATOM KVCheckList_Register(void) {
  WNDCLASSA wc = {};
  if (!GetClassInfoA(nullptr, "listbox", &wc)) return 0;
  g_listbox_proc = wc.lpfnWndProc;
  g_listbox_extra = wc.cbWndExtra;
  wc.style |= CS_GLOBALCLASS;
  wc.cbWndExtra += 4;
  wc.lpfnWndProc = KVCheckListProc;
  wc.hInstance = KVSHR_Instance;
  wc.lpszClassName = KV_CHECKLIST_CLASS;
  return RegisterClassA(&wc);
}

int KVCheckList_Unregister(void) { return UnregisterClassA(KV_CHECKLIST_CLASS, KVSHR_Instance); }
