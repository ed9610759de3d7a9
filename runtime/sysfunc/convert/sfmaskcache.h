// Compiling display masks, and the session's cache of compiled masks, so that
// a script formatting many values with one mask compiles it once.
#ifndef KV_SFMASKCACHE_H
#define KV_SFMASKCACHE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "shformat.h"

namespace sf {

// Compiles the mask of the kind (kMaskNumeric, kMaskDateTime, kMaskString)
// into SH_FORMAT_SIZE bytes; false for another kind or a mask that does not
// compile.
bool compile_mask(SH_FORMAT* into, const char* mask, int32_t kind);

// The compiled mask from the session's cache, compiled on a miss, or compiled
// into spare when it cannot be kept; 0 when it does not compile. A cached
// result stays valid until the next call in the same session.
const SH_FORMAT* cached_mask(obThis* ctx, const char* mask, int32_t kind, SH_FORMAT (&spare)[SH_FORMAT_SIZE]);

}  // namespace sf

#endif
