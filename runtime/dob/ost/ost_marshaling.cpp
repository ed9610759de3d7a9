// The request marshaller's life: construction on either side, counting
// with its trace lines, the client's preparation, the server's getters, the
// completion event and the end that frees what the call held.
#include <stdlib.h>
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "dob/api/smi.h"
#include "ost_companions.h"
#include "ost_marshaling.h"

namespace {

constexpr const char* kTag = "OST_MARSHALING";

char* heap_copy(const char* text) { return text ? strdup(text) : nullptr; }

}  // namespace

const OST_CLIENT_TABLE* ost_table(int32_t mode) {
  OST_CLIENT_TABLE* table = nullptr;
  return ost_get_client_table(&table, mode) == 0 ? table : nullptr;
}

const char* ost_class_name(obThis* ctx, OB_CLASS_HNDL cls) {
  const char* name = ob_class_name(ctx, cls);
  return name ? name : "";
}

OstMarshaling::OstMarshaling(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side, int server, OB_OBJECT* context,
                             OstStream* stream) {
  v.owner = owner;
  v.side = side;
  v.ctx = side ? side->GetContext() : nullptr;
  v.server_side = server;
  accessor = server;
  sink_ = new (std::nothrow) OstReplySink(this);
  if (server) {
    v.trace = smi_new_trace();
    if (context) {
      context->add_ref();
      v.context_object = context;
    }
    v.stream = stream;
  } else if (owner) {
    v.trace = owner->GetTrace();
  }
  v.table = ost_table(server ? OST_BIND_BY_NAME : OST_BIND_LINKED);
  if (v.trace) v.trace->Trace(SMI_TRACE_REFCOUNT, 26300, kTag, this, 1);
}

OstMarshaling::OstMarshaling(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side, OstReplySink* sink, SMI_TRACE* trace,
                             const OST_CLIENT_TABLE* table) {
  v.owner = owner;
  v.side = side;
  v.ctx = side ? side->GetContext() : nullptr;
  v.trace = trace;
  v.table = table;
  sink_ = sink;
}

bool OstMarshaling::Recycle() {
  if (v.server_side || references != 1 || !sink_ || !sink_->alone()) return false;
  OST_MARSHAL_OWNER* owner = v.owner;
  OST_SESSION_SIDE* side = v.side;
  OstReplySink* sink = sink_;
  SMI_TRACE* trace = v.trace;
  const OST_CLIENT_TABLE* table = v.table;
  if (trace) trace->Trace(SMI_TRACE_REFCOUNT, 26301, kTag, this, 0);
  // The end frees what the call held; the kept parts are taken out first.
  sink_ = nullptr;
  v.trace = nullptr;
  this->~OstMarshaling();
  new (this) OstMarshaling(owner, side, sink, trace, table);
  return true;
}

void OstMarshaling::Reissue() {
  if (v.trace) v.trace->Trace(SMI_TRACE_REFCOUNT, 26300, kTag, this, 1);
}

int32_t OstMarshaling::QueryInterface(const void* iid, void** out) {
  if (!out) return static_cast<int32_t>(E_POINTER);
  *out = nullptr;
  // The one identifier answers the reply companion, not the marshaller.
  if (iid && memcmp(iid, &KVDOB_GUID_OSTMARSHALING, sizeof(GUID)) == 0 && sink_) {
    sink_->AddRef();
    *out = static_cast<OST_REPLY_SINK*>(sink_);
    return 0;
  }
  return static_cast<int32_t>(E_NOINTERFACE);
}

uint32_t OstMarshaling::AddRef() {
  const long n = InterlockedIncrement(&references);
  if (v.trace) v.trace->Trace(SMI_TRACE_REFCOUNT, 26300, kTag, this, static_cast<int>(n));
  return static_cast<uint32_t>(n);
}

uint32_t OstMarshaling::Release() {
  const long n = InterlockedDecrement(&references);
  if (v.trace) v.trace->Trace(SMI_TRACE_REFCOUNT, 26301, kTag, this, static_cast<int>(n));
  if (n == 0) DeletingDestructor(1);
  return 0;
}

void OstMarshaling::DeletingDestructor(uint32_t flags) {
  if (flags & 1)
    delete this;
  else
    this->~OstMarshaling();
}

OstMarshaling::~OstMarshaling() {
  free(operation_name);
  free(return_class);
  ost_null_list_free(&v.write_list);
  ost_null_list_free(&v.read_list);
  if (sink_) {
    sink_->detach();
    sink_->Release();
  }
  if (v.trace) v.trace->Release();
  // A server-side stream is the component host's.
  if (!v.server_side && v.stream) v.stream->ops->release(v.stream);
  for (uint32_t i = 0; i < v.record_count; i++) {
    if (v.records[i] && v.ctx) ost_drop_record_packet(&v, v.records[i]);
    ost_free_record(&v, v.records[i]);
  }
  free(v.records);
  drop_target();
  if (v.context_object) v.context_object->release();
  if (completion != INVALID_HANDLE_VALUE && completion) CloseHandle(completion);
  free(routine_name);
  free_argument_words();
}

void OstMarshaling::free_argument_words() {
  if (arg_null_flags != argument_words_) free(arg_null_flags);
  arg_null_flags = nullptr;
  byref_positions = nullptr;
}

void OstMarshaling::SetTarget(OB_OBJECT* object) {
  drop_target();
  target = object;
  if (target) {
    target_holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target));
    ob_inst_reflist_add(target, &target_holder, 0);
  }
}

