// Values that handlers store through by-reference arguments.
#ifndef KV_SFASSIGN_H
#define KV_SFASSIGN_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"

namespace sf {

// The next argument, passed by reference: its packet, null for a null argument.
OT_REFPAK* next_ref(obThis* ctx);
KVSTG_POOL* pool_of(obThis* ctx);
// The session's sub-pool of variable values.
KVSTG_SUBPOOL* values_of(obThis* ctx);
// A new text of the session's values: the bytes up to the first zero.
char* text_copy(obThis* ctx, const char* bytes, size_t n);
// The text of the bytes (up to the first zero), or a blob of exactly the
// bytes, stored through the packet; false when it could not be stored.
bool assign_text(obThis* ctx, OT_REFPAK* ref, const char* bytes, size_t n);
bool assign_blob(obThis* ctx, OT_REFPAK* ref, const uint8_t* bytes, uint32_t n);
// A new unbounded string array of the texts, stored through the packet.
bool assign_texts(obThis* ctx, OT_REFPAK* ref, const std::vector<std::string>& texts);

}  // namespace sf

#endif
