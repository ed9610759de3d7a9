// The desktop's CF_TEXT as UTF-8, for a presenter's clipboard bridge.
#include "clipboard_text.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "textcodec.h"
#include "windows.h"

// Moves text between the clipboard's CF_TEXT block and UTF-8 buffers of the caller. The setter
// fills its block before it opens the clipboard, so a failed allocation leaves the old content in
// place.
int display_clipboard_get(char* out, int cap) {
  if (!OpenClipboard(nullptr)) return -1;
  int length = -1;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* text = (const char*)GlobalLock(h)) {
      // The block's size bounds the search in case the text has no NUL.
      size_t n = strnlen(text, GlobalSize(h));
      std::string utf8 = kvplat::text::cp932_to_utf8(text, n);
      length = (int)utf8.size();
      if (out && cap > 0) memcpy(out, utf8.data(), (size_t)std::min(cap, length));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return length;
}

int display_clipboard_set(const char* utf8, int len) {
  std::string text = kvplat::text::utf8_to_cp932(utf8, (size_t)len);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* p = h ? (char*)GlobalLock(h) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    return FALSE;
  }
  memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(h);
    return FALSE;
  }
  EmptyClipboard();
  BOOL ok = SetClipboardData(CF_TEXT, h) != nullptr;
  CloseClipboard();
  // An accepted block belongs to the clipboard; only a refused one is still ours to free.
  if (!ok) GlobalFree(h);
  return ok;
}
