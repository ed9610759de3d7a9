// The cache's entries between its files.
#ifndef KV_PICCACHE_LOCAL_H
#define KV_PICCACHE_LOCAL_H

#include "shell/toolbars/fnpicture.h"

// The entry of kind and key with one holder more, or null.
FN_RESCACHE_ENTRY* fn_cache_hit(struct obThis* C, int32_t kind, const void* key);
// A new entry of one holder for handle under a copy of key (a brush's key
// is the value itself); null, and nothing kept, when no memory is left.
FN_RESCACHE_ENTRY* fn_cache_add(struct obThis* C, int32_t kind, void* handle, int32_t shared, uint32_t transparent,
                                const void* key);

#endif
