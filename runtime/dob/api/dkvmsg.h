// The session protocol of the distributed objects: the 12-byte session
// header inside a message of the message layer, the bodies of the
// session-management requests and replies, and the marshaller that turns
// script values and object calls into message bodies and back.
#ifndef KV_DOB_DKVMSG_H
#define KV_DOB_DKVMSG_H

#include <stdint.h>

#include "core/api/obtypes.h"
#include "dkvcodes.h"
#include "dob/api/smi.h"
#include "shdt.h"

class OB_LOCAL_SESSION;
class OB_INSTANCE_HANDLE;
class OB_OBJECT;
struct OT_REFPAK;

// Result codes of the session protocol.
#define DKV_E_INTERNAL ((int32_t)0x80042001)
#define DKV_E_INCOMPLETE ((int32_t)0x80042002)   // a body ended before it was complete
#define DKV_E_CLOSING ((int32_t)0x80042008)      // the request ended abnormally, the link closes
#define DKV_E_BAD_HEADER ((int32_t)0x80042009)   // no message id for the reply
#define DKV_E_FORMAT ((int32_t)0x8004200F)       // a body that breaks its format
#define DKV_E_VERSION ((int32_t)0x80042010)      // a stream or record version not known
#define DKV_E_NO_CLASS ((int32_t)0x80042064)
#define DKV_E_HEADER_LENGTH ((int32_t)0x80042065) // also: an enumerated type without a name
#define DKV_E_HEADER_TAG ((int32_t)0x80042066)    // also: a structure's field count differs
#define DKV_E_NOT_REPLY ((int32_t)0x80042067)     // also: no structure instance
#define DKV_E_FIELD_STORE ((int32_t)0x80042068)
#define DKV_E_NO_OBJECT ((int32_t)0x8004206B)
#define DKV_E_REMOTE_ERROR ((int32_t)0x80042135)
#define DKV_E_RETRY ((int32_t)0x80040C60)
#define DKV_E_ABORTED ((int32_t)0x80040C70)      // transport: processing ended abnormally

// Name of a code without one.
#define DKV_UNKNOWN_NAME "####<UNKNOWN>####"
// Trace option of the value lines (DumpArgs).
#define DKV_TRACE_DUMPARGS 0x100u
#define DKV_TRACE_OBJECTLIFE 0x8u
#define DKV_TRACE_OBJECTCALLS 0x10u
// Deepest nesting of arrays, structures and references a reader accepts.
#define DKV_MAX_NESTING 32
// The version of connection-information records this side writes.
#define DKV_CONNECTION_INFO_VERSION 1

// Session header: starts the message as a request (a reply) of the session
// service and appends the 12 bytes; a sequence number 0 takes a fresh one.
int32_t dkvsess_write_request_header(SMIMSG* message, uint8_t code, uint32_t sequenceNumber);
int32_t dkvsess_write_reply_header(SMIMSG* message, uint8_t code, int32_t serviceFlag, uint32_t sequenceNumber);
// Checks and consumes the session header; on success *reader stands at the
// body and belongs to the caller. On failure code and version are 0xFF and
// *reader null.
int32_t dkvsess_read_header(SMIMSG* message, uint8_t* code, uint8_t* version, DataIter** reader);
// The name of a request code, DKV_UNKNOWN_NAME without one.
const char* dkvsess_request_name(uint8_t code);
// A reader's failure as a handler reports it: end of data is an incomplete
// message, anything else a format error.
int32_t dkvsess_body_failure(int32_t readerCode);

// The session identifier text of a context's session; null when it has
// none. Freed with free().
char* dkvsess_session_text(struct obThis* ctx);

// Texts read from a body are on the general heap (free()).
// A text of the body: null or a string with exactly one zero byte, its
// last. A string holding a zero byte before its end is a format error.
int32_t dkvsess_read_text(DataIter* reader, char** text);
// Bytes the reader has left.
uint32_t dkvsess_bytes_left(DataIter* reader);

// The connect body of CREATE_SESSION and CONNECT_SESSION.
struct DKV_CONNECT_BODY {
  char* session;
  char* computer;
  char* user;
  char* userId;
  char* password;
  char* connectString;
  uint32_t sessionId;
};
void dkvsess_write_connect_body(DataBlob* blob, const DKV_CONNECT_BODY* body);
int32_t dkvsess_read_connect_body(DataIter* reader, DKV_CONNECT_BODY* body);
// Frees the texts; the password's bytes are wiped first.
void dkvsess_free_connect_body(DKV_CONNECT_BODY* body);

