/* What a program that embeds a runtime calls to drive it through the OLE
 * layer: a script function or event of an object run with automation
 * arguments, the runtime's error hook, its protected session, and one of
 * the host's own IDispatch objects wrapped into a script oleobject. */
#ifndef KV_KVOLEHOST_H
#define KV_KVOLEHOST_H

#include <stdint.h>

#include <oleauto.h>

#include "kvapi.h"
#include "kvobinst.h"

struct obThis;
struct RT_ERROR_STRUCT;

KV_BEGIN_C
typedef void(KVAPI* KVOLE_ERROR_HOOK)(struct RT_ERROR_STRUCT* record, int32_t* show, int32_t* action);

/* Runs the routine (an event with a non-zero event flag) of that name on
 * the object with the count elements of a VT_ARRAY|VT_VARIANT argument
 * array, each passed by reference and written back into the array; the
 * routine's value into the result when given. 0; DISP_E_EXCEPTION when the
 * arguments are no such array or hold fewer elements than the count, when
 * no memory is left or the routine cannot run. */
KVEXPORT HRESULT KVAPI KVOLE_InvokeKVFunction(struct obThis* rt, OB_OBJECT* object, uint32_t unused, int32_t event,
                                              const OLECHAR* name, uint32_t count, VARIANT* args, VARIANT* result);
/* Fires the script timer of the window object: the system function Timer
 * of the class SystemFunctions with the interval (seconds) and the window.
 * 1 when the call ran, -1 when it failed. */
KVEXPORT int32_t KVAPI KVOLE_InvokeKVTimer(struct obThis* rt, OB_OBJECT* window, uint32_t unused, int32_t seconds);
/* 1 when one of the names (tried in order) is an application of the
 * library; 0 when none is or the count is below 1. */
KVEXPORT int32_t KVAPI KVOLE_ObGlobalRefInLib(struct obThis* rt, const char* library, const char* const* names,
                                             int32_t count);
/* With the set flag: the hook becomes the runtime's error hook (0);
 * without: the current hook. 0 for a null runtime. */
KVEXPORT KVOLE_ERROR_HOOK KVAPI KVOLE_AccessErrCallBack(struct obThis* rt, KVOLE_ERROR_HOOK hook, int32_t set);
/* On: the runtime becomes a protected session (-97); off: 0. 0 for a null
 * runtime. */
KVEXPORT int32_t KVAPI KVOLE_SetSecureMode(struct obThis* rt, int32_t on);
/* A new script "oleObject" of the runtime holding the host's interface
 * (a reference of its own): S_OK, or E_FAIL with *out null. */
KVEXPORT HRESULT KVAPI KVOLE_CreateHostObject(struct obThis* rt, OB_OBJECT** out, IDispatch* dispatch);
KV_END_C

#endif
