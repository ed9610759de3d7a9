// The modal responder's answer to a loop, and the wait for the input of a
// person at a display, for the modal loops of every platform module
// (dialogs, menus, drags, OLE drag and drop).
#ifndef KVPLAT_MODAL_ASK_H
#define KVPLAT_MODAL_ASK_H

#include "kvplat_responder.h"
#include "windef.h"

namespace kvuser {

// What the modal responder's callback answers for the loop (KVPLAT_MODAL_*),
// with its value; KVPLAT_MODAL_PASS when there is no callback.
int modal_ask(const KVPLAT_MODAL& loop, LONG_PTR* value);

}  // namespace kvuser

// Whether a person drives the desktop's input through a display
// (wm_set_person_input).
bool wm_person_input();
// Waits until input or a send comes to the calling thread, serving sends
// and painting meanwhile: the wait of a loop whose input a person gives.
void wm_wait_person_input();

#endif
