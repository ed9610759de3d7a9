// The steps the engine's expression and filter dialogs share: the edit and
// list steps and the context kept under a window property.
#include "core/api/rzexprdialog.h"

// Works on dialog controls through window messages, and keeps a context pointer in a movable block
// that a window property refers to. Inserting reads the selection's start before replacing it,
// because the bounds count from the inserted text: a start of 9 with bounds 5 and 7 selects from
// 14 up to 16.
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
  // An item of 256 characters or more leaves the text empty, yet its index is still returned; the
  // buffer must hold 256 bytes with the terminator.
  if (SendMessageA(list, LB_GETTEXTLEN, item, 0) < 256)
    SendMessageA(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return item;
}

extern "C" void rzDialogContextSet(HWND dialog, const char* property, void* context) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof context);
  if (!block) return;
  auto** slot = static_cast<void**>(GlobalLock(block));
  if (slot) {
    *slot = context;
    GlobalUnlock(block);
  }
  // Once set, the property owns the block until rzDialogContextRemove frees it; the context itself
  // is not freed there.
  if (!slot || !SetPropA(dialog, property, block)) GlobalFree(block);
}

extern "C" void* rzDialogContextGet(HWND dialog, const char* property) {
  HGLOBAL block = GetPropA(dialog, property);
  auto** slot = block ? static_cast<void**>(GlobalLock(block)) : nullptr;
  if (!slot) return nullptr;
  void* context = *slot;
  GlobalUnlock(block);
  return context;
}

extern "C" void rzDialogContextRemove(HWND dialog, const char* property) {
  if (HGLOBAL block = RemovePropA(dialog, property)) GlobalFree(block);
}
