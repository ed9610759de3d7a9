// OB_CALL_DATA: one call between two sessions. The calling side fills and
// packs it and collects the outcome after the reply; the serving side
// unpacks the arguments, writes the outcome and posts the reply. The queue
// and the reply order these phases, so the record needs no lock.
#include <stdlib.h>
#include <string.h>

#include "call_values.h"
#include "kvstg.h"
#include "core/api/obcall.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "synchapi.h"

namespace {

// Carries one call from the calling session to the serving one and its outcome back. The caller
// sets kind, target, routine or field and arguments, and Prepare packs the arguments. The serving
// side reads them through the getters, which mostly refuse until Prepare has succeeded, and ends
// with Reply or ReplyError. After that CollectResults unpacks the result and writes by-reference
// values into the caller's variables, and GetResult hands the result out. Each value is packed and
// unpacked between the two contexts, so both must be set before Prepare.
KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

char* dup_text(KVSTG_POOL* pool, const char* text) { return text ? kvstg_strdup(pool, text, nullptr) : nullptr; }

// A copy of the error record and its four texts in the session's pool.
RT_ERROR_STRUCT* copy_error(obThis* ctx, const RT_ERROR_STRUCT* error) {
  // The structure copy still shares the source's texts, so each is replaced by a duplicate that
  // can be freed with the copy. Without memory the result is null, and the call then counts as
  // failed with no error to raise.
  auto* copy = static_cast<RT_ERROR_STRUCT*>(kvstg_alc(pool_of(ctx), sizeof(RT_ERROR_STRUCT), nullptr));
  if (!copy) return nullptr;
  *copy = *error;
  copy->context = ctx;
  copy->text = dup_text(pool_of(ctx), error->text);
  copy->group = dup_text(pool_of(ctx), error->group);
  copy->class_name = dup_text(pool_of(ctx), error->class_name);
  copy->routine = dup_text(pool_of(ctx), error->routine);
  return copy;
}

// Writes the value that came back into the caller's variable.
void write_back(obThis* ctx, OB_BYREF_RECORD* rec) {
  // The caller's argument is a reference packet, and the variable to change is found through it.
  // Without a target the returned value is freed here, as nobody else would take it.
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(rec->caller_item->value));
  OT_DATA_NODE* target = ob_call_packet_target(ctx, packet);
  if (!target) {
    ot_free_out_node(ctx, &rec->caller_value);
    return;
  }
  // Heap objects are assigned as references through ob_assign_obinst_ref; other values are moved
  // as they are.
  const bool object = (rec->caller_value.type & 0xC000u) && OT_STYLE(rec->caller_value.flags) == OT_STYLE_HEAP;
  if (object) {
    auto* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(rec->caller_value.value));
    uint16_t type = rec->caller_value.type;
    ob_assign_obinst_ref(ctx, reinterpret_cast<uint32_t*>(target), inst);
    // The assignment is given only the instance word, so the null flag has to be brought in line
    // with it here.
    target->flags = static_cast<uint16_t>(inst ? target->flags & ~OT_FLAG_NULL : target->flags | OT_FLAG_NULL);
    target->type = type;
  } else {
    // The old value is freed before it is overwritten. The new one then belongs to the variable,
    // which is why rec->caller_value is not freed after this.
    ot_free_out_node(ctx, target);
    *target = rec->caller_value;
  }
  // Runs last, so the update callback finds the new value already in place.
  if (packet->update) packet->update(ctx, packet->instance, packet->field, packet->index);
}

}  // namespace

void ob_call_send_reply(OB_SESSION* to, uint32_t sequence_number) {
  auto* reply = new OB_REPLY();
  // Keeps the reply alive until this function is done with it, whatever the receiving session does
  // in the meantime. The sequence number is set before the reply is handed over, because it may be
  // read at once.
  reply->AddRef();
  reply->SetSequenceNumber(sequence_number);
  to->AddRequest(reply);
  reply->Release();
}

