/* Information the window layer gives about the running application. */
#ifndef KV_FNRTSTATE_H
#define KV_FNRTSTATE_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The number of response windows open in the session (each runs a nested
 * message loop). */
OBEXPORT int32_t OBAPI FN_RtRespCnt(struct obThis* ctx);

#ifdef __cplusplus
}
#endif

#endif
