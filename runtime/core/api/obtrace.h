/* The session's activity trace as the object manager and the virtual
 * machine see it: the emit points test the session's profiling options
 * (the trace's begun flag in the first word, its enabled kinds in the
 * second, bit k for activity kind k) and hand a record to the writer that
 * the development-support layer installs. A session without profiling
 * options pays the one test of its watch word. */
#ifndef KV_OBTRACE_H
#define KV_OBTRACE_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"

/* Activity kinds; bit k of the enabled kinds switches kind k on. */
enum {
  OB_ACT_ROUTINE = 1,
  OB_ACT_LINE = 2,
  OB_ACT_PCODE = 3,
  OB_ACT_ESQL = 4,
  OB_ACT_OBJECT_CREATE = 5,
  OB_ACT_OBJECT_DESTROY = 6,
  OB_ACT_USER = 7,
  OB_ACT_ERROR = 8,
  OB_ACT_BEGIN = 9,
  OB_ACT_GARBAGE_COLLECT = 10,
  OB_ACT_LAST = OB_ACT_GARBAGE_COLLECT
};

/* Sub-kinds. A Begin record's entry is the begin, its exit the end. */
enum { OB_ACT_ENTRY = 1, OB_ACT_EXIT = 2, OB_ACT_ATOMIC = 3 };

/* The words of the profiling options. */
enum { OB_PROFILE_BEGUN, OB_PROFILE_KINDS, OB_PROFILE_WORDS };

/* Whether a record of the kind is written now: the trace is begun and the
 * kind enabled. */
static inline int ob_trace_wants(const struct obThis* ctx, uint32_t kind) {
  if (!(ob_watched(ctx) & OB_WATCH_PROFILING)) return 0;
  const uint32_t* options = ctx->profiling;
  return options && options[OB_PROFILE_BEGUN] && ((options[OB_PROFILE_KINDS] >> kind) & 1u);
}

/* Whether a call from outside has to take the watched road: anything
 * watched beside the profiling options (a trace context, debugging,
 * watchpoints), or a begun trace whose kinds include the records that road
 * writes or needs (routines, lines). A trace begun with other kinds only
 * (user records, SQL, objects, errors, collections) writes those where they
 * happen, which every road reaches: the call itself stays unwatched. */
static inline int ob_call_watched(const struct obThis* ctx) {
  const uint32_t watched = ob_watched(ctx);
  if (__builtin_expect(!watched, 1)) return 0;
  if (watched & ~OB_WATCH_PROFILING) return 1;
  const uint32_t* options = ctx->profiling;
  return options && options[OB_PROFILE_BEGUN] &&
         (options[OB_PROFILE_KINDS] & (1u << OB_ACT_ROUTINE | 1u << OB_ACT_LINE)) != 0;
}

/* Answer of a record written to no trace. */
#define OB_TRACE_NONE 8

/* The writer: one record of the kind and sub-kind with its payload words,
 * or, for the kinds with a text, the value in words[0] and the text. */
typedef int32_t(OBAPI* OB_TRACE_EVENT_FN)(struct obThis* ctx, uint32_t kind, uint32_t sub_kind, const uint32_t* words,
                                          uint32_t count, const char* text, uint32_t length);

#ifdef __cplusplus
extern "C" {
#endif

/* Installs the writer (null: none); answers the one installed before. */
OBEXPORT OB_TRACE_EVENT_FN OBAPI ob_set_trace_event_sink(OB_TRACE_EVENT_FN sink);

/* The writer installed now (null: none), which the virtual machine's call
 * records are handed to without the step through ob_trace_event_words;
 * read at each record. The runtime library's own, not exported. */
extern OB_TRACE_EVENT_FN ob_trace_sink;

/* Writes one record through the writer; OB_TRACE_NONE without one. */
OBEXPORT int32_t OBAPI ob_trace_event(struct obThis* ctx, int32_t kind, int32_t phase, uint32_t value);
OBEXPORT int32_t OBAPI ob_trace_event_words(struct obThis* ctx, uint32_t kind, uint32_t phase, const uint32_t* words,
                                            uint32_t count);
OBEXPORT int32_t OBAPI ob_trace_event_text(struct obThis* ctx, uint32_t kind, uint32_t value, const char* text);

#ifdef __cplusplus
}
#endif

/* A Routine record (its three words: class and group, slot, instance)
 * handed to the installed writer itself; nothing without one. */
static inline void ob_trace_routine_words(struct obThis* ctx, uint32_t sub_kind, const uint32_t* words) {
  const OB_TRACE_EVENT_FN writer = ob_trace_sink;
  if (writer) writer(ctx, OB_ACT_ROUTINE, sub_kind, words, 3, 0, 0);
}

/* An Object Create or Object Destroy record, when the trace wants the
 * kind: the class and group in the first word, the instance (0 for none). */
static inline void ob_trace_object(struct obThis* ctx, uint32_t kind, uint32_t sub_kind, uint16_t group_id,
                                   uint16_t class_id, const void* inst) {
  if (!ob_trace_wants(ctx, kind)) return;
  uint32_t words[2];
  words[0] = ((uint32_t)class_id << 16) | group_id;
  words[1] = (uint32_t)(uintptr_t)inst;
  ob_trace_event_words(ctx, kind, sub_kind, words, 2);
}

#endif
