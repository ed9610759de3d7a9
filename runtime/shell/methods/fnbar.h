/* The methods of progress and track bars, Drag, the global ClassName, and
 * the graph-control access the engine library binds by ordinal. */
#ifndef KV_FNBAR_H
#define KV_FNBAR_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "kvgrcontrol.h" /* the graph-control access the engine binds */

#ifdef __cplusplus
extern "C" {
#endif

OBEXPORT int32_t OBAPI fnPRSetRange(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPRStepIt(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPROffsetPos(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTRSetSelectionRange(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnDrag(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnClassName(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
