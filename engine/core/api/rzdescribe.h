/* The Describe request of an instance: one answer per property named in
 * the request text. */
#ifndef KV_RZDESCRIBE_H
#define KV_RZDESCRIBE_H

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The answers to the request, newline-separated, as a text in the
 * instance's pool the caller frees (kvstg_fee); "!" is appended where a
 * property cannot be answered, and the request ends there. Null for a
 * null instance. */
char* rzDescribeRun(RZ_INSTANCE* instance, const char* request);

/* One path of dotted access: its answer as rzDescribeRun gives it, the
 * status (0 answered, nonzero failed), the object the path's first name
 * designated (a table column's display object, or null) and the table
 * column number it resolved (0 for none); each out-place may be null.
 * Null for a null instance. */
char* rzDescribePath(RZ_INSTANCE* instance, const char* path, uint16_t* status, struct RZ_OBJECT** object,
                     uint16_t* column);

#ifdef __cplusplus
}
#endif

#endif
