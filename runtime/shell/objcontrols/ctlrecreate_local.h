// The steps that rebuilding a control and replacing a Rowscriber control's
// engine object share: the record read again into a copy that stays the
// same control, and the old window's place handed over to the copy's.
#ifndef KV_CTLRECREATE_LOCAL_H
#define KV_CTLRECREATE_LOCAL_H

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"

// The record's object read again into copy, with the links that make it
// the same control (object, session, owner, children, siblings, kind,
// tab neighbours); no window, no display resources. False when the reader
// failed: the copy's class data are freed then.
bool fn_recreate_reread(obThis* C, const FN_CTLDATA* rec, FN_CTLDATA* copy);

// Whether the focus is on the window or inside it.
bool fn_recreate_has_focus(HWND window);

// The copy, whose window is made, takes the record's place: the old window
// loses its record and procedure (the focus, when it is given, moves to the
// new window first, also in the owner's memory), is destroyed, and its
// class data freed; the copy is written over the record, which its new
// window and the object's field 0 (not a data store's) lead to.
void fn_recreate_take_over(obThis* C, FN_CTLDATA* rec, const FN_CTLDATA* copy, bool focus);

#endif
