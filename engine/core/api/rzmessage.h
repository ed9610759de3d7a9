/* The engine's messages: texts of the library's string table with their
 * arguments filled in. */
#ifndef KV_RZMESSAGE_H
#define KV_RZMESSAGE_H

#include <stdint.h>

#include "kvstg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The message of the string table with the given id, its arguments taken
 * in order, one 4-byte slot each: "%d" writes the slot's low 16 bits as a
 * signed number, "%ld" the whole slot as a signed 32-bit number, "%s" the
 * text the slot points to (nothing for a null pointer); "%l" or "%"
 * followed by any other character is copied as it stands and takes no
 * slot. An id missing from the table gives "Message %d not in resource
 * file." with the id. A new text in the pool that the caller frees; null
 * for id 1 (the out-of-memory message, which makes no text) or when no
 * memory is left. */
char* rzFormatMessage(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint16_t id, ...);

#ifdef __cplusplus
}
#endif

#endif
