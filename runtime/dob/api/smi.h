// The message layer of the distributed objects: the process-wide service
// manager with its drivers, the trace object, the shared object services of
// connections and listeners (properties, errors, statistics), messages and
// the connection object. Every interface is a table of virtual operations in
// a fixed slot order (no virtual destructor: each has its deleting
// destructor at the slot its table names), so a driver built elsewhere calls
// the same slots.
#ifndef KV_DOB_SMI_H
#define KV_DOB_SMI_H

#include <stdarg.h>
#include <stdint.h>

#include <unknwn.h>
#include <windows.h>

#include "kvapi.h"
#include "kvscriptevent.h"
#include "kvstg.h"
#include "shmi.h"

// Result codes of the layer.
#define SMI_E_INTERNAL ((int32_t)0x80042001)
#define SMI_E_NOT_SENT ((int32_t)0x80042002)
#define SMI_E_NOMEMORY ((int32_t)0x80042003)
#define SMI_E_BUSY ((int32_t)0x80042004)
#define SMI_E_SERVER_NOT_FOUND ((int32_t)0x80042005)
#define SMI_E_SHUTTING_DOWN ((int32_t)0x80042006)
#define SMI_E_NOT_CONNECTED ((int32_t)0x80042007)
#define SMI_E_BAD_HEADER ((int32_t)0x80042009)
#define SMI_E_ALREADY_CONNECTED ((int32_t)0x8004200A)
#define SMI_E_COMMUNICATION ((int32_t)0x8004200D)
#define SMI_E_OTHER_WIDTH ((int32_t)0x80042015)
#define SMI_E_BAD_DRIVER ((int32_t)0x80042131)
#define SMI_E_BAD_LISTENER_DRIVER ((int32_t)0x80042132)
#define SMI_E_MSG_LENGTH ((int32_t)0x8004212D)
#define SMI_E_MSG_TAG ((int32_t)0x8004212E)
#define SMI_E_MSG_NO_HEADER ((int32_t)0x8004212F)
#define SMI_S_REREGISTERED ((int32_t)0x00042130)
#define SMI_S_NO_WAITER ((int32_t)0x00042133)
#define SMI_S_STOP_READING ((int32_t)0x00042137)

// Trace option bits.
#define SMI_TRACE_MEMORY 0x2u
#define SMI_TRACE_CONNECTION 0x4u
#define SMI_TRACE_REFCOUNT 0x20u
#define SMI_TRACE_SMICALLS 0x40u
#define SMI_TRACE_PROPERTIES 0x80u
#define SMI_TRACE_SENDCOUNT 0x400u
#define SMI_TRACE_RECVCOUNT 0x800u
#define SMI_TRACE_CONSOLE 0x10000u
#define SMI_TRACE_ANY 0xFFFFFFFFu

struct SMI_CONNECTION;
struct SMI_LISTENER;
struct SMI_TRANSPORT;
struct SMI_TRANSPORT_LISTENER;
struct SMIMSG;

// The growable vector: entries of a size fixed per use, zeroed as they come.
typedef struct dynvec {
  uint8_t* data;
  int32_t count;
  int32_t capacity;
  int32_t step;
  KVSTG_POOL* pool;
} dynvec;

extern "C" {
// The 16-byte entry at index, the vector grown first when index is at or
// beyond its count.
KVEXPORT void* KVAPI dynvec16_at(dynvec* v, int32_t index);
}
// The same for vectors of 4-byte pointers.
void** dynvec_ptr_at(dynvec* v, int32_t index);
void dynvec_free(dynvec* v);

// The diagnostic trace of the layer; written only under the option bits.
struct SMI_TRACE final {
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  virtual void DeletingDestructor(uint32_t flags);
  virtual int32_t IsEnabled(uint32_t mask);
  virtual void Printf(uint32_t mask, const char* format, ...);
  virtual void HexDump(uint32_t mask, const void* address, uint32_t length);
  virtual void Trace(uint32_t mask, uint32_t messageId, ...);
  virtual void Indent(uint32_t mask);
  virtual void Unindent(uint32_t mask);

  // Replaces the whole configuration; 0, or E_FAIL on a syntax error (the
  // options before it stay).
  int32_t SetOptions(const char* options);
  void TraceV(uint32_t mask, uint32_t messageId, va_list args);

  volatile long references = 0;
  char* optionText = nullptr;
  uint32_t bits = 0;
  int32_t indent = 0;
  char* logName = nullptr;
  char* activityLogName = nullptr;
  int logFile = -1;
  int activityLogFile = -1;
  CRITICAL_SECTION lock;

