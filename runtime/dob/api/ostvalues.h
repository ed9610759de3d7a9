/* What the application server's component host uses of the stream
 * marshalling: the array definition that gives a receiving item the shape
 * of its declaration. */
#ifndef KV_OSTVALUES_H
#define KV_OSTVALUES_H

#include <stdint.h>

#include "kvapi.h"

struct obThis;

#ifdef __cplusplus
extern "C" {
#endif
/* A definition on the general heap (free) from a declared array type: a
 * u16 of dimension count (bits 0-13) and kind (bits 14-15), a second u16,
 * then the bounds as pairs of i32. 0; 0x8007000E (*out null) when no
 * memory is left; 0x80004005 without descriptor or out. */
KVEXPORT int32_t KVAPI ost_make_array_definition(struct obThis* ctx, uint16_t** out, const uint16_t* descriptor);
#ifdef __cplusplus
}
#endif

#endif