// The reference count starts at 0, so the creator has to call AddRef. The record holds a reference
// on both sessions for as long as it lives.
OB_CALL_DATA::OB_CALL_DATA(OB_SESSION* serving_session, OB_SESSION* calling_session)
    : sequence_number(0), refs(0), serving(serving_session), calling(calling_session), prepared(0),
      byrefs{nullptr, 0, 0, 15, nullptr}, kind(0), target_number(0), routine_id(0), routine_name(nullptr),
      reply_wanted(1), field_index(OB_CALL_NO_FIELD), arg_count(0), caller_args(nullptr), packed_args(nullptr),
      args_unpacked(0), result{}, result_present(0), result_unpacked(0), error_present(0), error(nullptr) {
  serving_ctx = nullptr;
  calling_ctx = nullptr;
  serving->AddRef();
  calling->AddRef();
}

OB_CALL_DATA::~OB_CALL_DATA() {
  // CollectResults nulls the records it has finished with, so only those not collected still have
  // memory to free here.
  for (uint32_t i = 0; i < byrefs.extent; ++i) kvstg_fee(nullptr, byrefs.data[i]);
  free(byrefs.data);
  free(routine_name);
  kvstg_fee(nullptr, packed_args);
  // An error is left only if it was never raised. The sessions are released after this, because
  // freeing it needs the calling context.
  if (error) rt_free_error_struct(calling_ctx, error);
  calling->Release();
  serving->Release();
}

int32_t KVAPI OB_CALL_DATA::QueryInterface(const uint8_t*, void** out) {
  *out = nullptr;
  return OB_E_NOINTERFACE;
}

uint32_t KVAPI OB_CALL_DATA::AddRef() { return (uint32_t)InterlockedIncrement((volatile LONG*)&refs); }

uint32_t KVAPI OB_CALL_DATA::Release() {
  // The decision rests on the value the atomic decrement returns, so exactly one of two concurrent
  // releases deletes the record.
  if (InterlockedDecrement((volatile LONG*)&refs) == 0) delete this;
  return 0;
}

void KVAPI OB_CALL_DATA::SetSequenceNumber(uint32_t number) { sequence_number = number; }
uint32_t KVAPI OB_CALL_DATA::GetSequenceNumber() { return sequence_number; }

