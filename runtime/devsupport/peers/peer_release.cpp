// The handler through which the trace tree lets go of the native object
// behind its script object. Each script object
// of these classes keeps its native peer's address in field 0 (0 for
// none). The profiling model's and the trace file's own handlers are with
// their script classes.
//
// UNFINISHED: no trace tree is made in this runtime yet, so none is ever
// attached: the handler that lets go of a model answers by whether a peer
// is attached. Deleting an attached tree waits for the TraceTree script
// class.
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
              KV_SYSFIELD_CLASSDEFINITIONOBJECT___NATIVEPEER == kPeerField);

OB_OBJECT* current_object(obThis* ctx) { return ctx->curr_rtinst; }

int32_t answer(obThis* ctx, uint16_t code) {
  ot_set_return_enum(ctx, KV_SYSENUM_ERRORRETURN, code, 0);
  return 1;
}

// Success when the current object has a peer, else the code for none;
// 0 without a current object.
int32_t answer_by_peer(obThis* ctx, uint16_t none) {
  OB_OBJECT* inst = current_object(ctx);
  if (!inst) return 0;
  return answer(ctx, ob_get_ulong_field(ctx, inst, kPeerField) ? KV_SYSVAL_ERRORRETURN_SUCCESS : none);
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI trTree_DestroyModel(obThis* ctx, uint32_t) {
  return answer_by_peer(ctx, KV_SYSVAL_ERRORRETURN_MODELNOTEXISTSERROR);
}


}  // extern "C"
