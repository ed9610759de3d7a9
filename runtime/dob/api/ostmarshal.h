// The request marshaller of application-server calls: one object per call
// that holds the call's target, routine, arguments and stream, writes the
// request and reads the reply on the client, reads the request and writes
// the reply in the component host; with its factory, its reply companion
// and the queued reply that carries a reply stream to a waiting session.
//
// The application-server client session and the component host's server
// object are the marshaller's owners: they give it its trace, hear when a
// property request is ready and report remote errors; the session side
// gives it the runtime context and makes proxies of received references.
// Every interface is a table of stdcall operations in a fixed slot order.
#ifndef KV_DOB_OSTMARSHAL_H
#define KV_DOB_OSTMARSHAL_H

#include <stdint.h>

#include <windows.h>

#include "core/api/obreqqueue.h"
#include "dob/api/ostclient.h"
#include "kvappserver.h"
#include "kvdobguids.h"
#include "kvobinst.h"
#include "kvscriptevent.h"

struct obThis;
struct SMI_TRACE;
struct OST_MARSHALING;

// The base of the interfaces below: QueryInterface answers 0x80004002 (out
// null) for an identifier it does not know.
struct OST_UNKNOWN {
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t KVAPI AddRef() = 0;
  virtual uint32_t KVAPI Release() = 0;
};

// Request kinds.
#define OST_REQUEST_INVOKE 1u
#define OST_REQUEST_SET_PROPERTY 2u
#define OST_REQUEST_GET_PROPERTY 3u
#define OST_REQUEST_RELEASE 4u
#define OST_REQUEST_DESTROY 5u

// Result codes beside those of the value marshalling.
#define OST_E_REPLY_LOST static_cast<int32_t>(0x80042008u)
#define OST_E_ORB_TIMEOUT static_cast<int32_t>(0x80040C70u)

// The owner of a marshaller: the application-server client session or the
// component host's server object. It answers the server-object interface
// (KVDOB_GUID_OSTSERVEROBJECT) through QueryInterface.
struct OST_MARSHAL_OWNER : OST_UNKNOWN {
  // The trace object with a new reference (the marshaller releases it);
  // null: no trace.
  virtual SMI_TRACE* KVAPI GetTrace() = 0;
  // A property request has been written and can be sent.
  virtual int32_t KVAPI RequestReady(OST_MARSHALING* marshaller) = 0;
  // The connection's error handling of a remote error found in a reply
  // (its error event or handler, else a runtime error); when nothing
  // handles it, the return item is set to null. The record stays the
  // caller's.
  virtual int32_t KVAPI ReportError(RT_ERROR_STRUCT* record, OT_DATA_NODE* return_item) = 0;
};

// The server-object interface: the object reference of the object, and the
// kind of the connection its requests go over (0; 1: replies come back as
// queued replies, and request streams carry the context word).
struct OST_SERVER_OBJECT : OST_UNKNOWN {
  virtual OstObjectRef* KVAPI GetObjectRef() = 0;
  // 0 with the kind, or a failure when there is no connection.
  virtual int32_t KVAPI GetConnectionKind(int32_t* kind) = 0;
};

// Answered by the application-server client's remote proxies
// (KVDOB_GUID_OSTPROXY): the proxy's object reference.
struct OST_PROXY : OST_UNKNOWN {
  virtual OstObjectRef* KVAPI GetObjectRef() = 0;
};

// Answered by instances that stand for a served object
// (KVDOB_GUID_OSTOBJECTINSTANCE): the object that answers the
// server-object interface, with a new reference.
struct OST_OBJECT_INSTANCE : OST_UNKNOWN {
  virtual int32_t KVAPI GetServerObject(OST_UNKNOWN** out) = 0;
};

// The session side of a marshaller.
struct OST_SESSION_SIDE {
  virtual obThis* KVAPI GetContext() = 0;
  // A proxy in the session of the object the reference names (the proxy
  // takes the reference over on success), of the actual class, used as the
  // declared one; 0 with the proxy, or a failure (out null, the reference
  // still the caller's).
  virtual int32_t KVAPI CreateProxy(OST_MARSHAL_OWNER* owner, OstObjectRef* ref,
                                                const char* actual_class, const char* declared_class,
                                                OB_OBJECT** out) = 0;
};

// A reply stream queued to the session that waits for it (a request of the
// object manager's request queue).
class OST_QUEUED_REPLY : public OB_REQUEST {
 public:
  explicit OST_QUEUED_REPLY(OstStream* stream);
  int32_t KVAPI QueryInterface(const void* iid, void** out) override;
  int32_t KVAPI Execute(struct obThis* session) override;
  int32_t KVAPI Abort(struct obThis* session) override;
  int32_t KVAPI Cancel(struct obThis* session) override;
  int KVAPI IsSynchronous() override;
  int KVAPI IsLocal() override;
  int KVAPI IsReply() override;
  void KVAPI MarkObjects(struct obThis* session) override;
  // The stream (no reference added); 0.
  int32_t GetStream(OstStream** out);

 private:
  OstStream* stream_;
};

