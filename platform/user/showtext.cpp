// The text view: one line on standard output for each change of a window,
//   <indent><event> <class> <id> "<text>" <left> <top> <right> <bottom>
// the indent two spaces for each parent, the id a child's control id or a
// top-level window's handle (0x and eight hex digits), the text in double
// quotes with a backslash before a quote or a backslash and control bytes as
// \xHH, the rectangle the window's (in its parent's client coordinates; the
// screen's for a top-level window). Message-only windows are not shown.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <set>
#include <string>

#include "wm_showtext.h"
#include "wm_state.h"

namespace {

// The windows whose creation was shown (guarded by the window-manager lock):
// only they report changes, so that nothing of a window shows before its
// creation line nor after its destruction line.
std::set<HWND>& announced() {
  static std::set<HWND> s;
  return s;
}

// Whether the setting asks for the text view: -1 until the environment is
// read, on the first change of a window after start-up or after
// wm_show_reread (every move asks, and getenv walks the whole environment).
std::atomic<int> g_showing{-1};

bool showing() {
  int on = g_showing.load(std::memory_order_relaxed);
  if (on < 0) {
    const char* v = getenv("KVPLAT_SHOW");
    on = v && strcmp(v, "text") == 0;
    g_showing.store(on, std::memory_order_relaxed);
  }
  return on != 0;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += (char)c;
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += (char)c;
    }
  }
  return out + "\"";
}

// With the lock held: writes the line of the event for w.
void write_line(const char* event, WmWindow* w) {
  std::string indent;
  for (WmWindow* p = wm_window(w->parent); p; p = wm_window(p->parent)) indent += "  ";
  char id[16];
  if (w->parent)
    snprintf(id, sizeof id, "%ld", (long)w->id);
  else
    snprintf(id, sizeof id, "0x%08lx", (unsigned long)(ULONG_PTR)w->self);
  printf("%s%s %s %s %s %ld %ld %ld %ld\n", indent.c_str(), event, w->cls->name.c_str(), id, quoted(w->text).c_str(),
         (long)w->rect.left, (long)w->rect.top, (long)w->rect.right, (long)w->rect.bottom);
  fflush(stdout);
}

// With the lock held: the window of an announced handle, or nullptr.
WmWindow* shown(HWND hwnd) { return announced().count(hwnd) ? wm_window(hwnd) : nullptr; }

}  // namespace

void wm_show_reread() { g_showing.store(-1, std::memory_order_relaxed); }

void wm_show_created(HWND hwnd) {
  if (!showing()) return;
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  if (w && !wm_top_level(w)->message_only) {
    announced().insert(hwnd);
    write_line("create", w);
  }
  wm_unlock();
}

void wm_show_text_changed(HWND hwnd) {
  if (!showing()) return;
  wm_lock();
  if (WmWindow* w = shown(hwnd)) write_line("text", w);
  wm_unlock();
}

void wm_show_placed(HWND hwnd, const RECT& old_rect, bool was_visible) {
  if (!showing()) return;
  wm_lock();
  if (WmWindow* w = shown(hwnd)) {
    const RECT& r = w->rect;
    if (r.left != old_rect.left || r.top != old_rect.top || r.right != old_rect.right || r.bottom != old_rect.bottom)
      write_line("geometry", w);
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible != was_visible) write_line(visible ? "show" : "hide", w);
  }
  wm_unlock();
}

void wm_show_destroyed(HWND hwnd) {
  wm_lock();
  if (WmWindow* w = shown(hwnd)) {
    announced().erase(hwnd);
    if (showing()) write_line("destroy", w);
  }
  wm_unlock();
}
