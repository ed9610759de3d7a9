/* Blocks of per-session state that the subsystems keep beside the session
 * context. A subsystem registers its kind of block once (size, set-up and
 * release) and gets a slot; every context made afterwards holds one zeroed
 * block of each registered kind in its table of blocks, set up in order of
 * registration when the context is made and released in the reverse order
 * when it ends. The subsystem's own header reaches its block through a typed
 * accessor that reads the slot: one load, no lookup and no lock. */
#ifndef KV_OBEXT_H
#define KV_OBEXT_H

#include <stdint.h>

#include "obtypes.h"

struct obThis;

/* Slots of the table of blocks in a context. */
#define OB_EXT_SLOTS 16

typedef struct OB_EXT_KIND {
  uint32_t size;                                        /* bytes of the block */
  void(KVAPI* init)(struct obThis* ctx, void* block);    /* after zeroing; may be 0 */
  void(KVAPI* release)(struct obThis* ctx, void* block); /* before freeing; may be 0 */
} OB_EXT_KIND;

/* Registers a kind of block for the contexts made from now on; the record
 * must live as long as the process. Answers the kind's slot, or -1 when every
 * slot is taken. */
OBEXPORT int OBAPI ob_ext_register(const OB_EXT_KIND* kind);

/* The context's block of the kind in the slot; 0 for a context made before
 * the kind was registered. */
OBEXPORT void* OBAPI ob_ext_block(struct obThis* ctx, int slot);

#endif
