// What the call data and the call requests share inside this module.
#ifndef KV_OBJMGR_CALL_VALUES_H
#define KV_OBJMGR_CALL_VALUES_H

#include "core/api/obcall.h"

// The item a reference packet of the session leads to, or null.
OT_DATA_NODE* ob_call_packet_target(obThis* ctx, struct OT_REFPAK* packet);
// Lets go of the object an unpacked item holds (its counted reference);
// other values are left alone, as a field that took them over owns them.
void ob_call_free_object(obThis* ctx, OT_DATA_NODE* item);
// Hands a reply with the sequence number to the session object; a reply
// that is not taken is discarded.
void ob_call_send_reply(OB_SESSION* to, uint32_t sequence_number);

#endif
