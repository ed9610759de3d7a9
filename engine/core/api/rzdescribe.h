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

#ifdef __cplusplus
}
#endif

#endif
