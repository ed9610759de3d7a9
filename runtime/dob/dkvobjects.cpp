// The native objects behind the distributed-object classes' handles: the
// connect object of a connection and the listener of a transport, made by
// their hidden create routines and let go by their destroy routines (the
// ORB object of an ORB is the application-server client's, beside it);
// and the transport's own functions.
#include <new>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/obtypes.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/oblocalsession.h"
#include "dob/api/dkvconnect.h"
#include "dob/api/dkvlistener.h"
#include "kvsysslots.h"

namespace {

// The field that holds the native object.
constexpr uint32_t kHandleField = KV_SYSFIELD_CONNECTOBJECT_HANDLE;
// The run mode in which the connection classes do nothing.
constexpr int kInertMode = 1;

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

template <typename T>
T* handle_of(obThis* ctx, OB_OBJECT* inst) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, inst, kHandleField)));
}

// Makes the listener of the current transport and keeps it in its handle
// with one reference.
int32_t create_listener(obThis* ctx) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  DKV_LISTENER* object = DKV_LISTENER::Create(ob_get_local_session(ctx));
  if (!object) return 0;
  if (ob_set_ulong_field(ctx, inst, kHandleField, word_of(object)) < 0) {
    object->Release();
    return 0;
  }
  ot_no_return_val(ctx);
  return 1;
}

// Stops a listening listener, lets it go and clears the handle, so that a
// second destroy finds nothing. The mode is not checked here: an object
// made before the mode changed is freed all the same.
int32_t destroy_listener(obThis* ctx) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  if (DKV_LISTENER* object = handle_of<DKV_LISTENER>(ctx, inst)) {
    ob_set_ulong_field(ctx, inst, kHandleField, 0);
    if (object->IsListening()) object->StopListening();
    object->Release();
  }
  ot_no_return_val(ctx);
  return 1;
}

void return_long(obThis* ctx, int32_t value) {
  const OT_DATA_NODE result{static_cast<uint32_t>(value), OB_FLD_FLAGS_LONG, OT_LONG};
  ot_set_return_val(ctx, &result);
}

// The listener of the current transport, or null (also in the inert mode,
// where the functions do nothing).
DKV_LISTENER* listener_of(obThis* ctx) {
  if (ob_get_mode(ctx) == kInertMode || !ctx->curr_rtinst) return nullptr;
  return handle_of<DKV_LISTENER>(ctx, ctx->curr_rtinst);
}

// The connect object of the current connection object, held by its handle
// with one reference.
int32_t create_connect(obThis* ctx) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  CONNECT_OBJECT* object = DKVCreateConnectObjectFor(ob_get_local_session(ctx), inst);
  if (!object) return 0;
  if (ob_set_ulong_field(ctx, inst, kHandleField, word_of(object)) < 0) {
    object->Release();
    return 0;
  }
  ot_no_return_val(ctx);
  return 1;
}

// Whatever connection object the handle holds (the connect object or the
// connection that took its place) is told and let go of.
int32_t destroy_connect(obThis* ctx) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  if (CONNECT_OBJECT* object = handle_of<CONNECT_OBJECT>(ctx, inst)) {
    ob_set_ulong_field(ctx, inst, kHandleField, 0);
    object->PrepareDestroy();
    object->Release();
  }
  ot_no_return_val(ctx);
  return 1;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI DKVCreateConnectObject(obThis* ctx, uint32_t) { return create_connect(ctx); }
KVEXPORT int32_t KVAPI DKVCreateTransportObject(obThis* ctx, uint32_t) { return create_listener(ctx); }
KVEXPORT int32_t KVAPI DKVDestroyConnectObject(obThis* ctx, uint32_t) { return destroy_connect(ctx); }
KVEXPORT int32_t KVAPI DKVDestroyTransportObject(obThis* ctx, uint32_t) { return destroy_listener(ctx); }

// listen and stoplistening answer the listener's error number after the
// call (0 on success).
KVEXPORT int32_t KVAPI DKVServerListen(obThis* ctx, uint32_t) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  DKV_LISTENER* listener = listener_of(ctx);
  if (!listener) return 0;
  listener->Listen();
  return_long(ctx, listener->GetErrorCode());
  return 1;
}

KVEXPORT int32_t KVAPI DKVServerStopListen(obThis* ctx, uint32_t) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  DKV_LISTENER* listener = listener_of(ctx);
  if (!listener) return 0;
  listener->StopListening();
  return_long(ctx, listener->GetErrorCode());
  return 1;
}

// The idle time-out in milliseconds; a null value changes nothing.
KVEXPORT int32_t KVAPI DKVTimeOutSet(obThis* ctx, uint32_t) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  DKV_LISTENER* listener = listener_of(ctx);
  if (!listener) return 0;
  int32_t null = 0;
  const int32_t ms = ot_get_longarg(ctx, &null);
  if (!null) listener->SetTimeout(ms);
  ot_no_return_val(ctx);
  return 1;
}

KVEXPORT int32_t KVAPI DKVTimeOutGet(obThis* ctx, uint32_t) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  DKV_LISTENER* listener = listener_of(ctx);
  if (!listener) return 0;
  return_long(ctx, listener->GetTimeout());
  return 1;
}

}  // extern "C"
