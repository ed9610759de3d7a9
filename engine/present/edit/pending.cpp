// Least forms of the functions other slices provide (see pending.h).
#include "pending.h"

#include "core/api/rzobjects.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

extern "C" {

// PENDING: lookup
RZ_CODETABLE* rzColumnCodeTable(RZ_INSTANCE*, int16_t) { return nullptr; }
// PENDING: lookup
int32_t rzDropdownShow(RZ_INSTANCE*, HWND dropdown, HWND, int mode) {
  if (dropdown) ShowWindow(dropdown, mode == 64 ? SW_SHOWNA : SW_HIDE);
  return 0;
}
// PENDING: lookup
void rzDropdownPlace(RZ_INSTANCE*, int16_t, RECT*, int32_t, int32_t) {}
// PENDING: lookup
void rzDropdownReplace(RZ_INSTANCE*, int32_t) {}
// PENDING: lookup
void rzDropdownEditRect(RZ_INSTANCE*, int32_t, int32_t, RECT*, int32_t) {}
// PENDING: lookup
int32_t rzDropChildFindRow(RZ_INSTANCE*, const char*, RZ_OBJECT*, int) { return 0; }
// PENDING: lookup
int rzCheckboxTextRect(RZ_INSTANCE*, int32_t, RZ_OBJECT*, RECT*) { return 0; }
// PENDING: lookup
int32_t KVAPI rzGetColumnNumber(HWND, const char*) { return -1; }
// PENDING: lookup
int rzRadioFocusRect(RZ_INSTANCE*, int32_t, RZ_OBJECT*, RECT*) { return 0; }
}
