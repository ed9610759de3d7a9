/* The runtime context of a session. Only the leading fields that the
 * foundation reads are laid out here; the object manager owns the record. */
#ifndef KV_OBTHIS_H
#define KV_OBTHIS_H

#include <stddef.h>
#include <stdint.h>

/* Run modes of a session. */
enum OB_RUN_MODE {
  OB_MODE_DEVELOPMENT = 0,
  OB_MODE_BUILD = 1,
  OB_MODE_EXECUTABLE = 2,
  OB_MODE_IDLE = 5
};

struct obThis {
  void* vtbl;            /* QueryInterface, AddRef, Release */
  struct obThis* om;     /* object-manager self */
  struct obThis* frame;  /* interpreter frame */
  void* trace;           /* SH_DBG_CONTEXT */
  void* pool;            /* KVSTG_POOL */
  int32_t stop;          /* stop flag */
  int32_t run_mode;      /* OB_RUN_MODE */
};

static_assert(offsetof(struct obThis, run_mode) == 24, "run mode is the seventh word");

#endif
