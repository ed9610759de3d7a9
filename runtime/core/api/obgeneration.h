// The group generation in line, for the caches of the object manager's
// answers that check it on every call (ob_group_generation is its exported reader): raised
// whenever a group or a routine table changes.
#ifndef KV_GROUP_GENERATION_H
#define KV_GROUP_GENERATION_H

#include <stdint.h>

namespace obgroup {

// The library's own word (its exported reader is for everyone else): read
// directly, not through the address table of the shared object.
extern __attribute__((visibility("hidden"))) uint32_t generation;

inline uint32_t generation_now() { return __atomic_load_n(&generation, __ATOMIC_ACQUIRE); }

}  // namespace obgroup

#endif