 private:
  void Write(const char* text);
  void WriteIndent();
  void CloseFiles();
};

// A new trace object holding one reference; nothing enabled.
SMI_TRACE* smi_new_trace();

// The error of the last reported failure or success of a connection or
// listener, worded by the code table and the runtime's texts.
struct SMI_ERROR_INFO final {
  virtual void DeletingDestructor(uint32_t flags);
  // The code with its arguments: the error number (runtime error id minus
  // 20500), 0 for a success.
  int32_t Set(int32_t code, va_list args);
  void SetFromRecord(const RT_ERROR_STRUCT* record);
  void GetRecord(RT_ERROR_STRUCT* record);
  void Clear();

  int32_t code = 0;
  int32_t number = 0;
  char* text = nullptr;
  uint16_t line = 0;
  char* window = nullptr;
  char* object = nullptr;
  char* script = nullptr;
};

// The properties of a connection or listener: name and value texts in the
// order they were first set, names matched without regard to case.
struct SMI_PROPERTY_LIST final {
  struct Entry {
    Entry* next;
    Entry* previous;
    char* name;
    char* value;
  };
  virtual void DeletingDestructor(uint32_t flags);
  virtual const char* GetString(const char* name, const char* defaultValue);
  virtual int32_t GetLong(const char* name, int32_t defaultValue);
  virtual void SetString(const char* name, const char* value);
  virtual void SetCompound(const char* name, const char* value);
  // One trace line per property; secrets are shown as "********".
  virtual void Dump(SMI_TRACE* trace);
  virtual int32_t MakeOrbArguments(int32_t* count, char*** arguments);
  virtual void FreeOrbArguments(char** arguments);

  Entry* first = nullptr;
  Entry* last = nullptr;

 private:
  Entry* Find(const char* name);
  void Remove(Entry* e);
  void SetAssignments(const char* list, bool remove);
};

struct SMI_STATISTICS final {
  virtual void Enter();
  virtual void Leave();
  void Add(int counter, uint32_t n);
  uint32_t counters[15] = {};
  CRITICAL_SECTION lock;
  SMI_STATISTICS();
  ~SMI_STATISTICS();
};

// The record a transport receives to connect or to listen.
#pragma pack(push, 1)
struct SMI_CONNECT_INFO {
  uint16_t size;
  const char* computerName;
  const char* serviceName;
};
#pragma pack(pop)
static_assert(sizeof(SMI_CONNECT_INFO) == 10, "connect record");

// The connection's callbacks handed to its transport.
struct SMI_RECEIVE_SINK {
  virtual SMIMSG* CreateMessage(uint32_t initialSize);
  virtual int32_t MessageReceived(SMIMSG* message);
  virtual void ConnectionLost();
  SMI_CONNECTION* connection = nullptr;
};

struct SMI_ACCEPT_SINK {
  virtual int32_t AcceptConnection(SMI_TRANSPORT* transport);
  SMI_LISTENER* listener = nullptr;
};

// The first slots of every object a driver makes. GetErrorText writes the
// format text of a driver's own error code (160 bytes) and answers nonzero,
// or answers 0 when it has none.
struct SMI_DRIVER_OBJECT {
  virtual int32_t QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual int32_t GetErrorText(int32_t code, char* buffer, uint32_t size) = 0;
  virtual void DeletingDestructor(uint32_t flags) = 0;
};

// A caller's wait for a reply during which it reads the link itself: the
// frames it reads go to the link's receive sink as the link's reader would
// hand them, so the reply arrives without a hand-over between threads.
struct SMI_WAIT_READER {
  // Waits for at most ms (INFINITE: no limit) until a frame came in (read
  // and handed to the sink before the answer), another thread read one, or
  // Wake was called: WAIT_OBJECT_0; WAIT_TIMEOUT when the time passed;
  // WAIT_FAILED once nobody reads the link any more (the caller waits for
  // its reply as it would without reading).
  virtual DWORD WaitAndRead(DWORD ms) = 0;
  // WaitAndRead with no limit, for a wait that only the link can end: what
  // the waiter waits for comes through this link alone, and nothing but
  // the link's end wakes it. A waiter alone on the link then reads its next
  // message at once, the receive blocking until it comes, with no wait on
  // the socket before it; a reader that cannot waits as WaitAndRead does.
  virtual DWORD ReadNext() { return WaitAndRead(INFINITE); }
  // Ends the current or the next WaitAndRead; any thread.
  virtual void Wake() = 0;
  // Ends the wait; the object goes.
  virtual void Finish() = 0;
};

