/* Calls between sessions: OB_CALL_DATA, which carries one call (what to do,
 * on which exported instance, with which packed arguments) from the calling
 * session to the serving session and its outcome (result, arguments passed
 * by reference, error) back; the call requests that travel through the
 * serving session's request queue; and the packing of value items from one
 * session's memory into another's. */
#ifndef KV_OBCALL_H
#define KV_OBCALL_H

#include <stdint.h>

#include "oblocalsession.h"
#include "obreqqueue.h"
#include "obthis.h"
#include "obtypes.h"
#include "rterror.h"
#include "obtypes.h"

/* Kinds of a call. */
#define OB_CALL_KIND_INVOKE 1u
#define OB_CALL_KIND_SET_FIELD 2u
#define OB_CALL_KIND_GET_FIELD 3u
#define OB_CALL_KIND_DESTROY 4u
#define OB_CALL_KIND_RELEASE 5u

/* Routine id of a call by name; field index of no field. */
#define OB_CALL_BY_NAME 0xFFFFu
#define OB_CALL_NO_FIELD 0xFFFFu

/* The root system class: the type of a null object reference that crossed
 * sessions. */
#define OB_ROOT_CLASS_TYPE KV_SYSCLASS_KORVOBJECT

/* Forms of a packed object reference. */
#define OB_PACKED_BY_HANDLE 0u
#define OB_PACKED_BY_VALUE 1u

#ifdef __cplusplus

/* A growable pointer array {data, extent, capacity, step, pool}. */
struct OB_PTR_ARRAY {
  void** data;
  uint32_t extent;
  uint32_t capacity;
  uint32_t step;
  KVSTG_POOL* pool; /* 0: the general allocator */
};

/* One argument passed by reference: the caller's argument item, the value
 * going back to the caller, the value for the callee and the callee's
 * reference packet over it. */
struct OB_BYREF_RECORD {
  OT_DATA_NODE* caller_item;
  OT_DATA_NODE caller_value;
  OT_DATA_NODE callee_value;
  struct OT_REFPAK* callee_packet;
};

class OB_CALL_DATA {
 public:
  virtual int32_t KVAPI QueryInterface(const uint8_t* iid, void** out);
  virtual uint32_t KVAPI AddRef();
  virtual uint32_t KVAPI Release();
  virtual ~OB_CALL_DATA();
  virtual void KVAPI SetSequenceNumber(uint32_t number);
  virtual uint32_t KVAPI GetSequenceNumber();
  virtual int32_t KVAPI SetKind(uint32_t kind);
  /* target number := the handle number of the remote object. */
  virtual int32_t KVAPI SetTarget(uint32_t handle_number);
  virtual int32_t KVAPI SetRoutineId(uint16_t id, uint32_t reply_wanted);
  virtual int32_t KVAPI SetRoutineName(const char* name, uint32_t reply_wanted);
  virtual int32_t KVAPI SetFieldIndex(uint16_t index);
  virtual int32_t KVAPI SetArguments(uint16_t count, OT_DATA_NODE* args);
  virtual int32_t KVAPI Prepare();
  virtual int32_t KVAPI Reply(OT_DATA_NODE* result, int free_result);
  virtual int32_t KVAPI ReplyError(const RT_ERROR_STRUCT* error);
  virtual int32_t KVAPI CollectResults(int32_t status, OB_REQUEST* reply);
  virtual int32_t KVAPI ReleaseTargetHandle();
  virtual int32_t KVAPI FindTargetHandle(OB_INSTANCE_HANDLE** out);
  virtual int32_t KVAPI GetRoutineId(uint16_t* id, uint32_t* reply_wanted);
  virtual int32_t KVAPI GetRoutineName(const char** name, uint32_t* reply_wanted);
  virtual int32_t KVAPI GetFieldIndex(uint16_t* index);
  virtual int32_t KVAPI GetClassName(const char** out);
  virtual int32_t KVAPI GetArgumentCount(uint16_t* count);
  virtual int32_t KVAPI GetArguments(OT_DATA_NODE** out);
  virtual int32_t KVAPI GetResult(OT_DATA_NODE* out);

  OB_CALL_DATA(OB_SESSION* serving, OB_SESSION* calling);