// The marshaller. Slots 0-28 in their order, then the plain operations the
// component host and the client session use.
// QueryInterface (0) answers the reply companion for
// KVDOB_GUID_OSTMARSHALING; Release (2) answers 0.
struct OST_MARSHALING : OST_UNKNOWN {
  virtual void KVAPI DeletingDestructor(uint32_t flags) = 0;               // 3
  virtual void KVAPI SetContextWord(uint32_t word) = 0;                    // 4
  virtual uint32_t KVAPI GetContextWord() = 0;                             // 5
  virtual void KVAPI SetRequestKind(uint32_t kind) = 0;                    // 6
  virtual void KVAPI SetTarget(OB_OBJECT* target) = 0;                     // 7
  virtual void KVAPI SetRoutine(uint16_t id, int32_t reply_expected) = 0;  // 8
  virtual int32_t KVAPI SetRoutineByName(const char* name, int32_t reply_expected) = 0;  // 9
  virtual void KVAPI SetFieldIndex(uint16_t index) = 0;                    // 10
  virtual int32_t KVAPI SetArguments(uint16_t count, OT_DATA_NODE* items) = 0;  // 11
  virtual int32_t KVAPI BuildRequest() = 0;                                // 12
  virtual int32_t KVAPI WriteReply(OT_DATA_NODE* return_item) = 0;         // 13
  virtual int32_t KVAPI FreeReferenceRecords() = 0;                        // 14
  virtual int32_t KVAPI FinishCall(int32_t result, OST_QUEUED_REPLY* reply) = 0;  // 15
  virtual void KVAPI DropContextObject() = 0;                              // 16
  virtual int32_t KVAPI GetContextObject(OB_OBJECT** out) = 0;             // 17
  virtual int32_t KVAPI GetRoutine(uint16_t* id, int32_t* reply_expected) = 0;  // 18
  virtual int32_t KVAPI GetRoutineName(const char** name, int32_t* reply_expected) = 0;  // 19
  virtual int32_t KVAPI GetFieldIndex(uint16_t* index) = 0;                // 20
  virtual int32_t KVAPI GetOperationName(const char** name) = 0;           // 21
  virtual int32_t KVAPI GetArgumentCount(uint16_t* count) = 0;             // 22
  virtual int32_t KVAPI TakeArguments(OT_DATA_NODE** items) = 0;           // 23
  virtual int32_t KVAPI GetReturnValue(OT_DATA_NODE* out) = 0;             // 24
  // Server side: the request of the kind and operation on the stream, read
  // into the arguments the host gave (SetArguments, declared types) with
  // the class context's classes.
  virtual int32_t KVAPI ReadRequest(uint32_t kind, OstStream* stream, const char* operation,
                                                OB_OBJECT* class_context) = 0;       // 25
  virtual int32_t KVAPI GetStream(OstStream** out) = 0;                    // 26
  virtual int32_t KVAPI Answer0() = 0;                                     // 27
  virtual int32_t KVAPI ReplyReceived(int32_t result, OstStream* stream) = 0;  // 28

  // The component host sets these directly before it writes the reply.
  virtual void KVAPI SetReplyState(uint16_t return_group, int32_t return_present) = 0;
  // The event that write reply and free reference records signal; the
  // marshaller closes it when it has waited for it, or at its end.
  virtual void KVAPI SetCompletionEvent(HANDLE event) = 0;
  // Waits without time-out for the completion event when a reply with a
  // return value is expected and an event is set; then closes it. 0, or
  // 0x80004005 when the wait failed.
  virtual int32_t KVAPI WaitForCompletion() = 0;
};

// The reply companion: how the ORB side that delivers replies reaches the
// marshaller.
struct OST_REPLY_SINK : OST_UNKNOWN {
  virtual void KVAPI DeletingDestructor(uint32_t flags) = 0;
  virtual int32_t KVAPI GetStream(OstStream** out) = 0;
  virtual int32_t KVAPI ReplyReceived(int32_t result, OstStream* stream) = 0;
  // The marshaller with a new reference.
  virtual int32_t KVAPI GetMarshaling(OST_MARSHALING** out) = 0;
};

// The factory the client session and the server object keep.
struct OST_MARSHALING_FACTORY : OST_UNKNOWN {
  virtual void KVAPI DeletingDestructor(uint32_t flags) = 0;
  // A new client-side marshaller with one reference; 0, or E_OUTOFMEMORY
  // (out null).
  virtual int32_t KVAPI MakeMarshaling(OST_MARSHALING** out) = 0;
};

// A factory for (owner, session side), with one reference; null when no
// memory is left. Neither is counted: both outlive the factory.
OST_MARSHALING_FACTORY* ost_new_marshaling_factory(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side);
// A server-side marshaller of a received request's stream, with one
// reference; the context object is held counted, the stream stays the
// host's. Null when no memory is left.
OST_MARSHALING* ost_new_server_marshaling(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side, OB_OBJECT* context,
                                          OstStream* stream);

// What a session hosted in the application server keeps of the call its
// component method is answering: the component host sets the marshaller
// and the return item while the method runs and clears them after.
#define OST_SESSION_RESULTSETS 0x10u  // the return value went to result sets
#define OST_SESSION_ERROR_SENT 0x20u  // a user exception answered the call
typedef struct OST_SESSION_STATE {
  uint32_t flags;
  OST_MARSHALING* marshaller;  // the server-side marshaller of the call, not counted
  OT_DATA_NODE* return_item;   // the method's return item, or null
  struct OstRoutineCache* routines;  // the routines the session's proxies call, made on first use
} OST_SESSION_STATE;
// The session's block (never null for a session made by this runtime).
OST_SESSION_STATE* ost_session_state(struct obThis* ctx);

// The component host's answer to a routine that ended with a script
// error: the error (the record given, else the session's current error,
// else error 20535 naming the routine) written on the marshaller's reply
// stream as the runtime-error user exception, unless the call is one-way.
// It marks the session (OST_SESSION_ERROR_SENT), and a marked session
// writes nothing more: the host clears the mark when the next call starts.
// 0, or a failure when nothing could be written.
int32_t ost_write_user_exception(OST_MARSHALING* marshaller, RT_ERROR_STRUCT* record);

#endif
