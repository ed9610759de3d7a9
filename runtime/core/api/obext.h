/* Blocks of per-session state that the subsystems keep beside the session
 * context. A subsystem registers its kind of block once (size, set-up and
 * release) and gets a slot; every context made afterwards holds one zeroed
 * block of each registered kind in its table of blocks, set up in the order
 * of the slots when the context is made and released in the reverse order
 * when it ends. The subsystem's own header reaches its block through a typed
 * accessor that reads the slot: one load, no lookup and no lock.
 *
 * The runtime's own kinds have slots fixed below, whatever order their
 * owners' start-up runs in: a process may hold more than one copy of the
 * runtime (a program's own modules beside the runtime library whose native
 * methods they call), and every copy has to read a session's table alike. */
#ifndef KV_OBEXT_H
#define KV_OBEXT_H

#include <stdint.h>

#include "obtypes.h"

struct obThis;

/* The slots of the runtime's own kinds, from the object manager up: the
 * higher layers' blocks are released before the lower ones'. */
enum {
  OB_EXT_CALL_STACK,
  OB_EXT_FRAME_ARENA,
  OB_EXT_CALL_ROUTES,
  OB_EXT_EVENT_ANSWERS,
  OB_EXT_KNOWN_CLASSES,
  OB_EXT_VM_STATE,
  OB_EXT_DEBUG_STATE,
  OB_EXT_PACKET_STORE,
  OB_EXT_MENU_WALK,
  OB_EXT_PRINT_SETTINGS,
  OB_EXT_MASK_CACHE,
  OB_EXT_SQL_POOL,
  OB_EXT_SQL_SESSION,
  OB_EXT_TRACE,
  OB_EXT_BUILD,
  OB_EXT_REFLECTION,
  OB_EXT_CONTEXT_SERVICES,
  OB_EXT_OST_SESSION,
  OB_EXT_EVENT_FIRING,
  OB_EXT_FIXED_SLOTS
};

/* Slots of the table of blocks in a context: the fixed ones and those a
 * host registers. */
#define OB_EXT_SLOTS (OB_EXT_FIXED_SLOTS + 6)

typedef struct OB_EXT_KIND {
  uint32_t size;                                        /* bytes of the block */
  void(KVAPI* init)(struct obThis* ctx, void* block);    /* after zeroing; may be 0 */
  void(KVAPI* release)(struct obThis* ctx, void* block); /* before freeing; may be 0 */
} OB_EXT_KIND;

/* Registers a kind of block for the contexts made from now on; the record
 * must live as long as the process. Answers the kind's slot, one after the
 * fixed slots, or -1 when every slot is taken. */
OBEXPORT int OBAPI ob_ext_register(const OB_EXT_KIND* kind);

/* Registers one of the runtime's own kinds at its fixed slot (OB_EXT_*).
 * Answers the slot, or -1 for a slot that is not a fixed one or holds
 * another kind already. */
OBEXPORT int OBAPI ob_ext_register_fixed(int slot, const OB_EXT_KIND* kind);

#ifdef __cplusplus
/* The registration of one of the runtime's own kinds while the library
 * starts: an object of the owner's, in the file of a function that every
 * user of the block calls (an object file of a static library that nothing
 * references is left out of the link, and its registration with it). The
 * accessor then reads the block at the slot's constant index, which every
 * copy of the runtime shares. */
struct OB_EXT_FIXED_KIND {
  OB_EXT_FIXED_KIND(int slot, const OB_EXT_KIND* kind) { ob_ext_register_fixed(slot, kind); }
};
#endif

/* The context's block of the kind in the slot; 0 for a context made before
 * the kind was registered. */
OBEXPORT void* OBAPI ob_ext_block(struct obThis* ctx, int slot);

#endif