// The error record of REPLY_ERROR: text, number, line, window or menu,
// object, event.
void dkvsess_write_error_body(DataBlob* blob, const RT_ERROR_STRUCT* record);
// Fills text, id, line, group (window), class_name (object) and routine
// (event); free with dkvsess_free_error_body.
int32_t dkvsess_read_error_body(DataIter* reader, RT_ERROR_STRUCT* record);
void dkvsess_free_error_body(RT_ERROR_STRUCT* record);

// One record of REPLY_CONNECTION_INFO.
struct DKV_CONNECTION_INFO {
  char* clientId;
  char* location;
  char* userId;
  int32_t busy;
  int32_t callCount;
  SH_TIME connectTime;
  SH_TIME lastCallTime;
  char* connectUserId;
  char* connectString;
};
// The body: record version 1, the count, the records.
void dkvsess_write_connection_info(DataBlob* blob, const DKV_CONNECTION_INFO* records, uint32_t count);
// Reads version 0 or 1 (version 0 records get empty fields 8 and 9); a
// higher version fails with DKV_E_VERSION before any record is read.
int32_t dkvsess_read_connection_info(DataIter* reader, DKV_CONNECTION_INFO** records, uint32_t* count,
                                     uint8_t* version);
void dkvsess_free_connection_info(DKV_CONNECTION_INFO* records, uint32_t count);

// One by-reference argument written or read by a marshaller.
struct DKV_REF_RECORD {
  OT_DATA_NODE item;
  uint16_t group;
  OT_REFPAK* packet;
  char* asClass;
};

class DKV_MARSHALING;

// The reply companion: reaches its marshaller's message and reply reader.
class DKV_REPLY_SINK final {
 public:
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  virtual SMIMSG* GetCurrentMessage();
  virtual int32_t ReadReply(int32_t transportResult, SMIMSG* message);

  explicit DKV_REPLY_SINK(DKV_MARSHALING* owner) : marshaller(owner) {}
  volatile long references = 1;
  DKV_MARSHALING* marshaller;  // not counted
};

// One remote call of the session protocol. Slots 0-27 in this order.
class DKV_MARSHALING {
 public:
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  virtual void DeletingDestructor(uint32_t flags);
  virtual void SetMessageId(uint32_t id);
  virtual uint32_t GetMessageId();
  virtual int32_t SetRequestKind(uint32_t kind);
  virtual int32_t SetTarget(OB_OBJECT* proxy);
  virtual int32_t SetRoutineById(uint16_t routineId, int32_t synchronous);
  virtual int32_t SetRoutineByName(const char* name, int32_t synchronous);
  virtual int32_t SetFieldIndex(uint16_t index);
  virtual int32_t SetArguments(uint16_t count, OT_DATA_NODE* arguments);
  virtual int32_t WriteRequest();
  virtual int32_t SendReply(OT_DATA_NODE* returnValue, int32_t freeValue);
  virtual int32_t SendErrorReply(const RT_ERROR_STRUCT* error);
  virtual int32_t ReplyArrived(int32_t transportResult, DKV_REPLY_SINK* holder);
  virtual int32_t ReleaseTarget();
  virtual int32_t GetTarget(OB_INSTANCE_HANDLE** out);
  virtual int32_t GetRoutineId(uint16_t* routineId, int32_t* synchronous);
  virtual int32_t GetRoutineName(const char** name, int32_t* synchronous);
  virtual int32_t GetFieldIndex(uint16_t* index);
  virtual const char* GetLookupName();
  virtual int32_t GetArgumentCount(uint16_t* count);
  virtual int32_t TakeArguments(OT_DATA_NODE** arguments);
  virtual int32_t GetReturnValue(OT_DATA_NODE* out);
  virtual int32_t ReadRequest(uint32_t kind, uint8_t code, uint8_t version, DataIter* reader,
                              OB_INSTANCE_HANDLE* handle);
  virtual SMIMSG* GetCurrentMessage();
  virtual int32_t ReadReply(int32_t transportResult, SMIMSG* message);

  // Client side: owner (the object that made the marshaller, given to
  // proxies it makes), the session's local session, the connection.
  DKV_MARSHALING(void* owner, OB_LOCAL_SESSION* session, SMI_CONNECTION* connection);
  // Server side: around the received request, which it holds.
  DKV_MARSHALING(void* owner, OB_LOCAL_SESSION* session, SMI_CONNECTION* connection, SMIMSG* received);

