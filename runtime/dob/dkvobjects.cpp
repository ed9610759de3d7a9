// The native objects behind the distributed-object classes' handles: the
// connect object of a connection and the listener of a transport, made by
// their hidden create routines and let go by their destroy routines (the
// ORB object of an ORB is the application-server client's, beside it).
//
// UNFINISHED: the listener of a transport is not built; its record holds
// what making and releasing it needs: nothing yet.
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
#include "kvsysslots.h"

namespace {

// The field that holds the native object.
constexpr uint32_t kHandleField = KV_SYSFIELD_CONNECTOBJECT_HANDLE;
// The run mode in which the connection classes do nothing.
constexpr int kInertMode = 1;

// The listener of a transport, owned by the script object's handle alone.
// Its service state is not built yet, so the record is empty.
struct DkvCounted {};

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

template <typename T>
T* handle_of(obThis* ctx, OB_OBJECT* inst) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, inst, kHandleField)));
}

// Makes the counted object of the current object and keeps it in its handle.
int32_t create_counted(obThis* ctx) {
  if (ob_get_mode(ctx) == kInertMode) return 1;
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  DkvCounted* object = new (std::nothrow) DkvCounted{};
  if (!object) return 0;
  if (ob_set_ulong_field(ctx, inst, kHandleField, word_of(object)) < 0) {
    delete object;
    return 0;
  }
  ot_no_return_val(ctx);
  return 1;
}

// Lets the current object's native object go and clears the handle, so that
// a second destroy finds nothing. The mode is not checked here: an object
// made before the mode changed is freed all the same.
int32_t destroy_counted(obThis* ctx) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  if (DkvCounted* object = handle_of<DkvCounted>(ctx, inst)) {
    ob_set_ulong_field(ctx, inst, kHandleField, 0);
    delete object;
  }
  ot_no_return_val(ctx);
  return 1;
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
KVEXPORT int32_t KVAPI DKVCreateTransportObject(obThis* ctx, uint32_t) { return create_counted(ctx); }
KVEXPORT int32_t KVAPI DKVDestroyConnectObject(obThis* ctx, uint32_t) { return destroy_connect(ctx); }
KVEXPORT int32_t KVAPI DKVDestroyTransportObject(obThis* ctx, uint32_t) { return destroy_counted(ctx); }

}  // extern "C"
