// Least forms of what the in-place edit and text acceptance provide.
#include "pending.h"

#include "present/api/rzpresent.h"

// PENDING: edit
extern "C" HWND rzEditDropdownWindow(RZ_INSTANCE*, RZ_OBJECT*) { return nullptr; }

// PENDING: edit
extern "C" void rzEditSetText(RZ_INSTANCE* instance, const char* text) {
  if (instance->edit_window) SetWindowTextA(instance->edit_window, text);
}

// PENDING: accept
extern "C" char* rzDropChildCellText(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column) {
  return rzItemFormatForDisplay(instance, row, column);
}