// The idle wait of an accepted link's session thread during which it reads
// the link itself: the next request reaches the sink on that thread, so it
// is served without a hand-over from the link's reader thread.
struct SMI_IDLE_READER {
  // Waits until the handle (the session's work event) is signalled, a
  // window message comes for the thread, or a frame came in (read and
  // handed to the sink before the answer): WAIT_OBJECT_0; WAIT_FAILED once
  // nobody reads the link any more (the thread waits as it would without).
  virtual DWORD WaitIdle(HANDLE work) = 0;
  // The object goes; any thread, not during a WaitIdle.
  virtual void Finish() = 0;
};

// One live link, as a driver gives it.
struct SMI_TRANSPORT : SMI_DRIVER_OBJECT {
  virtual int32_t Connect(const SMI_CONNECT_INFO* info) = 0;
  virtual int32_t SetConnection(SMI_CONNECTION* connection) = 0;
  virtual int32_t Send(SMIMSG* message) = 0;
  virtual int32_t SetReceiveSink(SMI_RECEIVE_SINK* sink) = 0;
  virtual int32_t Disconnect() = 0;
  virtual int32_t WaitForDisconnect() = 0;
  // A wait during which the calling thread reads the link, or null when
  // this link is read only by its own reader.
  virtual SMI_WAIT_READER* BeginWaitRead() { return nullptr; }
  // An accepted link's idle reader for its session thread, or null when
  // this link is read only by its own reader.
  virtual SMI_IDLE_READER* BeginIdleRead() { return nullptr; }
};

// One acceptor of incoming links.
struct SMI_TRANSPORT_LISTENER : SMI_DRIVER_OBJECT {
  virtual int32_t SetAcceptSink(SMI_ACCEPT_SINK* sink) = 0;
  virtual int32_t Listen(const SMI_CONNECT_INFO* info) = 0;
  virtual int32_t StopListening() = 0;
};

// The first slots of the layer's counted objects: QueryInterface, AddRef,
// Release and the deleting destructor (argument bit 0: free the memory).
struct SMI_COUNTED {
  virtual int32_t QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual void DeletingDestructor(uint32_t flags) = 0;
};

// One service's state on one connection: it handles the requests for its
// service id.
struct SMI_SERVICE_INSTANCE : SMI_COUNTED {
  virtual int32_t HandleRequest(SMIMSG* message) = 0;
  virtual void ConnectionLost(int32_t clientSide) = 0;
  virtual void ForceDisconnect(const char* requester) = 0;
  virtual int32_t MayTimeOut(int32_t timeoutMs) = 0;
  virtual void SetTrace(SMI_TRACE* trace) = 0;
};

// A service registered in the manager under a one-byte id (the session
// service is 0); it makes one instance for every new connection.
struct SMI_SERVICE : SMI_COUNTED {
  virtual int32_t CreateInstance(SMI_CONNECTION* connection, SMI_SERVICE_INSTANCE** out) = 0;
};

