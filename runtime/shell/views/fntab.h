/* The script methods of tabs and of user objects as their pages, and the
 * routines through which the window layer keeps a tab's items in step with
 * its pages. */
#ifndef KV_FNTAB_H
#define KV_FNTAB_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gives every page of the tab the number of the tab item that holds it. */
OBEXPORT void OBAPI FN_TabRenumber(HWND tab);

OBEXPORT int32_t OBAPI fnTCMoveTab(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTCOpenTab(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTCOpenTabWithParm(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTCCloseTab(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTCSelectTab(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPageCreated(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCreatePage(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
