/* What the script file and mail functions give back when an application
 * ends: every file they opened and every mail session they logged on. */
#ifndef KV_FNSESSIONEND_H
#define KV_FNSESSIONEND_H

#include "fnrtctx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Closes every file of the session's script file functions and frees
 * their list. */
void OBAPI fnFileCloseAll(struct obThis* C);
/* Logs off every mail session of the window-layer context and frees their
 * list. */
void OBAPI fnmailLogoffAll(FN_RTCONTEXT* rt);

#ifdef __cplusplus
}
#endif

#endif
