/* The interpreter's per-session state of run control and runtime errors: a
 * block of the session context (obext.h) made and released by the run
 * control. rt_vm_state(ctx) reaches it. */
#ifndef KV_RTVMSTATE_H
#define KV_RTVMSTATE_H

#include <stdint.h>

#include "obthis.h"

struct OT_ARGLIST;

typedef struct RT_VM_STATE {
  /* runtime errors */
  char* rt_error_text;          /* formatted text of the last runtime error, in the session pool */
  int32_t error_no_suspend;     /* a runtime error does not end the application */
  int32_t error_no_box;         /* a runtime error shows no message box */
  int32_t errors_absorbed;      /* runtime errors are absorbed: execution goes on */
  int32_t external_call;        /* a host's call is running: errors neither halt nor set stop */
  int32_t in_system_error;      /* the SystemError event is running */
  uint32_t state_flags;         /* bits 0 and 2: no error message is shown */
  /* run control */
  uint32_t* app_holder;         /* pool word holding the application object's reference (rt_application_object) */
  int32_t close_nesting;        /* close events running in a halted session */
  /* routine execution and system-function calls */
  uint32_t return_set;          /* 1 when the running call level has set its return value */
  int32_t posted_call;          /* a posted call from the request queue is running */
  struct OT_ARGLIST* own_arglist; /* the list that ot_set_arglist fills, made on first use */
  /* the runtime class a host's call by class handle found last, valid while
   * the group generation is the one it was found in (0: none) */
  uint32_t known_class_handle;
  uint32_t known_class_generation;
  struct OB_RUNTIME_CLASS* known_class;
} RT_VM_STATE;

/* Slot of the block in every context, registered when the library starts. */
#ifdef __cplusplus
extern "C" const int rt_vm_state_slot;
#else
extern const int rt_vm_state_slot;
#endif
/* The block is read at its fixed slot; this word makes every file that reads
 * it link the file that registers it, which a static library would leave
 * out of the link when nothing else names it. Only the runtime's own files
 * carry it: a library of another's that includes this header does not. */
#ifdef KVVM_BUILD
__attribute__((used)) static const int* const rt_vm_state_link = &rt_vm_state_slot;
#endif

static inline RT_VM_STATE* rt_vm_state(const struct obThis* ctx) { return (RT_VM_STATE*)ctx->ext[OB_EXT_VM_STATE]; }

#endif
