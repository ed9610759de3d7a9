// HKEY handles of opened keys: a table of the process that maps each handle
// to the id of its key in the store. The predefined roots are no entries.
#ifndef KVPLAT_REGHANDLE_H
#define KVPLAT_REGHANDLE_H

#include "regstore.h"

namespace kvreg {

// A new handle for the key (NULL when the table is full).
HKEY handle_open(KeyId key);
// The key of a handle (predefined roots too); false for an unknown handle.
bool handle_key(HKEY h, KeyId* key);
// Frees the handle; false for an unknown one. Roots close without effect.
bool handle_close(HKEY h);

// Runs fn with the store open and the key of the handle, which must still
// exist (ERROR_INVALID_HANDLE, ERROR_KEY_DELETED otherwise). A writer runs
// in one write transaction with the check.
LONG with_key(HKEY h, bool write, const std::function<LONG(Session&, KeyId)>& fn);

}  // namespace kvreg

#endif
