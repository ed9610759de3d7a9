/* The progress a model build tells a script: an event of two long
 * arguments (position, total) fired on a progress object every trigger
 * step of the trace's activities, or at every one with a trigger percent
 * of 0; its boolean answer lets the activity at hand in. */
#ifndef KV_TRPROGRESS_H
#define KV_TRPROGRESS_H

#include <stdint.h>

#include "core/api/obtypes.h"

struct obThis;
struct OB_OBJECT;
struct OB_GROUP;

typedef struct TRACE_PROGRESS {
  struct obThis* session;
  uint32_t position;        /* activities read so far */
  uint32_t trigger_percent;
  uint32_t trigger_step;    /* activities between two events */
  uint32_t total;           /* the trace's number of activities */
  uint32_t object;          /* the progress object: one counted reference, 0 for none */
  uint16_t routine_id;      /* the event's slot, 0xFFFF when none */
  uint16_t class_id;        /* the progress object's class */
  struct OB_GROUP* group;
  uint32_t kind;            /* the routine's kind of call (RT_KIND_*) */
} TRACE_PROGRESS;

#ifdef __cplusplus
extern "C" {
#endif

/* Takes the total and the trigger, binds the object (none: no events) and
 * finds its event by name for two long arguments: 1 (success) for one
 * answering a boolean, 17 (eventwrongprototypeerror) for another answer or
 * arguments that do not fit, 16 (eventnotexisterror) for none. */
int32_t trace_progress_setup(TRACE_PROGRESS* progress, struct obThis* ctx, uint32_t total, struct OB_OBJECT* object,
                             const char* event, uint32_t trigger_percent);
/* Counts the activities read: 1 lets the activity in; when the event
 * fires, its answer as a 16-bit value (1 again for a failed run whose
 * result code is 1, else 0). */
int32_t trace_progress_step(TRACE_PROGRESS* progress, uint32_t count);
/* Lets the object go and clears the counts; 1. */
int32_t trace_progress_reset(TRACE_PROGRESS* progress);

#ifdef __cplusplus
}
#endif

#endif
