// The in-place edit's text. Until the presentation converts edited texts
// for their columns this is the edit window's text as it stands.
#include "present/api/rzpresent.h"
#include "kvstg.h"

extern "C" char* rzEditGetText(RZ_INSTANCE* instance) {
  HWND edit = instance->edit_window;
  if (!edit || !IsWindow(edit)) return nullptr;
  const int length = GetWindowTextLengthA(edit);
  char* text = static_cast<char*>(kvstg_alc(instance->pool, static_cast<DWORD>(length) + 1, instance->sub));
  if (!text) return nullptr;
  text[GetWindowTextA(edit, text, length + 1)] = 0;
  return text;
}
