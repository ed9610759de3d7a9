// Send and Post: a window message from a script. A text lParam travels as
// the address of a copy outside the session's pool: Send frees it after the
// call, and a posted copy lives until its message has been dispatched or
// dropped.
#include <stdlib.h>
#include <string.h>

#include "kvplat_post.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

namespace {

constexpr uintptr_t kBroadcast = 0xFFFF;

void release_copy(LPARAM lparam) { free((void*)lparam); }

struct Message {
  HWND window = nullptr;
  UINT number = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  char* copy = nullptr;  // the text lParam's, the caller's to free or hand on
  bool null = false;
};

Message fetch(obThis* ctx) {
  Message m;
  int32_t n1 = 0, n2 = 0, n3 = 0;
  m.window = (HWND)(uintptr_t)(uint32_t)ot_get_longarg(ctx, &n1);
  m.number = (UINT)(int32_t)ot_get_intarg(ctx, &n2);
  m.wparam = (WPARAM)(uint32_t)ot_get_longarg(ctx, &n3);
  OT_DATA_NODE* l = ot_get_next_evaled_arg(ctx);
  m.null = n1 || n2 || n3 || sf::is_null_item(l);
  if (m.null) return m;
  if (l->type == OT_STRING) {
    const char* text = (const char*)ot_get_valptr(ctx, l);
    m.copy = strdup(text ? text : "");
    m.lparam = (LPARAM)m.copy;
  } else {
    m.lparam = (LPARAM)(uint32_t)ot_convert_to_long(ctx, l);
  }
  return m;
}

bool reachable(HWND window) { return (uintptr_t)window == kBroadcast || IsWindow(window); }

}  // namespace

SF_HANDLER(fnSend) {
  if (sf::refuse(ctx, "Send")) return 1;
  Message m = fetch(ctx);
  if (m.null) {
    sf::return_long(ctx, 0, true);
    return 1;
  }
  const int32_t result = reachable(m.window) ? (int32_t)SendMessageA(m.window, m.number, m.wparam, m.lparam) : -1;
  free(m.copy);
  sf::return_long(ctx, result);
  return 1;
}

SF_HANDLER(fnPost) {
  if (sf::refuse(ctx, "Post")) return 1;
  Message m = fetch(ctx);
  if (m.null) {
    sf::return_bool(ctx, false, true);
    return 1;
  }
  bool posted = false;
  if (!reachable(m.window))
    free(m.copy);
  else if (m.copy)
    posted = kvplat_post_released(m.window, m.number, m.wparam, m.lparam, release_copy) != 0;
  else
    posted = PostMessageA(m.window, m.number, m.wparam, m.lparam) != 0;
  sf::return_bool(ctx, posted);
  return 1;
}
