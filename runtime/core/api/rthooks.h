/* What the virtual machine asks of the subsystems above it. Each function
 * is installed by its subsystem at library attach (and removed at detach);
 * each setter answers the function installed before, null for none. Until
 * one is installed the virtual machine answers 0. */
#ifndef KV_RTHOOKS_H
#define KV_RTHOOKS_H

#include <stdint.h>

#include "obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;

/* The window system's count of the session's open response windows (each
 * runs a nested message loop); 0: none. */
typedef int32_t(OBAPI* RT_RESP_COUNT_FN)(struct obThis* ctx);
RT_RESP_COUNT_FN rt_set_resp_count_hook(RT_RESP_COUNT_FN fn);
int32_t rt_resp_count(struct obThis* ctx);

/* The OLE layer's transaction server the process runs under (a
 * TxnServerKind); 0: none. */
typedef int(KVAPI* RT_TXN_SERVER_FN)(void);
RT_TXN_SERVER_FN rt_set_txn_server_hook(RT_TXN_SERVER_FN fn);
int rt_txn_server(void);

/* The window system's updates after a write into an object's field
 * (field) or into one element of an array field (item): they bring the
 * object's window in line with the new value. Until they are installed a
 * write changes only the object. */
typedef int32_t(OBAPI* RT_FIELD_UPDATE_FN)(struct obThis* ctx, void* instance, uint32_t field, uint32_t index);
typedef struct RT_FIELD_UPDATE_HOOKS {
  RT_FIELD_UPDATE_FN field;
  RT_FIELD_UPDATE_FN item;
} RT_FIELD_UPDATE_HOOKS;
const RT_FIELD_UPDATE_HOOKS* rt_set_field_update_hooks(const RT_FIELD_UPDATE_HOOKS* hooks);

#ifdef __cplusplus
}
#endif

#endif
