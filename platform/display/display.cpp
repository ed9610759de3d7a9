// Loading the presenter that KVDISPLAY names. Without one the desktop stays
// headless; the presenter's libraries are loaded only when it is asked for.
#include "display_host.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <string>

#include "clipboard_text.h"
#include "gdi_window.h"
#include "kvplat_input.h"
#include "textcodec.h"
#include "windows.h"

namespace {

// Loads the presenter library when the environment asks for it, hands it a table of the desktop's
// functions and unloads it at exit. A constructor calls kvplat_display_start as this object is
// loaded; the presenter then calls back through kHost, where type_char and close_active adapt its
// input to the desktop. g_mutex guards g_module, which is set only while a presenter is running.
void type_char(unsigned int codepoint) {
  unsigned char utf8[5] = {};
  int n = kvplat::text::utf8_encode(codepoint, utf8);
  std::string cp932 = kvplat::text::utf8_to_cp932((const char*)utf8, n > 0 ? (size_t)n : 0);
  if (!cp932.empty()) kvplat_input_text(cp932.c_str());
}

void close_active() {
  if (HWND w = GetForegroundWindow()) PostMessageA(w, WM_CLOSE, 0, 0);
}

// Filled by position, so the order must follow the struct's fields. The X11 presenter keeps the
// pointer, so the table has to outlive it.
const KVDISPLAY_HOST kHost = {1024,         768,        gdi_screen_copy,          gdi_set_damage_hook,
                              kvplat_input_mouse_move,  kvplat_input_mouse_button, kvplat_input_mouse_wheel,
                              kvplat_input_key,         type_char,                close_active,
                              display_clipboard_get,    display_clipboard_set,     wm_cursor_shape,
                              wm_input_settled};

std::mutex g_mutex;
void* g_module = nullptr;

// The presenter's file: beside the object that holds this code.
std::string module_path(const char* name) {
  Dl_info info{};
  std::string dir;
  if (dladdr((void*)&module_path, &info) && info.dli_fname) {
    dir = info.dli_fname;
    size_t slash = dir.rfind('/');
    // Keeps the slash: /a/b/lib.so gives /a/b/. Without a slash the directory is empty and dlopen
    // searches its usual library paths.
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
  }
  return dir + "libkvdisplay_" + name + ".so";
}

// The presenter's thread reads the screen: it stops before the process's
// objects are destroyed.
__attribute__((constructor)) void start_when_asked() {
  if (kvplat_display_start()) atexit(kvplat_display_stop);
}

}  // namespace

BOOL kvplat_display_start(void) {
  const char* kind = getenv("KVDISPLAY");
  // Only this exact value passes, so the name put into the library's path is fixed.
  if (!kind || strcmp(kind, "x11") != 0) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_module) return TRUE;
  std::string path = module_path(kind);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "kvplat: display %s not loaded: %s\n", kind, dlerror());
    return FALSE;
  }
  auto start = (KVDISPLAY_START)dlsym(module, KVDISPLAY_START_NAME);
  if (!start || !start(&kHost)) {
    // g_module is still null here, so a later call can try again.
    dlclose(module);
    return FALSE;
  }
  g_module = module;
  wm_set_person_input(TRUE);
  return TRUE;
}

void kvplat_display_stop(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_module) return;
  wm_set_person_input(FALSE);
  // The X11 presenter's stop joins its thread, which must happen before dlclose unmaps the code
  // that thread runs.
  if (auto stop = (KVDISPLAY_STOP)dlsym(g_module, KVDISPLAY_STOP_NAME)) stop();
  dlclose(g_module);
  g_module = nullptr;
}
