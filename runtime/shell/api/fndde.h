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
/* The requests of a client to a serving window: checked (a refusal is
 * acknowledged negatively), handed to the window's event and acknowledged
 * as the event answered. */
OBEXPORT void OBAPI FN_DdeExecute(HWND window, UINT message, HWND client, LPARAM lparam);
OBEXPORT void OBAPI FN_DdeRequest(HWND window, UINT message, HWND client, LPARAM lparam);
OBEXPORT void OBAPI FN_DdePoke(HWND window, UINT message, HWND client, LPARAM lparam);
/* A client's hot link on an item started or ended. */
OBEXPORT void OBAPI FN_DdeAdvise(HWND window, UINT message, HWND client, LPARAM lparam);
OBEXPORT void OBAPI FN_DdeUnadvise(HWND window, UINT message, HWND client, LPARAM lparam);
/* Data from a server that no wait took (a hot link's update). */
OBEXPORT void OBAPI FN_DdeData(HWND window, UINT message, HWND server, LPARAM lparam);
/* Waits for the partner's acknowledgement (or terminate) of the current
 * window's last message: 1 when acknowledged positively or terminated. */
OBEXPORT int32_t OBAPI FN_DdeWaitAck(FN_RTCONTEXT* rt, HWND partner);
/* The same for an execute: 1 acknowledged positively, 2 the partner ended
 * the conversation, 0 refused (the command block freed) or no answer. */
OBEXPORT int32_t OBAPI FN_DdeWaitExecAck(FN_RTCONTEXT* rt, HWND partner);
/* The partner's data message copied out: 1, or 0 refused or no answer. */
OBEXPORT int32_t OBAPI FN_DdeWaitData(FN_RTCONTEXT* rt, HWND partner, MSG* data);
/* Acknowledges the data or poke message of the window's context as its
 * response flag says, and frees its block when the receiver is to. */
OBEXPORT void OBAPI FN_DdeAckData(HWND window);

/* The session's DDE time-out (milliseconds), also the bridge's for an
 * executable's own session. */
void fn_dde_set_timeout(FN_RTCONTEXT* rt, uint32_t milliseconds);
/* The bridge to the user's other processes: an executable run allows it
 * while it runs (and closes it at its end); a conversation that needs it
 * opens it then, once per run. */
void fn_dde_bridge_allow(int allowed);
void fn_dde_bridge_needed(void);

#ifdef __cplusplus
}
#endif

#endif
