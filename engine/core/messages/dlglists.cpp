// The edit and list steps the engine's expression and filter dialogs share.
#include "core/api/rzexprdialog.h"

extern "C" void rzDialogEditInsert(HWND edit, const char* text, int from, int to) {
  DWORD start = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  if (from < to) SendMessageA(edit, EM_SETSEL, start + from, start + to);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  SetFocus(edit);
}

extern "C" LRESULT rzDialogListTake(HWND list, char* text) {
  LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (item < 0) return item;
  text[0] = 0;
  if (SendMessageA(list, LB_GETTEXTLEN, item, 0) < 256)
    SendMessageA(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return item;
}