  uint32_t sequence_number;
  uint32_t refs;
  OB_SESSION* serving;  /* counted */
  OB_SESSION* calling;  /* counted */
  uint32_t prepared;
  OB_PTR_ARRAY byrefs;  /* OB_BYREF_RECORD*, step 15, no pool */
  uint32_t kind;
  uint32_t target_number;
  uint16_t routine_id;
  char* routine_name;   /* general allocator */
  uint32_t reply_wanted;
  uint16_t field_index;
  uint16_t arg_count;
  OT_DATA_NODE* caller_args;
  OT_DATA_NODE* packed_args; /* in the calling session's pool */
  uint32_t args_unpacked;
  OT_DATA_NODE result;
  uint32_t result_present;
  uint32_t result_unpacked;
  uint32_t error_present;
  RT_ERROR_STRUCT* error; /* in the calling session's pool */
  /* The contexts of both sides: the serving one from the factory, the
   * calling one set by the caller before Prepare. */
  obThis* serving_ctx;
  obThis* calling_ctx;
};

/* A request that carries one call to the serving session. */
class OB_CALL_REQUEST : public OB_REQUEST {
 public:
  OB_CALL_REQUEST(OB_CALL_DATA* call, uint32_t kind, int synchronous);
  ~OB_CALL_REQUEST() override;
  int32_t KVAPI QueryInterface(const void* iid, void** out) override;
  uint32_t KVAPI SetSequenceNumber(uint32_t number) override;
  int32_t KVAPI Execute(struct obThis* session) override;
  int32_t KVAPI Abort(struct obThis* session) override;
  int32_t KVAPI Cancel(struct obThis* session) override;
  int KVAPI IsSynchronous() override;
  int KVAPI IsLocal() override;
  int KVAPI IsReply() override;
  void KVAPI MarkObjects(struct obThis* session) override;
  /* An error record for the message id with the text as its argument,
   * handed to the call data's ReplyError when reply is set. */
  virtual int32_t KVAPI ReportError(struct obThis* session, int id, const char* text, int reply);
  virtual int32_t KVAPI CollectResults(int32_t status, OB_REQUEST* reply);

  OB_CALL_DATA* call; /* counted */
  uint32_t kind;
  int synchronous;
};

extern "C" {
#endif /* __cplusplus */

/* A new call request over the call data, of the kind the call data names
 * so far (a release is not waited for, every other kind is): no reference
 * counted yet, a new sequence number, which the call data takes too, a
 * zero call-chain identifier, and one reference on the call data. Null
 * without call data. */
OBEXPORT OB_CALL_REQUEST* OBAPI ob_init_queue_request(OB_CALL_DATA* call);
/* The same for an invoke request, waited for when synchronous is set. */
OBEXPORT OB_CALL_REQUEST* OBAPI ob_init_invoke_request(OB_CALL_DATA* call, int synchronous);

/* The address of slot index of the array; reaching past the extent extends
 * it (capacity grows by the step until it exceeds the index, new slots
 * zeroed). Null when no memory is left. */
OBEXPORT void** OBAPI ob_ptr_array_slot(struct OB_PTR_ARRAY* array, uint32_t index);

/* Frees an array value: with the items-owned flag, every item whose data
 * is held by pointer first, then the descriptor. */
OBEXPORT void OBAPI ob_free_array_value(obThis* ctx, struct OB_NARRAY* array);

/* Packs the item of session from into *dest for session to (the value
 * lives in to's pool, objects become handles of from's local session or
 * by-value records); records of by-reference arguments go to call's list
 * (null: such an item cannot be packed). 0 or a negative status. */
OBEXPORT int32_t OBAPI ob_pack_value(obThis* from, obThis* to, const OT_DATA_NODE* item, OT_DATA_NODE* dest,
                                     OB_CALL_DATA* call);
/* Unpacks a packed item in place in session to, which received it from
 * session from. counted: an object gets a counted reference from the
 * item. 0 or a negative status. */
OBEXPORT int32_t OBAPI ob_unpack_value(obThis* to, obThis* from, OT_DATA_NODE* item, int counted);

/* Makes one call into the session that owns the exported instance and, when
 * synchronous, waits for its reply while serving nested requests; the
 * result (when result is not null) is collected, and an error that came
 * back is raised in the caller. caller: the calling context. 0 or a
 * negative status. */
OBEXPORT int32_t OBAPI ob_call_session(obThis* caller, OB_SESSION* serving, uint32_t kind, uint32_t handle_number,
                                       uint16_t routine_id, const char* routine_name, uint16_t field_index,
                                       uint16_t arg_count, OT_DATA_NODE* args, int synchronous,
                                       OT_DATA_NODE* result);

#ifdef __cplusplus
}
#endif

#endif
