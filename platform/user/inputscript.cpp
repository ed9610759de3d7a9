// The input script: a text file, one step a line, run in order:
//   key <name>      press and release a virtual key: VK_RETURN, VK_F5, ...
//                   (the names the step reader knows) or a code such as 0x41
//   key <text>      type the text (anything that is not a key)
//   click <x> <y>   press and release the left button at the screen point
//   click <id>      the same at the centre of the visible control of the id
//   close           WM_CLOSE to the active window
//   shot <file>     a PNG screenshot of the desktop
// Empty lines and lines starting with '#' are skipped; a line that is none
// of these, or a step that cannot be done, is reported on standard error
// with its number and skipped. After the last step the desktop is left as
// it is.
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "kvplat_input.h"
#include "kvplat_screenshot.h"
#include "processthreadsapi.h"
#include "wm_inputscript.h"
#include "wm_state.h"

namespace {

struct Script {
  std::string setting;  // KVPLAT_INPUT as last seen
  std::vector<std::string> lines;
  size_t next = 0;  // index of the next line to run
};

std::mutex g_lock;
Script g_script;

void report(const Script& s, size_t index, const char* what) {
  fprintf(stderr, "KVPLAT_INPUT: %s:%zu: %s: %s\n", s.setting.c_str(), index + 1, what, s.lines[index].c_str());
}

// With the lock held: does the calling thread own a top-level window?
bool owns_top_level(DWORD tid) {
  for (HWND h : wm_desktop()->children)
    if (WmWindow* w = wm_window(h); w && w->tid == tid) return true;
  return false;
}

// With the lock held: the first visible window of the id under w (depth
// first, in z-order), nullptr when none.
WmWindow* control_of(WmWindow* w, LONG id) {
  for (HWND h : w->children) {
    WmWindow* c = wm_window(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (c->id == id) return c;
    if (WmWindow* deeper = control_of(c, id)) return deeper;
  }
  return nullptr;
}

void click_at(int x, int y) {
  kvplat_input_mouse_move(x, y);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
}

// Clicks the centre of the control of the id in the top-level windows of
// the calling thread, the upper ones first; false when there is none.
bool click_control(LONG id) {
  wm_lock();
  DWORD tid = GetCurrentThreadId();
  RECT r = {};
  bool found = false;
  for (HWND h : wm_desktop()->children) {
    WmWindow* top = wm_window(h);
    if (!top || top->tid != tid || !(top->style & WS_VISIBLE)) continue;
    if (WmWindow* c = control_of(top, id)) {
      r = wm_screen_rect(c);
      found = true;
      break;
    }
  }
  wm_unlock();
  if (found) click_at((int)(r.left + r.right) / 2, (int)(r.top + r.bottom) / 2);
  return found;
}

// Runs one step; nullptr when it ran, else why it could not.
const char* run(const WmInputStep& step) {
  switch (step.verb) {
    case WM_INPUT_SKIP:
      return nullptr;
    case WM_INPUT_KEY:
      kvplat_input_key(step.vk, TRUE);
      kvplat_input_key(step.vk, FALSE);
      return nullptr;
    case WM_INPUT_TEXT:
      kvplat_input_text(step.text.c_str());
      return nullptr;
    case WM_INPUT_CLICK_AT:
      click_at(step.x, step.y);
      return nullptr;
    case WM_INPUT_CLICK_ID:
      return click_control(step.x) ? nullptr : "no such control";
    case WM_INPUT_CLOSE: {
      HWND active = GetActiveWindow();
      return active && PostMessageA(active, WM_CLOSE, 0, 0) ? nullptr : "no active window";
    }
    case WM_INPUT_SHOT:
      return kvplat_screenshot(nullptr, step.text.c_str()) ? nullptr : "no screenshot";
  }
  return "bad line";
}

// The next line to run, false at the script's end; reads the file when the
// setting names another one.
bool next_line(std::string* line) {
  const char* setting = getenv("KVPLAT_INPUT");
  std::lock_guard<std::mutex> guard(g_lock);
  if (!setting || !*setting) return false;
  Script& s = g_script;
  if (s.setting != setting) {
    s = Script{setting, {}, 0};
    std::ifstream file(setting);
    if (!file) fprintf(stderr, "KVPLAT_INPUT: %s: cannot be read\n", setting);
    for (std::string l; std::getline(file, l);) s.lines.push_back(l);
  }
  if (s.next >= s.lines.size()) return false;
  *line = s.lines[s.next++];
  return true;
}

void report_line(const char* what) {
  std::lock_guard<std::mutex> guard(g_lock);
  report(g_script, g_script.next - 1, what);
}

}  // namespace

bool wm_input_script_step() {
  const char* setting = getenv("KVPLAT_INPUT");
  if (!setting || !*setting) return false;
  if (!wm_locked([] { return owns_top_level(GetCurrentThreadId()); })) return false;
  std::string line;
  while (next_line(&line)) {
    WmInputStep step;
    const char* failed = wm_input_parse(line, &step);
    if (!failed) {
      if (step.verb == WM_INPUT_SKIP) continue;
      failed = run(step);
    }
    if (!failed) return true;
    report_line(failed);
  }
  return false;
}
