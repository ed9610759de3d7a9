// The input script: a text file, one step a line, run in order:
//   key <name>      press and release a virtual key: VK_RETURN, VK_F5, ...
//                   (the names of the table below) or a code such as 0x41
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
#include <string.h>
#include <strings.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "kvplat_input.h"
#include "kvplat_screenshot.h"
#include "processthreadsapi.h"
#include "wm_inputscript.h"
#include "wm_state.h"

namespace {

const struct {
  const char* name;
  UINT vk;
} kKeys[] = {{"VK_BACK", VK_BACK},     {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN}, {"VK_SHIFT", VK_SHIFT},
             {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},   {"VK_ESCAPE", VK_ESCAPE}, {"VK_SPACE", VK_SPACE},
             {"VK_PRIOR", VK_PRIOR},   {"VK_NEXT", VK_NEXT},     {"VK_END", VK_END},       {"VK_HOME", VK_HOME},
             {"VK_LEFT", VK_LEFT},     {"VK_UP", VK_UP},         {"VK_RIGHT", VK_RIGHT},   {"VK_DOWN", VK_DOWN},
             {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE}};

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

// The virtual key of a name or a 0x code; 0 for anything else.
UINT key_code(const std::string& word) {
  for (const auto& k : kKeys)
    if (strcasecmp(word.c_str(), k.name) == 0) return k.vk;
  int f = 0;
  char end = 0;
  if (sscanf(word.c_str(), "VK_F%d%c", &f, &end) == 1 && f >= 1 && f <= 12) return (UINT)(VK_F1 + f - 1);
  unsigned code = 0;
  if (sscanf(word.c_str(), "0x%x%c", &code, &end) == 1 && code > 0 && code < 0x100) return code;
  return 0;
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

// Runs one line; nullptr when it ran, else why it could not.
const char* run(const std::string& line) {
  std::istringstream in(line);
  std::string verb, rest;
  in >> verb;
  std::getline(in >> std::ws, rest);
  if (verb == "key") {
    if (rest.empty()) return "bad line";
    if (UINT vk = key_code(rest.substr(0, rest.find_last_not_of(" \t") + 1))) {
      kvplat_input_key(vk, TRUE);
      kvplat_input_key(vk, FALSE);
    } else {
      kvplat_input_text(rest.c_str());
    }
    return nullptr;
  }
  if (verb == "click") {
    int x = 0, y = 0;
    char end = 0;
    int n = sscanf(rest.c_str(), "%d %d %c", &x, &y, &end);
    if (n == 2) {
      click_at(x, y);
      return nullptr;
    }
    if (n == 1 && sscanf(rest.c_str(), "%d %c", &x, &end) == 1) return click_control(x) ? nullptr : "no such control";
    return "bad line";
  }
  if (verb == "close" && rest.empty()) {
    HWND active = GetActiveWindow();
    return active && PostMessageA(active, WM_CLOSE, 0, 0) ? nullptr : "no active window";
  }
  if (verb == "shot" && !rest.empty()) return kvplat_screenshot(nullptr, rest.c_str()) ? nullptr : "no screenshot";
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
    for (std::string l; std::getline(file, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      s.lines.push_back(l);
    }
  }
  while (s.next < s.lines.size()) {
    const std::string& l = s.lines[s.next++];
    size_t start = l.find_first_not_of(" \t");
    if (start == std::string::npos || l[start] == '#') continue;
    *line = l.substr(start);
    return true;
  }
  return false;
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
    const char* failed = run(line);
    if (!failed) return true;
    report_line(failed);
  }
  return false;
}
