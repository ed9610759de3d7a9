// The marshaller's shell: construction on either side, counting with its
// trace lines, its reply companion and factory, the record list, and the
// setters and getters through which the caller and the executing request
// drive it.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/api/oblocalsession.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvmsg.h"

namespace {

constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);
constexpr uint32_t kTraceAddRef = 25300;
constexpr uint32_t kTraceRelease = 25301;


char* copy_text(const char* text) { return text ? strdup(text) : nullptr; }

}  // namespace

// "kvDKVMARSHALING!" as bytes: fixed, answered by the marshaller alone.
const uint8_t DKV_IID_MARSHALING[16] = {0x6B, 0x76, 0x44, 0x4B, 0x56, 0x4D, 0x41, 0x52,
                                        0x53, 0x48, 0x41, 0x4C, 0x49, 0x4E, 0x47, 0x21};

// --- reply companion ---

int32_t DKV_REPLY_SINK::QueryInterface(const void*, void** out) {
  *out = nullptr;
  return kNoInterface;
}
uint32_t DKV_REPLY_SINK::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references)); }
uint32_t DKV_REPLY_SINK::Release() {
  const long left = InterlockedDecrement(&references);
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}
SMIMSG* DKV_REPLY_SINK::GetCurrentMessage() { return marshaller->GetCurrentMessage(); }
int32_t DKV_REPLY_SINK::ReadReply(int32_t transportResult, SMIMSG* message) {
  return marshaller->ReadReply(transportResult, message);
}

// --- factory ---

int32_t DKV_MARSHALING_FACTORY::QueryInterface(const void*, void** out) {
  *out = nullptr;
  return kNoInterface;
}
uint32_t DKV_MARSHALING_FACTORY::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references)); }
uint32_t DKV_MARSHALING_FACTORY::Release() {
  const long left = InterlockedDecrement(&references);
  if (left == 0) DeletingDestructor(1);
  return static_cast<uint32_t>(left);
}
void DKV_MARSHALING_FACTORY::DeletingDestructor(uint32_t flags) {
  this->~DKV_MARSHALING_FACTORY();
  if (flags & 1) ::operator delete(this);
}
int32_t DKV_MARSHALING_FACTORY::Create(DKV_MARSHALING** out) {
  *out = new (std::nothrow) DKV_MARSHALING(owner, session, connection);
  if (!*out || !(*out)->replySink) {
    if (*out) (*out)->DeletingDestructor(1);
    *out = nullptr;
    return SMI_E_NOMEMORY;
  }
  (*out)->AddRef();
  return 0;
}

// --- the marshaller ---

DKV_MARSHALING::DKV_MARSHALING(void* owner_, OB_LOCAL_SESSION* session, SMI_CONNECTION* connection_)
    : owner(owner_), localSession(session), connection(connection_) {
  Construct();
}

DKV_MARSHALING::DKV_MARSHALING(void* owner_, OB_LOCAL_SESSION* session, SMI_CONNECTION* connection_,
                               SMIMSG* received)
    : owner(owner_), localSession(session), connection(connection_) {
  Construct();
  if (received) received->AddRef();
  currentMessage = received;
  serverSide = 1;
}

void DKV_MARSHALING::Construct() {
  replySink = new (std::nothrow) DKV_REPLY_SINK(this);
  if (connection) {
    trace = connection->GetTrace();
    if (trace) trace->AddRef();
  }
  if (localSession) ctx = localSession->GetContext();
}

DKV_MARSHALING::~DKV_MARSHALING() {
  if (currentMessage) currentMessage->Release();
  if (replySink) replySink->Release();
  free(lookupName);
  free(returnAsClass);
  free(routineName);
  if (found) found->Release();
  if (target) ob_inst_reflist_remove(dkv_pointer<OB_OBJECT>(target), &target);
  // Arguments read for a request that never took them; by-reference ones
  // lead to the records, freed with them.
  if (serverSide && arguments) {
    for (uint16_t i = 0; i < argumentCount; i++)
      if ((arguments[i].flags & OT_FLAG_REFMASK) != OT_FLAG_BYREF) ot_free_out_node(ctx, &arguments[i]);
    free(arguments);
  }
  FreeRecords();
  if (trace) trace->Release();
  dynvec_free(&records);
}

void DKV_MARSHALING::DeletingDestructor(uint32_t flags) {
  this->~DKV_MARSHALING();
  if (flags & 1) ::operator delete(this);
}

int32_t DKV_MARSHALING::QueryInterface(const void* iid, void** out) {
  *out = nullptr;
  if (memcmp(iid, DKV_IID_MARSHALING, sizeof DKV_IID_MARSHALING) != 0 || !replySink) return kNoInterface;
  replySink->AddRef();
  *out = replySink;
  return 0;
}

uint32_t DKV_MARSHALING::AddRef() {
  const long count = InterlockedIncrement(&references);
  if (trace) trace->Trace(SMI_TRACE_REFCOUNT, kTraceAddRef, "DKV_MARSHALING", this, static_cast<int>(count));
  return static_cast<uint32_t>(count);
}

uint32_t DKV_MARSHALING::Release() {
  const long count = InterlockedDecrement(&references);
  if (trace) trace->Trace(SMI_TRACE_REFCOUNT, kTraceRelease, "DKV_MARSHALING", this, static_cast<int>(count));
  if (count == 0) DeletingDestructor(1);
  return 0;
}