// The services connections and listeners share, slots 0 to 20.
struct SMI_OBJECT {
  virtual int32_t QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual void DeletingDestructor(uint32_t flags) = 0;
  virtual SMI_TRACE* GetTrace() = 0;
  virtual SMI_STATISTICS* GetStatistics() = 0;
  virtual const char* GetProperty(const char* name, const char* defaultValue) = 0;
  virtual int32_t GetLongProperty(const char* name, int32_t defaultValue) = 0;
  virtual void SetTransportError(int32_t kind, ...) = 0;
  virtual int32_t SetProperty(const char* name, const char* value) = 0;
  virtual int32_t SetCompoundProperty(const char* name, const char* value) = 0;
  virtual int32_t SetTraceOptions(const char* options) = 0;
  virtual const char* GetTraceOptions() = 0;
  virtual void SetError(int32_t code, ...) = 0;
  virtual void SetErrorV(int32_t code, va_list args) = 0;
  virtual const char* GetErrorText() = 0;
  virtual int32_t GetErrorCode() = 0;
  virtual int32_t GetErrorNumber() = 0;
  virtual uint32_t GetId() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Waiters for replies by sequence number; replaceable per connection.
struct SMI_REPLY_QUEUE : SMI_COUNTED {
  virtual void PushWait(uint32_t sequenceNumber) = 0;
  virtual int32_t PostReply(uint32_t sequenceNumber, int32_t more, SMIMSG* reply) = 0;
  virtual int32_t WaitReply(uint32_t sequenceNumber, SMIMSG** reply) = 0;
  virtual int32_t CancelAll() = 0;
  // WaitReply while the waiting thread reads the link through reader.
  virtual int32_t WaitReplyReading(uint32_t sequenceNumber, SMIMSG** reply, SMI_WAIT_READER*) {
    return WaitReply(sequenceNumber, reply);
  }
};

// One end of a message link: slots 21 to 42 the connection interface, 43
// to 49 what its sink, listener and idle monitor call.
struct SMI_CONNECTION : SMI_OBJECT {
  virtual SMIMSG* CreateMessage() = 0;
  virtual int32_t Send(SMIMSG* message, int32_t synchronous) = 0;
  virtual int32_t WaitForReply(uint32_t sequenceNumber, SMIMSG** reply) = 0;
  virtual int32_t SetReplyQueue(SMI_REPLY_QUEUE* queue) = 0;
  virtual int32_t GetReplyQueue(SMI_REPLY_QUEUE** out) = 0;
  virtual int32_t Disconnect() = 0;
  virtual int32_t WaitForDisconnect() = 0;
  virtual int32_t Close() = 0;
  virtual int32_t ForceDisconnect(const char* requester) = 0;
  virtual int32_t Connect() = 0;
  virtual int32_t SetService(uint8_t id, SMI_SERVICE_INSTANCE* instance) = 0;
  virtual int32_t GetService(uint8_t id, SMI_SERVICE_INSTANCE** out) = 0;
  virtual int32_t GetListener(SMI_LISTENER** out) = 0;
  virtual int32_t GetOwner(void** out) = 0;
  virtual void Init(void* owner, SMI_ERROR_INFO* error, SMI_PROPERTY_LIST* properties, SMI_TRACE* trace) = 0;
  virtual void SetTransport(SMI_TRANSPORT* transport) = 0;
  virtual void SetTrace(SMI_TRACE* trace) = 0;
  virtual void SetErrorRecord(const RT_ERROR_STRUCT* record) = 0;
  virtual void GetErrorRecord(RT_ERROR_STRUCT* record) = 0;
  virtual void AddObject(IUnknown* object) = 0;
  virtual void RemoveObject(IUnknown* object) = 0;
  virtual void ReleaseObjects() = 0;
  virtual int32_t AttachTransport(SMI_TRANSPORT* transport, SMI_LISTENER* listener) = 0;
  virtual void StopAccepting() = 0;
  virtual int32_t IsAccepting() = 0;
  virtual int32_t HandleIncoming(SMIMSG* message) = 0;
  virtual void ConnectionLost() = 0;
  virtual int32_t DeliverReply(SMIMSG* message, int32_t serviceFlag, int32_t more) = 0;
  virtual int32_t CheckIdle(int32_t timeoutMs, int32_t* remaining) = 0;
  // A wait during which the calling thread reads this connection's link
  // (SMI_TRANSPORT::BeginWaitRead), or null.
  virtual SMI_WAIT_READER* BeginWaitRead() { return nullptr; }
  // The session thread's idle reader of this connection's link
  // (SMI_TRANSPORT::BeginIdleRead), or null.
  virtual SMI_IDLE_READER* BeginIdleRead() { return nullptr; }
};

// Walks a listener's connections; adds no references.
struct SMI_CONNECTION_ENUM {
  virtual void DeletingDestructor(uint32_t flags) = 0;
  virtual SMI_CONNECTION* First() = 0;
  virtual SMI_CONNECTION* Next() = 0;
};

// The server end: accepts links through its driver's transport listener.
struct SMI_LISTENER : SMI_OBJECT {
  virtual SMI_CONNECTION_ENUM* EnumConnections() = 0;
  virtual int32_t FindConnection(uint32_t id, SMI_CONNECTION** out) = 0;
  virtual int32_t StartListening(int32_t idleTimeoutMs) = 0;
  virtual int32_t StopListening() = 0;
  virtual int32_t CloseAllConnections() = 0;
  virtual int32_t GetOwner(void** out) = 0;
  virtual void SetOwner(void* owner) = 0;
  virtual int32_t CreateSession(void** out) = 0;
  virtual int32_t AcceptConnection(SMI_TRANSPORT* transport) = 0;
  virtual int32_t RemoveConnection(SMI_CONNECTION* connection) = 0;
};

// A driver's entry points: each takes its owner and gives a new object
// holding one reference, or null.
typedef SMI_TRANSPORT* (*SMI_CONNECTION_ENTRY)(SMI_CONNECTION* owner);
typedef SMI_TRANSPORT_LISTENER* (*SMI_LISTENER_ENTRY)(SMI_LISTENER* owner);

struct SMI_SERVICE_MANAGER : SMI_COUNTED {
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual int32_t RegisterDriver(const char* name, SMI_CONNECTION_ENTRY connection, SMI_LISTENER_ENTRY listener) = 0;
  virtual int32_t RegisterDriverLibrary(const char* name, const char* libraryFile) = 0;
  virtual int32_t SetService(uint8_t id, SMI_SERVICE* service) = 0;
  virtual int32_t GetService(uint8_t id, SMI_SERVICE** out) = 0;
  virtual int32_t CreateLocalConnection(SMI_CONNECTION** out) = 0;
  virtual int32_t CreateLocalListener(SMI_LISTENER** out) = 0;
  virtual int32_t RemoveListener(SMI_LISTENER* listener) = 0;
  virtual uint32_t GetTime() = 0;
  virtual int32_t RemoveConnection(SMI_CONNECTION* connection) = 0;
  virtual int32_t CreateConnection(const char* driverName, SMI_CONNECTION* owner, SMI_TRANSPORT** out) = 0;
  virtual int32_t CreateListener(const char* driverName, SMI_LISTENER* owner, SMI_TRANSPORT_LISTENER** out) = 0;
};

extern "C" {
// The process's manager, made on the first call; not counted for the caller.
KVEXPORT int32_t KVAPI smi_get_service_manager(SMI_SERVICE_MANAGER** out);
}
// Takes the driver registered under the name out of the process's manager
// and closes its library: the manager is one for the process, so a test
// that registers a driver gives the name back with this. False when no
// driver has the name.
bool smi_forget_driver(const char* name);

// Where the layer takes its time from: the manager's GetTime (the time
// stamps of messages, idle times) and the idle monitor's timed wait on its
// event (WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when the time passed).
// Tests step both; null restores the system's tick count and wait.
struct SMI_TIME_SOURCE {
  uint32_t (*now)(void);
  uint32_t (*wait)(HANDLE event, uint32_t milliseconds);
};
void smi_set_time_source(const SMI_TIME_SOURCE* source);
uint32_t smi_now();
uint32_t smi_wait(HANDLE event, uint32_t milliseconds);

// A message: the serialization stream with the routing header in front of
// its body. The stream is the foundation's; the message holds one
// reference on it and forwards the stream slots to it.
struct SMIMSG final {
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  virtual void DeletingDestructor(uint32_t flags);
  virtual uint32_t GetSize();
  virtual DataIter* GetBlobIterator();
  virtual void SetSize(uint32_t n);
  virtual void Reset();
  virtual void DoingBlockWrite();
  virtual uint32_t IsDoingBlockWrite();
  virtual uint8_t* GetBlockPointer(uint32_t n);
  virtual int32_t Advance(uint32_t n);
  virtual DataIter* GetDataIterator();
  virtual uint32_t GetTextFlag();
  virtual int32_t Reserve(uint32_t n);
  virtual int32_t GetFlags(int32_t* reply, int32_t* serviceFlag, int32_t* more);
  virtual int32_t GetServiceId(uint8_t* id);
  virtual int32_t GetSequenceNumber(uint32_t* number);
  virtual int32_t GetTimeStamp(uint32_t* time);
  virtual int32_t GetBodyIterator(DataIter** out);
  virtual int32_t InitRequest(uint8_t serviceId, uint32_t sequenceNumber);
  virtual int32_t InitReply(uint8_t serviceId, int32_t serviceFlag, uint32_t sequenceNumber, int32_t more);

  // The stream the body is written to with the shmi_DataBlob_add* writers.
  DataBlob* Blob() { return blob; }
  // The message carries a secret (a logon's password): every buffer its
  // stream gives up, as it grows and when it is freed, is overwritten first.
  void MarkSecret() { shmi_DataBlob_MarkSecret(blob); }

  DataBlob* blob = nullptr;
  volatile long references = 0;
  uint16_t headerLength = 0;
  int32_t headerValid = 0;
  int32_t reply = 0;
  int32_t serviceFlag = 0;
  int32_t more = 0;
  uint8_t serviceId = 0;
  uint32_t sequenceNumber = 0;
  uint32_t timeStamp = 0;
  // Bytes a block write has placed: a received image shorter than the
  // header area has no header, whatever the stream's size says.
  uint32_t received = 0;

 private:
  int32_t EnsureHeader();
  int32_t ReadHeader();
  void WriteHeader(uint8_t id, int32_t isReply, int32_t flag, uint32_t number, int32_t moreFlag);
};

// A new message holding one reference, its stream reserved for the size
// and its write position after the header area; null without memory.
SMIMSG* smi_new_message(uint32_t initialSize);

#endif
