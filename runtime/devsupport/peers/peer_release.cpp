// The handler through which a reflection definition lets go of the native
// object behind its script object, which keeps its native peer's address
// in field 0 (0 for none). The profiling model's, the trace file's and the
// trace tree's own handlers are with their script classes.
//
// UNFINISHED: no definition object is made in this runtime yet, so none is
// ever attached: the handler that detaches clears field 0.
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "core/api/obtypes.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "kvsysslots.h"

namespace {

// The field that holds the native peer.
constexpr uint32_t kPeerField = KV_SYSFIELD_PROFILING___NATIVEPEER;
static_assert(KV_SYSFIELD_TRACETREE___NATIVEPEER == kPeerField && KV_SYSFIELD_TRACEFILE___NATIVEPEER == kPeerField &&
              KV_SYSFIELD_TRACETREENODE___NATIVEPEER == kPeerField &&
              KV_SYSFIELD_CLASSDEFINITIONOBJECT___NATIVEPEER == kPeerField);

OB_OBJECT* current_object(obThis* ctx) { return ctx->curr_rtinst; }

// Clears the object's peer field; 0 without a current object.
int32_t detach(obThis* ctx) {
  OB_OBJECT* inst = current_object(ctx);
  if (!inst) return 0;
  ob_set_ulong_field(ctx, inst, kPeerField, 0);
  return 1;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI ClassDefinitionObject_destroyObject(obThis* ctx, uint32_t) {
  if (!detach(ctx)) return 0;
  ot_no_return_val(ctx);
  return 1;
}

}  // extern "C"
