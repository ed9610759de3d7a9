// The request marshaller's record: the operations of OST_MARSHALING over
// the value marshalling's context and the call's own fields, shared by the
// files that build requests, read them and take replies apart.
#ifndef KV_DOB_OST_MARSHALING_H
#define KV_DOB_OST_MARSHALING_H

#include <stdint.h>

#include <string>

#include "ost_local.h"

class OstReplySink;

class OstMarshaling final : public OST_MARSHALING {
 public:
  // Client side when stream is null and server is 0.
  OstMarshaling(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side, int server, OB_OBJECT* context,
                OstStream* stream);
  // False when a part could not be made (the reply companion, the table).
  bool made() const { return sink_ != nullptr && v.table != nullptr; }
  // Readies a client's marshaller for another call of the same owner, as a
  // last Release would end it and a new one would begin, keeping its reply
  // companion, trace and table. False, and nothing done, when someone else
  // holds the marshaller or its companion: it is then released instead.
  bool Recycle();
  // The trace line of a new marshaller, for a recycled one taken up again.
  void Reissue();
  // The call's target as SetTarget sets it, for a caller that keeps the
  // target alive until the marshaller ends or is recycled: no holder is
  // registered with it.
  void SetKeptTarget(OB_OBJECT* target);
  // The target while it is there: a held one whose end cleared its holder
  // word is gone (the word still names freed memory), and null is answered.
  OB_OBJECT* live_target() const { return target_kept || target_holder ? target : nullptr; }

  int32_t KVAPI QueryInterface(const void* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  void KVAPI DeletingDestructor(uint32_t flags) override;
  void KVAPI SetContextWord(uint32_t word) override { context_word = word; }
  uint32_t KVAPI GetContextWord() override { return context_word; }
  void KVAPI SetRequestKind(uint32_t kind) override { v.request_kind = static_cast<uint16_t>(kind); }
  void KVAPI SetTarget(OB_OBJECT* target) override;
  void KVAPI SetRoutine(uint16_t id, int32_t reply_expected) override;
  int32_t KVAPI SetRoutineByName(const char* name, int32_t reply_expected) override;
  void KVAPI SetFieldIndex(uint16_t index) override { field_index = index; }
  int32_t KVAPI SetArguments(uint16_t count, OT_DATA_NODE* items) override;
  int32_t KVAPI BuildRequest() override;
  int32_t KVAPI WriteReply(OT_DATA_NODE* return_item) override;
  int32_t KVAPI FreeReferenceRecords() override;
  int32_t KVAPI FinishCall(int32_t result, OST_QUEUED_REPLY* reply) override;
  void KVAPI DropContextObject() override;
  int32_t KVAPI GetContextObject(OB_OBJECT** out) override;
  int32_t KVAPI GetRoutine(uint16_t* id, int32_t* reply_expected) override;
  int32_t KVAPI GetRoutineName(const char** name, int32_t* reply_expected) override;
  int32_t KVAPI GetFieldIndex(uint16_t* index) override;
  int32_t KVAPI GetOperationName(const char** name) override;
  int32_t KVAPI GetArgumentCount(uint16_t* count) override;
  int32_t KVAPI TakeArguments(OT_DATA_NODE** items) override;
  int32_t KVAPI GetReturnValue(OT_DATA_NODE* out) override;
  int32_t KVAPI ReadRequest(uint32_t kind, OstStream* stream, const char* operation,
                            OB_OBJECT* class_context) override;
  int32_t KVAPI GetStream(OstStream** out) override;
  int32_t KVAPI Answer0() override { return 0; }
  int32_t KVAPI ReplyReceived(int32_t result, OstStream* stream) override;
  void KVAPI SetReplyState(uint16_t group, int32_t present) override;
  void KVAPI SetCompletionEvent(HANDLE event) override;
  int32_t KVAPI WaitForCompletion() override;

  // The value marshalling's view: stream, context, trace, lists, records.
  OstValueContext v;

  uint32_t context_word = 0;
  volatile long references = 1;
  char* operation_name = nullptr;  // general heap
  char* return_class = nullptr;    // as-class name of the return value, general heap
  OstReplySink* sink_ = nullptr;
  OB_OBJECT* target = nullptr;     // held by the holder word below, or kept by the caller
  uint32_t target_holder = 0;      // 0: not held (kept, or gone)
  bool target_kept = false;        // kept by the caller: no holder word
  uint16_t routine_id = 0xFFFF;
  char* routine_name = nullptr;    // general heap
  int32_t reply_expected = 1;
  HANDLE completion = INVALID_HANDLE_VALUE;
  uint16_t field_index = 0xFFFF;
  uint16_t arg_count = 0;
  OT_DATA_NODE* args = nullptr;
  OT_DATA_NODE return_item{};
  int32_t return_present = 0;
  int32_t reply_read = 0;
  int32_t return_is_class = 0;
  int32_t accessor = 0;
  int32_t request_read = 0;
  uint32_t* byref_positions = nullptr;  // arg_count entries: 1 + index of each by-reference argument
  uint32_t* arg_null_flags = nullptr;   // arg_count + 1 entries
  int32_t local_answer = 0;
  uint16_t return_group = 0xFFFF;

 private:
  ~OstMarshaling();
  // A client's marshaller over the parts of a recycled one; no trace line.
  OstMarshaling(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side, OstReplySink* sink, SMI_TRACE* trace,
                const OST_CLIENT_TABLE* table);
  void signal_completion();
  // The argument words (null flags, then by-reference positions) go back to
  // the heap unless they live in the marshaller itself.
  void free_argument_words();
  // Room for the argument words of a call with up to 15 arguments, so that
  // a common call allocates none.
  uint32_t argument_words_[32];
  // Builds each kind of request.
  int32_t build_invoke();
  int32_t build_property(bool set);
  int32_t answer_narrow();
  int32_t answer_is_a();
  // The repository identifier an interface-name argument asks about; false
  // when the argument holds no text.
  bool interface_id(const OT_DATA_NODE* argument, std::string* id);
  int32_t read_invoke(const char* operation);
  // The connection's kind: 0 on the server side; the owner's server object's
  // on the client (a failure when it has none).
  int32_t connection_kind(int32_t* kind);
  // The object reference of the target while it is there, else null.
  OstObjectRef* target_reference() const;
  // The request stream to the target's reference; looked at after the
  // owner was asked for the connection, which may have ended the target.
  int32_t make_stream(const char* operation, int32_t oneway);
  // Lets go of the target (its holder word, when one is registered).
  void drop_target();
  // Reads a plain reply: the return value, the by-reference values put
  // back through their packets and, in null-flag mode, the trailer.
  int32_t read_reply_values();
  int32_t report_exception();
  // The items of the by-reference records read fresh from a reply, typed
  // like the variables their arguments refer to.
  int32_t read_fresh(OST_REF_RECORD* record, OT_DATA_NODE* fresh);
};

// The table of the process in the mode (0 client, 1 server), or null.
const OST_CLIENT_TABLE* ost_table(int32_t mode);
// The runtime's text of the class (ob_class_name), or "".
const char* ost_class_name(obThis* ctx, OB_CLASS_HNDL cls);

#endif
