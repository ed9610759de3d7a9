/* The methods of progress and track bars, Drag, the global ClassName, and
 * the graph-control access the engine library binds by ordinal. */
#ifndef KV_FNBAR_H
#define KV_FNBAR_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

OBEXPORT int32_t OBAPI fnPRSetRange(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPRStepIt(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPROffsetPos(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTRSetSelectionRange(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnDrag(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnClassName(struct obThis* C, uint32_t argc);

struct OB_OBJECT;
/* The object's control window, its graph object and whether its record is
 * a Rowscriber control's or data store's, or holds the scatter graph type;
 * 0 without a record. */
OBEXPORT uint32_t OBAPI GR_GetHandle(struct obThis* C, struct OB_OBJECT* object);
OBEXPORT uint32_t OBAPI GR_IsRowscriber(struct obThis* C, struct OB_OBJECT* object);
OBEXPORT uint32_t OBAPI GR_GetPGraph(struct obThis* C, struct OB_OBJECT* object);
OBEXPORT uint32_t OBAPI GR_IsGraphTypeScatter(struct obThis* C, struct OB_OBJECT* object);

#ifdef __cplusplus
}
#endif

#endif
