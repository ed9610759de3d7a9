// The desktop's CF_TEXT as UTF-8, for a presenter's clipboard bridge.
#pragma once

// Copies the clipboard's text, as UTF-8, to out (cap bytes, no terminating
// NUL) and answers its whole length; -1 when the clipboard holds no text or
// cannot be opened.
int display_clipboard_get(char* out, int cap);
// Puts len bytes of UTF-8 on the clipboard as CF_TEXT (code page 932, bad
// bytes and characters without a code replaced); FALSE when it cannot.
int display_clipboard_set(const char* utf8, int len);