  // The value encoding. Writers append to the current message; readers
  // read from the reader. Each failure is recorded on the connection.
  int32_t WriteValue(const OT_DATA_NODE* item, const char* asClass);
  int32_t WriteSimple(const OT_DATA_NODE* item);
  int32_t WriteEnum(const OT_DATA_NODE* item);
  int32_t WriteArray(const OT_DATA_NODE* item, const char* asType);
  int32_t WriteStructure(OB_OBJECT* instance, int32_t arrayElement);
  int32_t WriteObjectReference(OB_OBJECT* instance, const char* asClass);
  int32_t WriteReference(const OT_DATA_NODE* item, const char* asClass);
  // One value; with counted set an object read becomes a counted holder.
  // A by-reference argument (0x78) is read only with reference set: at the
  // top of an argument list.
  int32_t ReadValue(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group, int32_t reference = 0);
  int32_t AssignReturnedReference(DKV_REF_RECORD* record, OT_DATA_NODE* value);
  // The class name of the next descriptor of a routine signature, or null;
  // the cursor moves past the descriptor. The name is the caller's (free()).
  static char* ParseSignatureDescriptor(const char** cursor);

  // The reply body of a result: the value, the count and the by-reference
  // values (Part of the object calls).
  int32_t WriteInvokeReply(OT_DATA_NODE* returnValue, SMIMSG* message);
  int32_t ReadInvokeReply(DataIter* reader);
  // Records the failure on the connection and answers it.
  int32_t Fail(int32_t code, ...);
  void FreeRecords();
  // Frees what a record holds and lets its packet go; the record stays.
  void DropRecordValue(DKV_REF_RECORD* record);

  // The fields, in the roles the object calls give them.
  uint32_t messageId = 0;
  volatile long references = 0;
  char* lookupName = nullptr;
  char* returnAsClass = nullptr;
  DKV_REPLY_SINK* replySink = nullptr;
  void* owner;
  OB_LOCAL_SESSION* localSession;
  SMI_CONNECTION* connection;
  SMI_TRACE* trace = nullptr;
  struct obThis* ctx = nullptr;
  SMIMSG* currentMessage = nullptr;
  uint32_t serverSide = 0;
  uint32_t requestRead = 0;
  dynvec records{nullptr, 0, 0, 15, nullptr};
  uint32_t requestKind = 0;
  uint32_t target = 0;  // holder word of the target proxy (uncounted)
  OB_INSTANCE_HANDLE* found = nullptr;
  uint16_t routineId = 0xFFFF;
  char* routineName = nullptr;
  uint32_t synchronous = 1;
  uint16_t fieldIndex = 0xFFFF;
  uint16_t argumentCount = 0;
  OT_DATA_NODE* arguments = nullptr;
  OT_DATA_NODE returnValue{0, 0, 0};
  uint32_t returnValuePresent = 0;
  // Nesting of the value being read.
  int32_t depth = 0;

 private:
  void Construct();
  ~DKV_MARSHALING();
  DKV_REF_RECORD* AppendRecord();
  int32_t ReadSimple(DataIter* reader, uint8_t tag, uint16_t nullFlag, OT_DATA_NODE* item);
  int32_t ReadEnum(DataIter* reader, uint16_t nullFlag, OT_DATA_NODE* item, uint16_t* group);
  int32_t ReadArray(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group);
  int32_t ReadStructure(DataIter* reader, OB_CLASS_HNDL known, OT_DATA_NODE* item, int32_t counted, uint16_t* group);
  int32_t ReadObjectReference(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group);
  int32_t ReadNoObject(uint16_t nullFlag, OT_DATA_NODE* item, uint16_t* group);
  int32_t ReadReference(DataIter* reader, OT_DATA_NODE* item, uint16_t* group);
  int32_t ReadValueAt(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group, int32_t reference);
  void TraceLine(const char* format, ...);
};

// Makes the marshallers of outgoing requests from the three words it was
// given.
class DKV_MARSHALING_FACTORY {
 public:
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  virtual void DeletingDestructor(uint32_t flags);
  virtual int32_t Create(DKV_MARSHALING** out);

  DKV_MARSHALING_FACTORY(void* a, OB_LOCAL_SESSION* b, SMI_CONNECTION* c) : owner(a), session(b), connection(c) {}
  volatile long references = 1;
  void* owner;
  OB_LOCAL_SESSION* session;
  SMI_CONNECTION* connection;
};

// The identifier the marshaller answers with its reply companion.
extern const uint8_t DKV_IID_MARSHALING[16];

#endif
