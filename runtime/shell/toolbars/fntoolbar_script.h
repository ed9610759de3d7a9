/* The toolbar methods of windows: GetToolbar, GetToolbarPos, SetToolbar and
 * SetToolbarPos over the frame's toolbar manager. */
#ifndef KV_FNTOOLBAR_SCRIPT_H
#define KV_FNTOOLBAR_SCRIPT_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

OBEXPORT int32_t OBAPI fnGetToolbar(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetToolbarFixedPos(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetToolbarFloatPos(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetToolbar(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetToolbarFixedPos(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetToolbarFloatPos(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
