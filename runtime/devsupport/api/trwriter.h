/* The writer of a session's trace file. Every operation takes the session
 * first and answers an errorreturn value: 1 success, 2 begun already (or
 * a change of kinds while begun), 3 not begun, 4 the close failed, 5 the
 * file cannot be opened, 7 a record cannot be written (the trace is then
 * closed), 8 no trace open, 9 a trace open already. */
#ifndef KV_TRWRITER_H
#define KV_TRWRITER_H

#include <stdint.h>

#include "core/api/obtypes.h"

struct obThis;

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the file for the session, truncating it, and writes its header;
 * only user activities are enabled. */
OBEXPORT int32_t OBAPI ob_open_trace(struct obThis* ctx, const char* file_name, uint32_t timer_kind);
/* Ends a begun trace, writes the group and library tables and the header
 * again, closes the file. */
OBEXPORT int32_t OBAPI ob_close_trace(struct obThis* ctx);
/* Starts and stops recording, with a Begin record (the label) and an End. */
OBEXPORT int32_t OBAPI ob_begin_trace(struct obThis* ctx, const char* label);
OBEXPORT int32_t OBAPI ob_end_trace(struct obThis* ctx);
/* Switches one activity kind (taken modulo 32) on or off while the trace is
 * not begun: lines bring routines with them, and routines lines. */
OBEXPORT int32_t OBAPI ob_enable_event_trace(struct obThis* ctx, uint32_t kind);
OBEXPORT int32_t OBAPI ob_disable_event_trace(struct obThis* ctx, uint32_t kind);
/* Writes one record, checking neither the begun flag nor the kind: after
 * the sub-kind, the plain kinds' payload words (u32 each), for User and
 * Error the value (u32) and the text, for a Begin entry the label. */
OBEXPORT int32_t _ob_trace_event(struct obThis* ctx, uint32_t kind, uint32_t sub_kind, ...);
/* Lists a trace file as text; 9 while the session writes a trace, 5 when a
 * file cannot be opened, 6 or 7 when reading or writing fails. */
OBEXPORT int32_t OBAPI ob_dump_trace(struct obThis* ctx, const char* in_file, const char* out_file);

#ifdef __cplusplus
}
#endif

#endif
