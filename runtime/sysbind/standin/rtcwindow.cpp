// The stand-in's control window: the class the window layer makes a
// rich-text control of, registered while the library is loaded, with an
// editor window of its own class filling it (where the window layer puts
// the input-method mode), and the values the setters keep per window until
// the window goes.
#include <dlfcn.h>
#include <string.h>

#include <map>
#include <mutex>
#include <string>

#include "core/api/obfield.h"
#include "core/api/obthis.h"
#include "kvrzrte.h"
#include "standin_local.h"

namespace {

std::mutex g_lock;
std::map<HWND, std::map<std::string, RtcStored>> g_values;
// The plain text of a document built through the window's messages.
std::map<HWND, std::string> g_documents;

void forget(HWND window) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_values.erase(window);
  g_documents.erase(window);
}

// The clipboard's text pasted at the end of the document: the stand-in
// keeps no places, so text and fields follow each other as inserted.
void paste(HWND window) {
  if (!OpenClipboard(window)) return;
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (text) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_documents[window] += text;
  }
  if (text) GlobalUnlock(data);
  CloseClipboard();
}

HWND editor_of(HWND window) { return FindWindowExA(window, nullptr, RTC_EDITOR_CLASS, nullptr); }

LRESULT CALLBACK editor_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      RECT r{};
      GetClientRect(window, &r);
      HWND editor = CreateWindowExA(0, RTC_EDITOR_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom, window,
                                    nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE)),
                                    nullptr);
      return editor ? 0 : -1;
    }
    case WM_SIZE:
      if (HWND editor = editor_of(window)) MoveWindow(editor, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (HWND editor = editor_of(window)) SetFocus(editor);
      return 0;
    case WM_DESTROY:
      forget(window);
      return 0;
    case RZRTE_MSG_SELECT:
      return 0;
    case RZRTE_MSG_PASTE:
      paste(window);
      return 0;
    case RZRTE_MSG_INSERT_FIELD: {
      // An input field shows as its name in braces.
      std::lock_guard<std::mutex> guard(g_lock);
      g_documents[window] += std::string("{") + (lparam ? reinterpret_cast<const char*>(lparam) : "") + "}";
      return 0;
    }
    case RZRTE_MSG_TEXT_LENGTH: {
      std::lock_guard<std::mutex> guard(g_lock);
      const auto d = g_documents.find(window);
      return d == g_documents.end() ? 0 : static_cast<LRESULT>(d->second.size());
    }
    case RZRTE_MSG_GET_TEXT: {
      std::lock_guard<std::mutex> guard(g_lock);
      const auto d = g_documents.find(window);
      if (!lparam || d == g_documents.end()) return 0;
      memcpy(reinterpret_cast<char*>(lparam), d->second.c_str(), d->second.size() + 1);
      return static_cast<LRESULT>(d->second.size());
    }
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

HINSTANCE own_module() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&own_module), &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

struct ClassSpec {
  const char* name;
  WNDPROC procedure;
};
const ClassSpec kClasses[] = {{RTC_CONTROL_CLASS, control_proc}, {RTC_EDITOR_CLASS, editor_proc}};

__attribute__((constructor)) void register_classes() {
  for (const ClassSpec& c : kClasses) {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = c.procedure;
    wc.hInstance = own_module();
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = c.name;
    RegisterClassA(&wc);
  }
}

__attribute__((destructor)) void unregister_classes() {
  for (const ClassSpec& c : kClasses) UnregisterClassA(c.name, own_module());
}

}  // namespace

HWND rtc_control_window(obThis* ctx) {
  OB_OBJECT* self = ctx ? ctx->curr_rtinst : nullptr;
  if (!self) return nullptr;
  const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, self, 0)));
  char name[sizeof RTC_CONTROL_CLASS + 1] = "";
  if (!window || !IsWindow(window) || !GetClassNameA(window, name, sizeof name)) return nullptr;
  return strcmp(name, RTC_CONTROL_CLASS) == 0 ? window : nullptr;
}

void rtc_store(HWND window, const char* key, const RtcStored& value) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_values[window][key] = value;
}

bool rtc_stored(HWND window, const char* key, RtcStored* out) {
  std::lock_guard<std::mutex> guard(g_lock);
  const auto w = g_values.find(window);
  if (w == g_values.end()) return false;
  const auto v = w->second.find(key);
  if (v == w->second.end()) return false;
  *out = v->second;
  return true;
}
