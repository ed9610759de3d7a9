// The life of an own control's object across its messages: a parent or a
// comparison may destroy the window while one of its messages is being
// handled, and the object then lives until the outermost message returns.
#ifndef KV_CONTROLS_OWN_LIFE_H
#define KV_CONTROLS_OWN_LIFE_H

#include <windows.h>

struct OwnLife {
  int depth;          // messages being handled, one inside another
  int free_deferred;  // the window went away while a message was handled
};

// Runs one message of a control whose object exists: WM_NCDESTROY clears
// window long 0 and frees the object, at once or when the outermost message
// returns; any other message goes to dispatch.
template <class T>
LRESULT own_run(T* object, OwnLife* life, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                LRESULT (*dispatch)(T*, UINT, WPARAM, LPARAM), void (*release)(T*)) {
  if (message == WM_NCDESTROY) {
    const LRESULT r = DefWindowProcA(window, message, wparam, lparam);
    SetWindowLongA(window, 0, 0);
    if (life->depth > 0)
      life->free_deferred = 1;
    else
      release(object);
    return r;
  }
  ++life->depth;
  const LRESULT r = dispatch(object, message, wparam, lparam);
  if (--life->depth == 0 && life->free_deferred) release(object);
  return r;
}

#endif