int32_t KVAPI OB_CALL_DATA::SetKind(uint32_t k) {
  kind = k;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::SetTarget(uint32_t handle_number) {
  target_number = handle_number;
  return 0;
}

// Id and name exclude each other: setting an id drops an earlier name, and SetRoutineName puts
// OB_CALL_BY_NAME in place of the id.
int32_t KVAPI OB_CALL_DATA::SetRoutineId(uint16_t id, uint32_t reply) {
  routine_id = id;
  free(routine_name);
  routine_name = nullptr;
  reply_wanted = reply;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::SetRoutineName(const char* name, uint32_t reply) {
  // Copied before the old name is freed, so a failure leaves the former routine in place.
  char* copy = strdup(name);
  if (!copy) return OB_E_FAIL;
  free(routine_name);
  routine_name = copy;
  routine_id = OB_CALL_BY_NAME;
  reply_wanted = reply;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::SetFieldIndex(uint16_t index) {
  field_index = index;
  return 0;
}

// Only the pointer is kept, so the array must stay valid until Prepare has packed it.
int32_t KVAPI OB_CALL_DATA::SetArguments(uint16_t count, OT_DATA_NODE* args) {
  arg_count = count;
  caller_args = args;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::Prepare() {
  int32_t status = 0;
  switch (kind) {
    case OB_CALL_KIND_INVOKE:
    case OB_CALL_KIND_SET_FIELD:
      // Setting a field takes exactly one argument, the new value; reading one takes none.
      if (kind == OB_CALL_KIND_SET_FIELD && (field_index == OB_CALL_NO_FIELD || arg_count != 1 || !caller_args))
        return OB_E_FAIL;
      if (arg_count && !caller_args) return OB_E_FAIL;
      if (arg_count) {
        uint32_t bytes = arg_count * sizeof(OT_DATA_NODE);
        packed_args = static_cast<OT_DATA_NODE*>(kvstg_alc(pool_of(calling_ctx), bytes, nullptr));
        if (!packed_args) return OB_E_FAIL;
        // Packing stops at the first failure, and the items after it then remain zero and not
        // random.
        memset(packed_args, 0, bytes);
      }
      for (uint16_t i = 0; i < arg_count && status >= 0; ++i)
        status = ob_pack_value(calling_ctx, serving_ctx, &caller_args[i], &packed_args[i], this);
      // Stays 0 after a failed pack, which keeps the target and routine getters refusing.
      prepared = status >= 0;
      return status;
    case OB_CALL_KIND_GET_FIELD:
      if (field_index == OB_CALL_NO_FIELD || arg_count != 0) return OB_E_FAIL;
      prepared = 1;
      return 0;
    case OB_CALL_KIND_DESTROY:
    case OB_CALL_KIND_RELEASE:
      if (!target_number) return OB_E_FAIL;
      prepared = 1;
      return 0;
    default:
      return OB_E_FAIL;
  }
}

// The serving side's end of the by-reference records: the callee's value
// packed back for the caller (unless the call failed), the callee's copy
// and its packet freed.
static void finish_byrefs(OB_CALL_DATA* call, bool pack_back) {
  int32_t status = 0;
  for (uint32_t i = 0; i < call->byrefs.extent; ++i) {
    auto* rec = static_cast<OB_BYREF_RECORD*>(call->byrefs.data[i]);
    if (!rec) continue;
    // After the first failure no more values are packed, but each remaining record still has its
    // callee value and packet freed. Packing comes first because it reads the value freed next.
    if (pack_back && status >= 0)
      status = ob_pack_value(call->serving_ctx, call->calling_ctx, &rec->callee_value, &rec->caller_value, nullptr);
    ot_free_out_node(call->serving_ctx, &rec->callee_value);
    ot_release_refpak(call->serving_ctx, rec->callee_packet);
    rec->callee_packet = nullptr;
  }
}

int32_t KVAPI OB_CALL_DATA::Reply(OT_DATA_NODE* value, int free_result) {
  int32_t status = 0;
  // A call that wants no reply packs nothing and posts nothing; the value is still freed below if
  // asked.
  if (reply_wanted) {
    if (value) status = ob_pack_value(serving_ctx, calling_ctx, value, &result, nullptr);
    finish_byrefs(this, status >= 0);
    // Set before the reply is posted, since the caller may look as soon as it arrives.
    result_present = 1;
    ob_call_send_reply(calling, sequence_number);
  }
  if (value && free_result) ot_free_out_node(serving_ctx, value);
  return status;
}

int32_t KVAPI OB_CALL_DATA::ReplyError(const RT_ERROR_STRUCT* record) {
  // Kept apart from the error pointer, which is null when no record was given or the copy failed;
  // the call has failed all the same.
  error_present = 1;
  error = record ? copy_error(calling_ctx, record) : nullptr;
  if (kind == OB_CALL_KIND_DESTROY || kind == OB_CALL_KIND_RELEASE) ReleaseTargetHandle();
  finish_byrefs(this, false);
  ob_call_send_reply(calling, sequence_number);
  return 0;
}

// An error that came back is raised in the calling session, once.
static void raise_error(OB_CALL_DATA* call) {
  // Freed and cleared after raising, so CollectResults followed by GetResult raises the error only
  // once.
  if (!call->error) return;
  rt_error_using_struct(call->calling_ctx, call->error);
  rt_free_error_struct(call->calling_ctx, call->error);
  call->error = nullptr;
}

int32_t KVAPI OB_CALL_DATA::CollectResults(int32_t, OB_REQUEST*) {
  if (error_present) {
    raise_error(this);
    return OB_E_FAIL;
  }
  if (!result_present) return OB_E_FAIL;
  int32_t status = 0;
  // The result is unpacked in place, so a second pass would treat an unpacked value as a packed
  // one.
  if (!result_unpacked) {
    status = ob_unpack_value(calling_ctx, serving_ctx, &result, 1);
    result_unpacked = 1;
  }
  for (uint32_t i = 0; i < byrefs.extent; ++i) {
    auto* rec = static_cast<OB_BYREF_RECORD*>(byrefs.data[i]);
    if (!rec) continue;
    // One failure spoils the rest: later values are freed instead of written back, while variables
    // already written keep their new values.
    if (status >= 0) status = ob_unpack_value(calling_ctx, serving_ctx, &rec->caller_value, 0);
    if (status >= 0)
      write_back(calling_ctx, rec);
    else
      ot_free_out_node(calling_ctx, &rec->caller_value);
    kvstg_fee(pool_of(calling_ctx), rec);
    // Tells a repeated call and the destructor that this record is gone.
    byrefs.data[i] = nullptr;
  }
  return status;
}

int32_t KVAPI OB_CALL_DATA::ReleaseTargetHandle() {
  OB_INSTANCE_HANDLE* handle = nullptr;
  int32_t status = FindTargetHandle(&handle);
  if (status < 0 || !handle) return status;
  handle->Release();
  handle->Release();
  return 0;
}

int32_t KVAPI OB_CALL_DATA::FindTargetHandle(OB_INSTANCE_HANDLE** out) {
  *out = nullptr;
  if (!prepared) return OB_E_FAIL;
  // The target number is looked up in the serving context's session, not the caller's.
  return ob_get_local_session(serving_ctx)->FindInstanceHandle(target_number, out);
}

int32_t KVAPI OB_CALL_DATA::GetRoutineId(uint16_t* id, uint32_t* reply) {
  if (!prepared) return OB_E_FAIL;
  *id = routine_id;
  *reply = reply_wanted;
  return 0;
}

// The name stays the record's own and is null for a call by id.
int32_t KVAPI OB_CALL_DATA::GetRoutineName(const char** name, uint32_t* reply) {
  if (!prepared) return OB_E_FAIL;
  *name = routine_name;
  *reply = reply_wanted;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::GetFieldIndex(uint16_t* index) {
  if (!prepared) return OB_E_FAIL;
  *index = field_index;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::GetClassName(const char** out) {
  *out = "<unknown>";
  return 0;
}

int32_t KVAPI OB_CALL_DATA::GetArgumentCount(uint16_t* count) {
  if (!prepared) return OB_E_FAIL;
  *count = arg_count;
  return 0;
}

int32_t KVAPI OB_CALL_DATA::GetArguments(OT_DATA_NODE** out) {
  int32_t status = 0;
  // Unpacks in place on first use only. The array handed out belongs to the record, and is null
  // when there are no arguments.
  if (!args_unpacked) {
    for (uint16_t i = 0; i < arg_count && status >= 0; ++i)
      status = ob_unpack_value(serving_ctx, calling_ctx, &packed_args[i], 1);
    args_unpacked = status >= 0;
  }
  *out = packed_args;
  return status;
}

int32_t KVAPI OB_CALL_DATA::GetResult(OT_DATA_NODE* out) {
  if (!result_present && !error_present) return OB_E_FAIL;
  // An error yields a NULL of type OT_ANY with status 0; the failure itself shows through the
  // raised error. Otherwise the item is copied as it stands, so CollectResults must have unpacked
  // it, and its data is the receiver's to free, as the destructor leaves the result alone.
  if (error_present) {
    *out = OT_DATA_NODE{0, OT_FLAG_NULL, OT_ANY};
    raise_error(this);
    return 0;
  }
  *out = result;
  return 0;
}
