// Functions of the lookup slice that the in-place edit calls,
// until they land.
#ifndef KV_EDIT_PENDING_H
#define KV_EDIT_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "shhash.h"
#include "windows.h"

extern "C" {

// PENDING: lookup
typedef struct RZ_CODETABLE_ENTRY {
  char* display;
  char* value;
} RZ_CODETABLE_ENTRY;
// PENDING: lookup
typedef struct RZ_CODETABLE {
  uint16_t capacity;
  uint16_t count;
  SH_HASH* by_display;
  SH_HASH* by_value;
  RZ_CODETABLE_ENTRY entries[1];
} RZ_CODETABLE;
// PENDING: lookup (where the row store keeps a table column's code table)
RZ_CODETABLE* rzColumnCodeTable(RZ_INSTANCE* instance, int16_t column);
// PENDING: lookup
int32_t rzDropdownShow(RZ_INSTANCE* instance, HWND dropdown, HWND edit, int mode);
// PENDING: lookup
void rzDropdownPlace(RZ_INSTANCE* instance, int16_t record, RECT* edit_rect, int32_t height, int32_t min_height);
// PENDING: lookup
void rzDropdownReplace(RZ_INSTANCE* instance, int32_t min_height);
// PENDING: lookup
void rzDropdownEditRect(RZ_INSTANCE* instance, int32_t row, int32_t column, RECT* rect, int32_t min_height);
// PENDING: lookup
int32_t rzDropChildFindRow(RZ_INSTANCE* instance, const char* text, RZ_OBJECT* column, int by_display);
// PENDING: lookup
int rzCheckboxTextRect(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column, RECT* rect);
// PENDING: lookup
int rzRadioFocusRect(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column, RECT* rect);
// PENDING: lookup
int32_t KVAPI rzGetColumnNumber(HWND window, const char* name);
}

#endif
