// What making a Rowscriber control's or data store's window and replacing
// its engine object share: the engine window itself, the system menu a
// framed control gets, and the engine storage its object holds.
#ifndef KV_RZWINDOW_LOCAL_H
#define KV_RZWINDOW_LOCAL_H

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"

// The field of the object that holds its engine storage object.
uint32_t fn_rz_storage_holder(const FN_CTLDATA* rec);

// A frame with a minimize or maximize box and a caption but without system
// menu gets one, with its close item greyed.
bool fn_rz_needs_system_menu(uint32_t style);
void fn_rz_grey_close(HWND window);

// The old window of a replaced engine control shows no icons (new shell).
void fn_rz_clear_icons(HWND window);

// The control's events and its engine storage, held by a new child object
// of the object; a data store's notifications reach the command mapping.
void fn_rz_attach_storage(obThis* C, FN_CTLDATA* rec);

// The engine window of the record, made with the engine object its source
// syntax or data object names: 1 made, 0 failed, -1 when the record names
// no engine object (the caller makes a plain window of the engine's class).
int32_t fn_rz_create_window(obThis* C, FN_CTLDATA* rec, HWND parent, uint32_t style, uint32_t ex_style);

#endif