DKV_REF_RECORD* DKV_MARSHALING::AppendRecord() {
  auto* record = static_cast<DKV_REF_RECORD*>(calloc(1, sizeof(DKV_REF_RECORD)));
  if (!record) return nullptr;
  void** slot = dynvec_ptr_at(&records, records.count);
  if (!slot) {
    free(record);
    return nullptr;
  }
  *slot = record;
  return record;
}

void DKV_MARSHALING::FreeRecords() {
  for (int32_t i = 0; i < records.count; i++) {
    auto* record = static_cast<DKV_REF_RECORD*>(*dynvec_ptr_at(&records, i));
    if (!record) continue;
    DropRecordValue(record);
    free(record->asClass);
    free(record);
  }
  records.count = 0;
}

void DKV_MARSHALING::DropRecordValue(DKV_REF_RECORD* record) {
  if (!ctx) return;
  // A server's record holds the value it read; a client's is the caller's
  // by-reference item, not the record's to free.
  if (serverSide) ot_free_out_node(ctx, &record->item);
  record->item = OT_DATA_NODE{0, 0, 0};
  if (record->packet) ot_release_refpak(ctx, record->packet);
  record->packet = nullptr;
}

int32_t DKV_MARSHALING::Fail(int32_t code, ...) {
  if (connection) {
    va_list args;
    va_start(args, code);
    connection->SetErrorV(code, args);
    va_end(args);
  }
  return code;
}

void DKV_MARSHALING::TraceLine(const char* format, ...) {
  if (!trace || !trace->IsEnabled(DKV_TRACE_DUMPARGS)) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  trace->Printf(DKV_TRACE_DUMPARGS, "%s", line);
}

// --- setters (client) ---

void DKV_MARSHALING::SetMessageId(uint32_t id) { messageId = id; }
uint32_t DKV_MARSHALING::GetMessageId() { return messageId; }

int32_t DKV_MARSHALING::SetRequestKind(uint32_t kind) {
  requestKind = kind;
  return 0;
}

int32_t DKV_MARSHALING::SetTarget(OB_OBJECT* proxy) {
  if (target) ob_inst_reflist_remove(dkv_pointer<OB_OBJECT>(target), &target);
  target = 0;
  if (!proxy) return 0;
  target = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(proxy));
  return ob_inst_reflist_add(proxy, &target, 1);
}

int32_t DKV_MARSHALING::SetRoutineById(uint16_t id, int32_t sync) {
  routineId = id;
  synchronous = sync ? 1 : 0;
  free(routineName);
  routineName = nullptr;
  return 0;
}

int32_t DKV_MARSHALING::SetRoutineByName(const char* name, int32_t sync) {
  char* copy = copy_text(name);
  if (name && !copy) return Fail(SMI_E_NOMEMORY, "routine name", 0x301);
  free(routineName);
  routineName = copy;
  routineId = 0xFFFF;
  synchronous = sync ? 1 : 0;
  return 0;
}

int32_t DKV_MARSHALING::SetFieldIndex(uint16_t index) {
  fieldIndex = index;
  return 0;
}

int32_t DKV_MARSHALING::SetArguments(uint16_t count, OT_DATA_NODE* items) {
  argumentCount = count;
  arguments = items;
  return 0;
}

SMIMSG* DKV_MARSHALING::GetCurrentMessage() { return currentMessage; }

int32_t DKV_MARSHALING::GetReturnValue(OT_DATA_NODE* out) {
  if (!returnValuePresent) return Fail(DKV_E_INTERNAL, 0x302);
  *out = returnValue;
  return 0;
}

// --- getters (server, after a successful read) ---

#define DKV_SERVER_ONLY(site) \
  if (!serverSide || !requestRead) return Fail(DKV_E_INTERNAL, site)

int32_t DKV_MARSHALING::GetTarget(OB_INSTANCE_HANDLE** out) {
  *out = nullptr;
  DKV_SERVER_ONLY(0x310);
  if (found) found->AddRef();
  *out = found;
  return 0;
}

int32_t DKV_MARSHALING::GetRoutineId(uint16_t* id, int32_t* sync) {
  DKV_SERVER_ONLY(0x311);
  *id = routineId;
  *sync = static_cast<int32_t>(synchronous);
  return 0;
}

int32_t DKV_MARSHALING::GetRoutineName(const char** name, int32_t* sync) {
  DKV_SERVER_ONLY(0x312);
  *name = routineName;
  *sync = static_cast<int32_t>(synchronous);
  return 0;
}

int32_t DKV_MARSHALING::GetFieldIndex(uint16_t* index) {
  DKV_SERVER_ONLY(0x313);
  *index = fieldIndex;
  return 0;
}

const char* DKV_MARSHALING::GetLookupName() { return lookupName; }

int32_t DKV_MARSHALING::GetArgumentCount(uint16_t* count) {
  DKV_SERVER_ONLY(0x314);
  *count = argumentCount;
  return 0;
}

int32_t DKV_MARSHALING::TakeArguments(OT_DATA_NODE** out) {
  *out = nullptr;
  DKV_SERVER_ONLY(0x315);
  *out = arguments;
  arguments = nullptr;
  return 0;
}

int32_t DKV_MARSHALING::ReleaseTarget() {
  if (!found) return 0;
  if (connection) connection->RemoveObject(reinterpret_cast<IUnknown*>(found));
  found->Release();
  found = nullptr;
  return connection ? connection->GetErrorCode() : 0;
}
