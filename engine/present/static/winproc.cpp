// The static's window procedure: its record from the creation parameter,
// its text, painting, the drop-down it opens and the characters typed.
#include <string.h>

#include "core/api/rzwindow.h"
#include "present/api/rzcontrol.h"
#include "static_local.h"

namespace {

// The record lives in the owner's pool: only while the parent still holds
// a live instance is there one.
RZ_STATIC* record_of(HWND window) {
  // The parent's instance is looked up first, so a record whose pool may have gone with its owner
  // is never handed out.
  if (!rzInstanceFromWindow(GetParent(window))) return nullptr;
  // This slot is zero until create() fills it and after destroy() clears it, so the answer can be
  // null here too.
  return reinterpret_cast<RZ_STATIC*>(GetWindowLongA(window, 0));
}

void create(HWND window, const CREATESTRUCTA* cs) {
  auto* owner = static_cast<RZ_INSTANCE*>(cs ? cs->lpCreateParams : nullptr);
  // Without a live owner or memory the window still comes into being, only without a record, and
  // its messages then go to DefWindowProcA.
  if (!owner || !rzInstanceIsLive(owner)) return;
  auto* st = static_cast<RZ_STATIC*>(kvstg_alc(owner->pool, sizeof(RZ_STATIC), owner->sub));
  if (!st) return;
  // Text, font and drop-down must start as null: WM_GETTEXTLENGTH tests the text pointer, and
  // destroy() hands it to kvstg_fee.
  memset(st, 0, sizeof *st);
  st->owner = owner;
  st->pool = owner->pool;
  st->sub = owner->sub;
  st->window = window;
  st->last_key_time = 0x7FFFFFFF;
  SetWindowLongA(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(st)));
}

void destroy(HWND window, RZ_STATIC* st) {
  // The text goes first, since its pointer is in the record freed next. The slot is cleared so
  // that messages after WM_DESTROY find no record.
  kvstg_fee(st->pool, st->text);
  kvstg_fee(st->pool, st);
  SetWindowLongA(window, 0, 0);
}

// The focus highlight follows the focus and the drop-down's visibility.
void refresh(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  // Sends the WM_PAINT now rather than when the message queue runs empty.
  UpdateWindow(window);
}

}  // namespace

extern "C" LRESULT CALLBACK rzWinProcStatic(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Handled ahead of the lookup, because the record does not exist before create() has run.
  if (message == WM_CREATE) {
    create(window, reinterpret_cast<const CREATESTRUCTA*>(lparam));
    return DefWindowProcA(window, message, wparam, lparam);
  }
  RZ_STATIC* st = record_of(window);
  if (!st) {
    // With the owner gone only the slot is cleared; nothing is freed through the old pointer.
    if (message == WM_DESTROY) SetWindowLongA(window, 0, 0);
    return DefWindowProcA(window, message, wparam, lparam);
  }
  switch (message) {
    case WM_DESTROY:
      destroy(window, st);
      return 0;
    case WM_SIZE:
      st->width = LOWORD(lparam);
      st->height = HIWORD(lparam);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case RZ_ST_DROPDOWN_CHANGED:
      refresh(window);
      return 0;
    case WM_SETTEXT:
      st::set_text(st, reinterpret_cast<const char*>(lparam));
      return 0;
    case WM_GETTEXT:
      return st::get_text(st, reinterpret_cast<char*>(lparam), static_cast<int32_t>(wparam));
    case WM_GETTEXTLENGTH:
      // Counts the bytes without the terminating zero, 0 when no text was set.
      return st->text ? static_cast<LRESULT>(strlen(st->text)) : 0;
    case WM_PAINT:
      st::paint(st);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      return rzFillBackground(st->owner, reinterpret_cast<HDC>(wparam), &client);
    }
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wparam);
      // A non-zero lparam is the sender's request to redraw at once.
      if (lparam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using arrows, Tab and other keys for its own navigation, so they reach
      // this window.
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_CHAR:
      // The cast keeps bytes above 127 positive: 0x82 arrives as 130, not -126.
      st::type_ahead(st, static_cast<unsigned char>(wparam));
      return 0;
    case WM_LBUTTONDOWN:
      st::toggle_dropdown(st);
      return 0;
    case RZ_ST_SETDROPDOWN:
      st->dropdown = reinterpret_cast<HWND>(wparam);
      st->dropdown_is_child = lparam != 0;
      return 0;
    case RZ_ST_NOP:
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}
