/* DDE of the window layer's windows: the handlers the window procedure of
 * the window class calls for the conversation messages, the end of every
 * conversation of a closing window, the release of a window's DDE records
 * with its control data, and the wait for a partner's acknowledgement. */
#ifndef KV_FNDDE_H
#define KV_FNDDE_H

#include <stdint.h>

#include "fnctldata.h"
#include "fnrtctx.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* WM_DDE_INITIATE from client: 1 when this window or one of its child
 * windows and sheets answered. */
OBEXPORT int32_t OBAPI FN_DdeInitiate(HWND window, HWND client, LPARAM lparam);
/* WM_DDE_ACK from sender. */
OBEXPORT void OBAPI FN_DdeAck(HWND window, HWND sender, LPARAM lparam);
/* WM_DDE_TERMINATE from partner: the conversation ended and answered. */
OBEXPORT void OBAPI FN_DdeDropConversation(HWND window, HWND partner);
/* A closing window ends each of its conversations and waits for each answer. */
OBEXPORT void OBAPI FN_DdeTerminateAll(HWND window);
/* The window's conversation and server records freed with their lists. */
OBEXPORT void OBAPI FN_DdeFreeRecords(struct obThis* C, FN_CTLDATA* rec);
/* Waits for the partner's acknowledgement (or terminate) of the current
 * window's last message: 1 when acknowledged positively or terminated. */
OBEXPORT int32_t OBAPI FN_DdeWaitAck(FN_RTCONTEXT* rt, HWND partner);

#ifdef __cplusplus
}
#endif

#endif
