// The modal responder's answer to a loop, for the modal loops of every
// platform module (dialogs, menus, drags, OLE drag and drop).
#ifndef KVPLAT_MODAL_ASK_H
#define KVPLAT_MODAL_ASK_H

#include "kvplat_responder.h"
#include "windef.h"

namespace kvuser {

// What the modal responder's callback answers for the loop (KVPLAT_MODAL_*),
// with its value; KVPLAT_MODAL_PASS when there is no callback.
int modal_ask(const KVPLAT_MODAL& loop, LONG_PTR* value);

}  // namespace kvuser

#endif
