/* What the engine's graph script functions reach of the control a method
 * runs on, as the runtime's window layer gives it: the control's window,
 * whether its record is a Rowscriber control's or a data store's, its graph
 * object and whether its graph type is the scatter graph. Each answers 0
 * for an object without a control record. */
#ifndef KV_KVGRCONTROL_H
#define KV_KVGRCONTROL_H

#include <stdint.h>

#include "kvapi.h"
#include "kvobinst.h"

#ifdef __cplusplus
extern "C" {
#endif

KVEXPORT uint32_t KVAPI GR_GetHandle(struct obThis* C, OB_OBJECT* object);
KVEXPORT uint32_t KVAPI GR_IsRowscriber(struct obThis* C, OB_OBJECT* object);
KVEXPORT uint32_t KVAPI GR_GetPGraph(struct obThis* C, OB_OBJECT* object);
KVEXPORT uint32_t KVAPI GR_IsGraphTypeScatter(struct obThis* C, OB_OBJECT* object);

#ifdef __cplusplus
}
#endif

#endif
