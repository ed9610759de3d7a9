// The clipboard of the process: formats with global memory handles, GDI
// objects or promised data rendered by the owner on demand, opened by one
// window (or thread) at a time. CF_BITMAP and CF_DIB are made of each other
// when only one of them was set.
#include <algorithm>

#include "errhandlingapi.h"
#include "globalmem.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_icons.h"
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

// Frees the data of a format the clipboard lets go of, as its kind asks:
// GDI objects are deleted, a metafile picture goes with its metafile, the
// owner frees its private formats itself (on WM_DESTROYCLIPBOARD), anything
// else is global memory.
void release(UINT format, HANDLE data) {
  if (!data || (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST)) return;
  if (format == CF_BITMAP || format == CF_DSPBITMAP || format == CF_PALETTE ||
      (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST)) {
    DeleteObject(data);
    return;
  }
  if (format == CF_ENHMETAFILE || format == CF_DSPENHMETAFILE) {
    DeleteEnhMetaFile((HENHMETAFILE)data);
    return;
  }
  if (format == CF_METAFILEPICT || format == CF_DSPMETAFILEPICT) {
    if (const METAFILEPICT* pict = (const METAFILEPICT*)GlobalLock(data)) {
      if (GlobalSize(data) >= sizeof(METAFILEPICT)) DeleteMetaFile(pict->hMF);
      GlobalUnlock(data);
    }
  }
  GlobalFree(data);
}

// The format the clipboard can make one of from another, 0 for none.
UINT converted_from(UINT format) { return format == CF_DIB ? CF_BITMAP : format == CF_BITMAP ? CF_DIB : 0; }

// With the lock held: the formats the clipboard can make of the set ones, not set themselves.
std::vector<UINT> convertible() {
  std::vector<UINT> out;
  for (UINT f : {CF_BITMAP, CF_DIB})
    if (find(f) == g_clip.formats.end() && find(converted_from(f)) != g_clip.formats.end()) out.push_back(f);
  return out;
}

// The data of a set format, asking the owner to render a promise.
HANDLE get_set(UINT uFormat) {
  wm_lock();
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

// Makes format of the one it converts from and keeps it like set data.
HANDLE convert(UINT format) {
  HANDLE from = get_set(converted_from(format));
  if (!from) return nullptr;
  HANDLE made = format == CF_DIB ? (HANDLE)wm_dib_of_bitmap((HBITMAP)from) : (HANDLE)wm_bitmap_of_global_dib(from);
  if (!made) return nullptr;
  wm_lock();
  HANDLE kept = made;
  auto it = find(format);
  if (it == g_clip.formats.end())
    g_clip.formats.push_back(ClipFormat{format, made});
  else if (it->data)  // set meanwhile
    kept = it->data;
  else
    it->data = made;
  wm_unlock();
  if (kept != made) release(format, made);
  return kept;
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
  bool open = opened_here();
  bool set = find(uFormat) != g_clip.formats.end();
  bool made = !set && open && find(converted_from(uFormat)) != g_clip.formats.end();
  wm_unlock();
  if (!open) return nullptr;
  return made ? convert(uFormat) : get_set(uFormat);
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  wm_lock();
  BOOL there = find(format) != g_clip.formats.end();
  if (!there) {
    std::vector<UINT> more = convertible();
    there = std::find(more.begin(), more.end(), format) != more.end();
  }
  wm_unlock();
  return there;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  wm_lock();
  UINT next = 0;
  if (opened_here()) {
    // The set formats in their order, then those the clipboard can make.
    std::vector<UINT> all;
    for (const ClipFormat& f : g_clip.formats) all.push_back(f.format);
    for (UINT f : convertible()) all.push_back(f);
    auto it = format == 0 ? all.begin() : std::find(all.begin(), all.end(), format);
    if (format != 0 && it != all.end()) ++it;
    if (it != all.end()) next = *it;
    SetLastError(ERROR_SUCCESS);
  }
  wm_unlock();
  return next;
}

int WINAPI CountClipboardFormats(void) {
  wm_lock();
  int n = (int)(g_clip.formats.size() + convertible().size());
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
