/* Marshalling of array and structure arguments of external library calls:
 * an array or a structure instance is packed into one contiguous byte
 * buffer in the layout the called function expects (elements back to back,
 * no padding), and after the call the buffer is read back into the array or
 * the instance. Buffers live in the session's memory pool.
 * Elements and fields of types that have no buffer form add no bytes.
 * All functions answer 1 on success and 0 on failure (a missing argument,
 * no memory left, a buffer too short to read back); the read functions
 * never read past buf->length. */
#ifndef KV_OTDLLMARSHAL_H
#define KV_OTDLLMARSHAL_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
class OB_OBJECT;
extern "C" {
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif

/* A marshalling buffer in the session's value sub-pool: length bytes used
 * of capacity; an append beyond the capacity reallocates the block to the
 * new length + 16. A record of zeros is an empty buffer. */
typedef struct OT_DLL_BUFFER {
  uint8_t* data;
  uint32_t length;
  uint32_t capacity;
} OT_DLL_BUFFER;

/* 1 when the item is a structure value: class-typed, its data owned by
 * the item (style 3), neither a reference packet nor an array, and
 * autoinstantiated (flag bit 2); such an item may still hold no instance.
 * Else 0. */
int ot_dll_is_structure(const OT_DATA_NODE* item);
/* The structure instance the item holds, or 0 when it holds none. */
OB_OBJECT* ot_dll_structure_instance(const OT_DATA_NODE* item);

/* Appends the elements of the array value item, each in the form of
 * elem_type; an array of structures appends each element's structure (a
 * missing one adds nothing). */
int ot_dll_pack_array(struct obThis* ctx, OT_DATA_NODE* array, uint16_t elem_type, OT_DLL_BUFFER* buf);
/* Appends the user fields of the structure instance in field order (the
 * fields of its system ancestors are not part of it): arrays and nested
 * structures inline, fixed-size blobs as their bytes. */
int ot_dll_pack_struct(struct obThis* ctx, OB_OBJECT* inst, OT_DLL_BUFFER* buf);
/* Reads the elements of the array back from buf at *pos and advances *pos;
 * every element written loses its NULL flag. A scalar array changes only
 * when all its bytes are in the buffer. */
int ot_dll_read_array(struct obThis* ctx, OT_DATA_NODE* array, uint16_t elem_type, const OT_DLL_BUFFER* buf,
                      uint32_t* pos);
/* Reads the fields of the structure instance back from buf at *pos and
 * advances *pos. */
int ot_dll_read_struct(struct obThis* ctx, OB_OBJECT* inst, const OT_DLL_BUFFER* buf, uint32_t* pos);
/* Frees the buffer's data and clears the record. */
void ot_dll_free_buffer(struct obThis* ctx, OT_DLL_BUFFER* buf);

#ifdef __cplusplus
}
#endif

#endif
