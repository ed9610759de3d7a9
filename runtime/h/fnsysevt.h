/* System events: the 659 events (ids 0 to 658) to which the window system
 * maps messages and control notifications, their names, the search by name
 * and the declaration of each event's arguments. */
#ifndef KV_FNSYSEVT_H
#define KV_FNSYSEVT_H

#include <stdint.h>

#include "kvapi.h"

#define FN_SYSEVT_COUNT 659
#define FN_SYSEVT_NONE 0xFFFFu
#define FN_SYSEVT_OTHER 434 /* catch-all of messages without an event */
#define FN_SYSEVT_RESULT_TYPE 2 /* every event returns a long */
#define FN_SYSEVT_WHOLE 0xFFFFFFFFu /* argument index: the event itself */

#ifdef __cplusplus
extern "C" {
#endif

KVEXPORT int32_t KVAPI FN_SysEvtCount(void);
/* Name of the event (id below 659). */
KVEXPORT const char* KVAPI FN_SysEvtName(uint32_t id);
/* Id of the name, compared without regard to case; -1 when none. */
KVEXPORT int32_t KVAPI FN_SysEvtSrch(const char* name);
/* Argument index 0xFFFFFFFF: count := the number of arguments, type := 2.
 * Otherwise type, by-reference word and name of that argument. 1. */
KVEXPORT int32_t KVAPI FN_LookupEventDecl(uint32_t id, uint32_t* count, uint16_t* type, uint32_t* by_ref,
                                          const char** name, uint32_t index);

#ifdef __cplusplus
}
#endif

#endif
