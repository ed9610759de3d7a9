// The clipboard of the process: formats with global memory handles or
// promised data rendered by the owner on demand, opened by one window (or
// thread) at a time.
#include <algorithm>

#include "errhandlingapi.h"
#include "globalmem.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

struct ClipFormat {
  UINT format;
  HANDLE data;  // nullptr: promised, rendered by the owner when asked
};

// Guarded by the window-manager lock.
struct Clipboard {
  DWORD open_tid = 0;  // the thread that has it open, 0 when closed
  HWND open_window = nullptr;
  HWND owner = nullptr;
  UINT rendering = 0;               // the format the owner is being asked to render
  std::vector<ClipFormat> formats;  // in the order they were set
};
Clipboard& g_clip = *new Clipboard;

// With the lock held: TRUE when the calling thread has the clipboard open,
// else FALSE with ERROR_CLIPBOARD_NOT_OPEN.
bool opened_here() {
  if (g_clip.open_tid == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

std::vector<ClipFormat>::iterator find(UINT format) {
  return std::find_if(g_clip.formats.begin(), g_clip.formats.end(),
                      [format](const ClipFormat& f) { return f.format == format; });
}

// With the lock held: the owner, forgetting one whose window is gone.
HWND live_owner() {
  if (g_clip.owner && !wm_window(g_clip.owner)) g_clip.owner = nullptr;
  return g_clip.owner;
}

// Frees the data of a format the clipboard lets go of.
void release(UINT format, HANDLE data) {
  if (!data) return;
  // UNFINISHED: bitmaps, palettes and metafiles are GDI objects that go with
  // DeleteObject once the graphics layer lands; until then they stay.
  if (format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE || format == CF_METAFILEPICT) return;
  GlobalFree(data);
}

}  // namespace

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  wm_lock();
  BOOL ok = FALSE;
  DWORD tid = GetCurrentThreadId();
  if (hWndNewOwner && !wm_window(hWndNewOwner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  } else if (g_clip.open_tid && (g_clip.open_tid != tid || g_clip.open_window != hWndNewOwner)) {
    SetLastError(ERROR_ACCESS_DENIED);
  } else {
    g_clip.open_tid = tid;
    g_clip.open_window = hWndNewOwner;
    ok = TRUE;
  }
  wm_unlock();
  return ok;
}

BOOL WINAPI CloseClipboard(void) {
  wm_lock();
  bool ok = opened_here();
  if (ok) {
    g_clip.open_tid = 0;
    g_clip.open_window = nullptr;
  }
  wm_unlock();
  return ok;
}

BOOL WINAPI EmptyClipboard(void) {
  wm_lock();
  if (!opened_here()) {
    wm_unlock();
    return FALSE;
  }
  HWND old_owner = live_owner();
  std::vector<ClipFormat> old;
  old.swap(g_clip.formats);
  g_clip.owner = g_clip.open_window;
  wm_unlock();
  if (old_owner) SendMessageA(old_owner, WM_DESTROYCLIPBOARD, 0, 0);
  for (const ClipFormat& f : old) release(f.format, f.data);
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  wm_lock();
  // The owner answers WM_RENDERFORMAT without opening the clipboard.
  bool rendering = g_clip.rendering == uFormat && uFormat != 0;
  bool ok = rendering || opened_here();
  if (ok && uFormat == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    ok = false;
  } else if (ok && !hMem && !live_owner()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);  // nobody could render the promise
    ok = false;
  }
  HANDLE replaced = nullptr;
  if (ok) {
    auto it = find(uFormat);
    if (it == g_clip.formats.end()) {
      g_clip.formats.push_back(ClipFormat{uFormat, hMem});
    } else {
      if (it->data != hMem) replaced = it->data;
      it->data = hMem;
    }
  }
  wm_unlock();
  release(uFormat, replaced);
  return ok ? hMem : nullptr;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  wm_lock();
  if (!opened_here()) {
    wm_unlock();
    return nullptr;
  }
  auto it = find(uFormat);
  HANDLE data = it == g_clip.formats.end() ? nullptr : it->data;
  HWND owner = live_owner();
  if (it != g_clip.formats.end() && !data && owner && !g_clip.rendering) {
    g_clip.rendering = uFormat;
    wm_unlock();
    SendMessageA(owner, WM_RENDERFORMAT, uFormat, 0);
    wm_lock();
    g_clip.rendering = 0;
    it = find(uFormat);
    data = it == g_clip.formats.end() ? nullptr : it->data;
  }
  wm_unlock();
  return data;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  wm_lock();
  BOOL there = find(format) != g_clip.formats.end();
  wm_unlock();
  return there;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  wm_lock();
  UINT next = 0;
  if (opened_here()) {
    auto it = format == 0 ? g_clip.formats.begin() : find(format);
    if (format != 0 && it != g_clip.formats.end()) ++it;
    if (it != g_clip.formats.end()) next = it->format;
    SetLastError(ERROR_SUCCESS);
  }
  wm_unlock();
  return next;
}

int WINAPI CountClipboardFormats(void) {
  wm_lock();
  int n = (int)g_clip.formats.size();
  wm_unlock();
  return n;
}

// Format names and window messages share one table of atoms.
UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat) { return RegisterWindowMessageA(lpszFormat); }

HWND WINAPI GetClipboardOwner(void) {
  wm_lock();
  HWND owner = live_owner();
  wm_unlock();
  return owner;
}
