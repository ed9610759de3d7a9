// Pieces shared by the native-call sources of this folder.
#ifndef KV_SYSFUNC_LOCAL_H
#define KV_SYSFUNC_LOCAL_H

#include "core/api/obthis.h"
#include "core/api/otvalue.h"

// A non-NULL, non-array double or decimal whose data lies in the node's
// inline room moves into a new block of the session's value pool, which the
// value word then points at (0 for a NULL one); other values stay.
void sysfunc_room_to_block(obThis* ctx, OT_STACK_NODE* node);

#endif