void OstMarshaling::SetKeptTarget(OB_OBJECT* object) {
  drop_target();
  target = object;
  target_kept = object != nullptr;
}

void OstMarshaling::drop_target() {
  // A held target that went has cleared the holder word itself.
  if (target && target_holder) ob_inst_reflist_remove(target, &target_holder);
  target = nullptr;
  target_holder = 0;
  target_kept = false;
}

void OstMarshaling::SetRoutine(uint16_t id, int32_t expected) {
  routine_id = id;
  reply_expected = expected;
}

int32_t OstMarshaling::SetRoutineByName(const char* name, int32_t expected) {
  free(routine_name);
  routine_name = heap_copy(name);
  routine_id = 0xFFFF;
  reply_expected = expected;
  return name && !routine_name ? OST_E_OUTOFMEMORY : 0;
}

int32_t OstMarshaling::SetArguments(uint16_t count, OT_DATA_NODE* items) {
  arg_count = count;
  args = items;
  ost_null_list_free(&v.write_list);
  ost_null_list_free(&v.read_list);
  free_argument_words();
  // One block: count + 1 null flags, then the by-reference positions.
  const uint32_t words = 2u * count + 1u;
  if (words <= sizeof argument_words_ / sizeof argument_words_[0]) {
    memset(argument_words_, 0, words * sizeof(uint32_t));
    arg_null_flags = argument_words_;
  } else {
    arg_null_flags = static_cast<uint32_t*>(calloc(words, sizeof(uint32_t)));
    if (!arg_null_flags) return OST_E_OUTOFMEMORY;
  }
  byref_positions = arg_null_flags + count + 1u;
  uint32_t next = 0;
  for (uint16_t i = 0; i < count; i++)
    if ((items[i].flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF) byref_positions[next++] = i + 1u;
  return 0;
}

void OstMarshaling::DropContextObject() {
  if (v.context_object) v.context_object->release();
  v.context_object = nullptr;
}

int32_t OstMarshaling::GetContextObject(OB_OBJECT** out) {
  if (accessor && request_read && out) {
    *out = v.context_object;
    if (v.context_object) v.context_object->add_ref();
  }
  return 0;
}

int32_t OstMarshaling::GetRoutine(uint16_t* id, int32_t* expected) {
  if (accessor && request_read) {
    if (id) *id = routine_id;
    if (expected) *expected = reply_expected;
  }
  return 0;
}

int32_t OstMarshaling::GetRoutineName(const char** name, int32_t* expected) {
  if (accessor && request_read) {
    if (name) *name = routine_name;
    if (expected) *expected = reply_expected;
  }
  return 0;
}

int32_t OstMarshaling::GetFieldIndex(uint16_t* index) {
  if (accessor && request_read && index) *index = field_index;
  return 0;
}

int32_t OstMarshaling::GetOperationName(const char** name) {
  if (name) *name = operation_name;
  return 0;
}

int32_t OstMarshaling::GetArgumentCount(uint16_t* count) {
  if (accessor && request_read && count) *count = arg_count;
  return 0;
}

int32_t OstMarshaling::TakeArguments(OT_DATA_NODE** items) {
  if (accessor && request_read && items) {
    *items = args;
    args = nullptr;
  }
  return 0;
}

int32_t OstMarshaling::GetReturnValue(OT_DATA_NODE* out) {
  if (reply_read && out) *out = return_item;
  return 0;
}

int32_t OstMarshaling::GetStream(OstStream** out) {
  if (!out) return OST_E_FAIL;
  *out = v.stream;
  return v.stream ? 0 : OST_E_FAIL;
}

void OstMarshaling::SetReplyState(uint16_t group, int32_t present) {
  return_group = group;
  return_present = present;
}

void OstMarshaling::SetCompletionEvent(HANDLE event) {
  if (completion != INVALID_HANDLE_VALUE && completion && completion != event) CloseHandle(completion);
  completion = event ? event : INVALID_HANDLE_VALUE;
}

void OstMarshaling::signal_completion() {
  if (reply_expected && return_present && completion != INVALID_HANDLE_VALUE) SetEvent(completion);
}

int32_t OstMarshaling::WaitForCompletion() {
  int32_t result = 0;
  if (reply_expected && return_present && completion != INVALID_HANDLE_VALUE) {
    if (WaitForSingleObject(completion, INFINITE) != WAIT_OBJECT_0) result = OST_E_FAIL;
    ResetEvent(completion);
  }
  if (completion != INVALID_HANDLE_VALUE) CloseHandle(completion);
  completion = INVALID_HANDLE_VALUE;
  return result;
}

int32_t OstMarshaling::FreeReferenceRecords() {
  for (uint32_t i = 0; i < v.record_count; i++) {
    OST_REF_RECORD* record = v.records[i];
    // A client's record holds the caller's own by-reference item.
    if ((record->item.flags & OT_FLAG_REFMASK) != OT_FLAG_BYREF) ot_free_out_node(v.ctx, &record->item);
    record->item = OT_DATA_NODE{};
    ost_drop_record_packet(&v, record);
  }
  signal_completion();
  return 0;
}

OST_MARSHALING* ost_new_server_marshaling(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side, OB_OBJECT* context,
                                          OstStream* stream) {
  auto* m = new (std::nothrow) OstMarshaling(owner, side, 1, context, stream);
  if (m && !m->made()) {
    m->Release();
    return nullptr;
  }
  return m;
}
