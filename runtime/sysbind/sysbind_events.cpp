// The compiled create and destroy events of the service, distributed-object,
// development, data store, OLE and pipeline classes: each runs, in the
// frame of the system class group, one routine of the object's own class
// (the destroy events let go of the native resource behind the object;
// profiling's runs two), stores that routine's result in the object's
// handle or anchor (most create events), hands it a field by reference
// (timing's create) or the object's class name (the connection classes' and
// the OLE object's create).
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysbind_local.h"
#include "kvsysslots.h"

namespace {

// The field a create event stores its handle (or anchor) in.
constexpr uint32_t kStoreField = 1;
// The field timing's create event hands its routine by reference.
constexpr uint32_t kIntervalField = KV_SYSFIELD_TIMING_INTERVAL;
// The root's routine that answers the object's class name.
constexpr uint32_t kClassNameSlot = KV_SYSSLOT_KORVOBJECT_CLASSNAME;

// One call step: the routine at the vtable id of the current object's own
// class, with the arguments given, its result in the item given. 1 done,
// 0 failed (the invoke has raised the error and the trace has the failure
// code), -1 skipped (no current object, the error taken). The step stands
// for its script's call on the object, which stops at once in run mode 3:
// there the step fails without a call, an error or a trace line.
int32_t call_step(obThis* ctx, uint32_t vtable_id, OT_DATA_NODE* result, OT_DATA_NODE* args = nullptr,
                  uint32_t arg_count = 0) {
  if (ctx->run_mode == OB_MODE_GROUPKIND1) return 0;
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : -1;
  OT_ARGLIST list{args, nullptr, 0};
  ctx->arglist = &list;
  const int32_t code = ob_invoke_static(inst, nullptr, vtable_id, arg_count, args, result);
  if (code >= 0) return 1;
  sysbind_trace_failure(ctx, code);
  return 0;
}

// How an event ends after its last step: 0 when the step failed; after a
// step done, with no return value; after a step skipped (no current
// object, the error taken), with nothing more.
int32_t finish(obThis* ctx, int32_t step) {
  if (step == 0) return 0;
  if (step == 1) ot_no_return_val(ctx);
  return 1;
}

// The vtable id a body's frame hands it.
uint32_t vtable_id_of(void* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

// The word that hands a body two vtable ids, called in turn.
constexpr uint32_t two_calls(uint32_t first, uint32_t second) { return first | second << 16; }

// An event that calls the routine at the vtable id, or the two routines of
// a word made by two_calls, the second only when the first succeeded.
int32_t call_body(obThis* ctx, void* data) {
  const uint32_t ids = vtable_id_of(data);
  int32_t step = 1;
  for (uint32_t id = ids & 0xFFFF, next = ids >> 16; step == 1 && id; id = next, next = 0) {
    OT_DATA_NODE result{};
    step = call_step(ctx, id, &result);
    ot_free_out_node(ctx, &result);
  }
  return finish(ctx, step);
}

// A create event that hands the routine at the vtable id the object's
// class name, which the routine at slot 2 answers; the argument takes
// over the name's text and is freed after the call, whatever its outcome.
int32_t name_body(obThis* ctx, void* data) {
  OT_DATA_NODE name{};
  const int32_t step = call_step(ctx, kClassNameSlot, &name);
  if (step != 1) {
    ot_free_out_node(ctx, &name);
    return finish(ctx, step);
  }
  OT_DATA_NODE arg{name.value, static_cast<uint16_t>(OB_FLD_FLAGS_PTR | (name.flags & OT_FLAG_NULL)), OT_STRING};
  OT_DATA_NODE result{};
  const int32_t call = call_step(ctx, vtable_id_of(data), &result, &arg, 1);
  ot_free_out_node(ctx, &result);
  ot_free_out_node(ctx, &arg);
  return finish(ctx, call);
}

// What a create event does with a field of the object: hands it to the
// routine by reference, or stores the routine's result in it as an
// unsigned long (the handle) or a long (the anchor).
enum class FieldUse { kByReference, kStoreUnsigned, kStoreSigned };

// A create event that works on a field of the object through a packet, as
// the use says. A result is stored only after a call that succeeded; the
// packet is released on every path.
int32_t field_body(obThis* ctx, uint32_t vtable_id, uint32_t field, FieldUse use) {
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : 1;
  OT_DATA_NODE arg{};
  OT_REFPAK* packet = ob_instance_fldupdate_refpkt(ctx, &arg, inst, field);
  const bool by_reference = use == FieldUse::kByReference;
  OT_DATA_NODE result{0, OT_FLAG_NULL, OT_ULONG};
  int32_t step = 1;
  if (!by_reference)
    step = call_step(ctx, vtable_id, &result);
  else if (packet)
    step = call_step(ctx, vtable_id, &result, &arg, 1);
  if (!by_reference && step == 1 && packet) {
    const bool null = (result.flags & OT_FLAG_NULL) != 0;
    if (use == FieldUse::kStoreSigned)
      ot_assign_ref_long(ctx, packet, static_cast<int32_t>(result.value), null);
    else
      ot_assign_ref_ulong(ctx, packet, result.value, null);
  }
  ot_free_out_node(ctx, &result);
  ot_release_refpak(ctx, packet);
  return finish(ctx, step);
}

// A destroy event that calls the routine at the vtable id only when the
// object's handle holds something (neither null nor 0): the engine's
// release has nothing to do for an object it never made, and calling it
// would need the engine.
int32_t made_body(obThis* ctx, void* data) {
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : 1;
  const OT_DATA_NODE* handle = ob_instance_lv(ctx, inst, kStoreField);
  if (!handle || (handle->flags & OT_FLAG_NULL) || handle->value == 0) {
    ot_no_return_val(ctx);
    return 1;
  }
  return call_body(ctx, data);
}

int32_t handle_body(obThis* ctx, void* data) {
  return field_body(ctx, vtable_id_of(data), kStoreField, FieldUse::kStoreUnsigned);
}
int32_t anchor_body(obThis* ctx, void* data) {
  return field_body(ctx, vtable_id_of(data), kStoreField, FieldUse::kStoreSigned);
}
int32_t reference_body(obThis* ctx, void* data) {
  return field_body(ctx, vtable_id_of(data), kIntervalField, FieldUse::kByReference);
}

int32_t in_frame(obThis* ctx, int32_t (*body)(obThis*, void*), uint32_t vtable_id) {
  return sysbind_frame(ctx, &sysbind_index__typedef, body, reinterpret_cast<void*>(static_cast<uintptr_t>(vtable_id)));
}

// The stand-in of a routine of the secure-socket classes: the integer 0.
int32_t answer_zero(obThis* ctx) {
  const OT_DATA_NODE zero{0, OB_FLD_FLAGS_INT, OT_INTEGER};
  ot_set_return_val(ctx, &zero);
  return 1;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI contextkeyword_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 21); }
KVEXPORT int32_t KVAPI inet_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 21); }
KVEXPORT int32_t KVAPI contextinformation_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 21); }
KVEXPORT int32_t KVAPI rzobject_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, made_body, 26); }
KVEXPORT int32_t KVAPI resultset_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 21); }
KVEXPORT int32_t KVAPI transactionserver_create(obThis* ctx, uint32_t) { return in_frame(ctx, handle_body, 21); }
KVEXPORT int32_t KVAPI transactionserver_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI errorlogging_create(obThis* ctx, uint32_t) { return in_frame(ctx, handle_body, 21); }
KVEXPORT int32_t KVAPI errorlogging_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI timing_create(obThis* ctx, uint32_t) { return in_frame(ctx, reference_body, 21); }
KVEXPORT int32_t KVAPI timing_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 23); }
KVEXPORT int32_t KVAPI sslserviceprovider_create(obThis* ctx, uint32_t) { return in_frame(ctx, handle_body, 21); }
KVEXPORT int32_t KVAPI sslserviceprovider_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI sslcallback_create(obThis* ctx, uint32_t) { return in_frame(ctx, handle_body, 21); }
KVEXPORT int32_t KVAPI sslcallback_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI corbaobject_create(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 21); }
KVEXPORT int32_t KVAPI orb_create(obThis* ctx, uint32_t) { return in_frame(ctx, handle_body, 21); }
KVEXPORT int32_t KVAPI orb_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI connection_create(obThis* ctx, uint32_t) { return in_frame(ctx, name_body, 33); }
KVEXPORT int32_t KVAPI connection_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 34); }
KVEXPORT int32_t KVAPI transport_create(obThis* ctx, uint32_t) { return in_frame(ctx, name_body, 33); }
KVEXPORT int32_t KVAPI transport_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 34); }
KVEXPORT int32_t KVAPI classdefinitionobject_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 19); }
KVEXPORT int32_t KVAPI profiling_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, two_calls(27, 23)); }
KVEXPORT int32_t KVAPI tracetree_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, two_calls(26, 28)); }
KVEXPORT int32_t KVAPI tracefile_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 25); }
KVEXPORT int32_t KVAPI datastore_create(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 21); }
KVEXPORT int32_t KVAPI datastore_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI omobject_create(obThis* ctx, uint32_t) { return in_frame(ctx, name_body, 26); }
KVEXPORT int32_t KVAPI omobject_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 27); }
KVEXPORT int32_t KVAPI omstorage_create(obThis* ctx, uint32_t) { return in_frame(ctx, anchor_body, 21); }
KVEXPORT int32_t KVAPI omstorage_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI omstream_create(obThis* ctx, uint32_t) { return in_frame(ctx, anchor_body, 21); }
KVEXPORT int32_t KVAPI omstream_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }
KVEXPORT int32_t KVAPI pipeline_create(obThis* ctx, uint32_t) { return in_frame(ctx, anchor_body, 21); }
KVEXPORT int32_t KVAPI pipeline_destroy(obThis* ctx, uint32_t) { return in_frame(ctx, call_body, 22); }

KVEXPORT int32_t KVAPI KVSSLSP_Create(obThis* ctx, uint32_t) { return answer_zero(ctx); }
KVEXPORT int32_t KVAPI KVSSLSP_Destroy(obThis* ctx, uint32_t) { return answer_zero(ctx); }
KVEXPORT int32_t KVAPI KVSSLCB_Create(obThis* ctx, uint32_t) { return answer_zero(ctx); }
KVEXPORT int32_t KVAPI KVSSLCB_Destroy(obThis* ctx, uint32_t) { return answer_zero(ctx); }

}  // extern "C"
