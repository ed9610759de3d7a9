// The named-pipe transport: the 24-byte message header, the connection
// shared by both ends, the client, the server instances and their listener.
#ifndef KV_DOB_TRANSPORTS_NP_LOCAL_H
#define KV_DOB_TRANSPORTS_NP_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include <windows.h>

#include "dob/api/smi.h"
#include "kvplat_pipes.h"
#include "turn_reader.h"

namespace np {

// Error ids; the text of id n is string resource n + 20000.
enum : uint32_t {
  kServerCreate = 1001,
  kReadFailed = 1002,
  kWriteFailed = 1003,
  kDeviceError = 1004,
  kConnectFailed = 1005,
  kNotFound = 1006,
  kAllBusy = 1007,
  kNoBuffer = 1008,
  kNoParameters = 1009,
  kNoListening = 1010,
};
constexpr UINT kTextBase = 20000;
constexpr UINT kCaption = 21999;

// States of a pipe connection.
enum State : long { kNew = 0, kWaiting = 1, kDisconnecting = 2, kClosed = 3, kBroken = 4, kConnected = 5 };

struct Header {
  uint32_t length;
  uint32_t kind;
  uint32_t control;
  uint32_t cookie;
  uint32_t reserved1;
  uint32_t reserved2;
};
static_assert(sizeof(Header) == 24 && offsetof(Header, cookie) == 12, "pipe message header");

enum : uint32_t { kKindData = 1, kControlDisconnect = 1, kControlAcknowledge = 2 };

// What the reader does with a received header.
enum class HeaderAction {
  kBody,             // read `length` body bytes
  kPeerDisconnects,  // answer with an acknowledgement and stop
  kAcknowledged,     // this side's request is answered
  kIgnore,           // a control header of another kind
  kStop,             // data of another kind: stop reading this connection
  kTooLarge,         // more than the largest message: refused before any buffer
};
// Headers arrive in the machine's own (little-endian) byte order.
Header header_from_bytes(const uint8_t bytes[24]);
HeaderAction classify(const Header& h, uint32_t maxMessage);

// The option texts as the transport takes them: "BufSize" below 64 is 512
// (null: 512); "TimeOut" as given (null: 1000). "MaxMessageSize" is the
// network transports' own (transport_options.h).
int32_t buffer_size(const char* option);
int32_t time_out(const char* option);

// The time a begun message has to arrive whole: the rest of a header and
// its body.
constexpr uint32_t kMessageTimeoutMs = 20000;

// The text of an error id with "%i" filled with the system error (1002,
// 1003, 1005); false when the transport has none.
bool error_text(int32_t id, uint32_t systemError, char* buffer, uint32_t size);

class Listener;

// Both ends of a pipe: reading and writing, message headers and bodies,
// the disconnect handshake and its wait.
class Connection : public SMI_TRANSPORT, protected TurnReader {
 public:
  int32_t QueryInterface(const void* iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t GetErrorText(int32_t code, char* buffer, uint32_t size) override;
  void DeletingDestructor(uint32_t flags) override;
  int32_t SetConnection(SMI_CONNECTION* connection) override;
  int32_t Send(SMIMSG* message) override;
  int32_t SetReceiveSink(SMI_RECEIVE_SINK* sink) override;
  int32_t Disconnect() override;
  int32_t WaitForDisconnect() override;

  long State() const { return state_; }
  uint32_t LastErrorId() const { return lastErrorId_; }
  uint32_t LastSystemError() const { return lastSystemError_; }
  const std::string& PipeName() const { return pipeName_; }
  int32_t BufferSize() const { return bufferSize_; }

 protected:
  Connection(SMI_OBJECT* context, int32_t server);
  virtual ~Connection();

  // The failure of a step: the system error and id kept, id reported
  // through the context with the arguments of its text.
  void Fail(uint32_t id, uint32_t systemError, bool report);
  // Reports an id through the context with two numbers for its text.
  void Report(int32_t kind, uint32_t first, uint32_t second);
  bool PipeOpen() const { return pipe_ != INVALID_HANDLE_VALUE && pipe_ != nullptr; }
  bool InService() const { return state_ == kConnected || state_ == kDisconnecting; }
  // The overlapped read record and its event, made once.
  void PrepareOverlapped();
  // Closes the pipe: state 3, closed set, a disconnect waiter woken.
  void ClosePipe();
  // The peer is gone without the handshake: the owner is told, once.
  void Lost();
  // The owner and its handler, null once Disconnect has ended.
  SMI_OBJECT* Context();
  SMI_RECEIVE_SINK* Sink();
  // Lets a counted owner go.
  void DropContext();

  // Messages of the pipe written together, or one read; the count, or -1
  // on failure. `bounded` reads wait at most the message time-out.
  int32_t WriteRecords(const KVPLAT_PIPE_RECORD* records, uint32_t count);
  int32_t ReadOnce(void* data, uint32_t n, bool bounded);
  // Cuts n bytes into "BufSize" pieces, one record each, into at most room
  // records; the count made.
  uint32_t AddPieces(const void* data, uint32_t n, KVPLAT_PIPE_RECORD* records, uint32_t room) const;
  bool WriteHeader(const Header& h);
  bool ReadHeader(Header* h);
  // One reading step: 1 to go on, 0 to stop. ReadStep leaves a message
  // read whole in *out for the sink (counted; null when none); ReadMessage
  // hands it to the sink at once.
  int32_t ReadStep(SMIMSG** out);
  int32_t ReadMessage();
  int32_t ReadBody(uint32_t length, SMIMSG** out);
  // Hands a message read whole to the sink and lets it go: 0 when the sink
  // stops the reading.
  int32_t Deliver(SMIMSG* message);
  // Whether the thread reads this connection now: its reader, or a caller
  // that holds the read turn.
  bool OnReader() const;
  // Whether the pipe is read on: open, in service, not ended by either side.
  bool Readable() const { return running_ && PipeOpen() && !peerDisconnect_ && !broken_; }
  // The read turn's road (TurnReader; a client's): the pipe's socket held
  // for a wait; one message read and handed to the sink.
  SOCKET EnterTurnWatch() override;
  void LeaveTurnWatch() override;
  bool TurnReadable() override { return Readable(); }
  bool TurnAhead() override;
  bool TurnReadOne() override;

  int32_t server_;
  SECURITY_ATTRIBUTES security_;
  volatile long state_ = kNew;
  volatile long running_ = 0;
  volatile long broken_ = 1;
  volatile long reading_ = 0;
  volatile long peerDisconnect_ = 0;
  volatile long references_ = 0;
  uint32_t lastSystemError_ = 0;
  uint32_t lastErrorId_ = 0;
  int32_t timeOut_ = 1000;
  SMI_OBJECT* context_;
  SMI_TRACE* trace_ = nullptr;
  SMI_RECEIVE_SINK* sink_ = nullptr;
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  HANDLE connectEvent_ = nullptr;
  HANDLE readEvent_ = nullptr;
  std::string pipeName_;
  int32_t bufferSize_ = 512;
  uint32_t maxMessage_ = 16u << 20;
  OVERLAPPED connectRecord_{};
  OVERLAPPED readRecord_{};
  OVERLAPPED* readRecordPtr_ = nullptr;
  volatile long closed_ = 0;
  HANDLE disconnectWait_ = nullptr;
  // The event of this side's disconnect request, while it waits.
  HANDLE cookieEvent_ = nullptr;
  CRITICAL_SECTION lock_;
  // One message (header and body) or acknowledgement at a time.
  CRITICAL_SECTION sendLock_;
  volatile DWORD readerThread_ = (DWORD)-1;
  // The socket a client's pipe reads from, for waiting on it with a wake
  // socket (a descriptor of the connection's own); the waits on it now, and
  // sockets of earlier pipes closed once nobody waits on them.
  SOCKET readSocket_ = INVALID_SOCKET;
  int watching_ = 0;
  std::vector<SOCKET> retired_;
  // Under no lock: the pipe's socket taken for waits, the one before let go.
  void SetReadSocket(SOCKET s);
  volatile long everConnected_ = 0;
  volatile long lost_ = 0;
  // The context holds a reference of this connection's (server instances).
  bool contextCounted_ = false;
};

// The client end: Connect opens the pipe on the caller's thread and starts
// the client thread, which reads and opens the pipe again when it breaks.
class Client final : public Connection {
 public:
  explicit Client(SMI_CONNECTION* context);
  int32_t Connect(const SMI_CONNECT_INFO* info) override;
  SMI_WAIT_READER* BeginWaitRead() override;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  void Open(int attempts);
};

// One server instance of a listener: waits for a client on its own thread
// and serves it.
class Instance final : public Connection {
 public:
  explicit Instance(Listener* listener);
  int32_t Connect(const SMI_CONNECT_INFO*) override { return 0; }

  // With the listener's lock.
  Instance* next_ = nullptr;
  Instance* previous_ = nullptr;
  volatile long listening_ = 1;
  void StopWaiting(bool last);

 private:
  ~Instance() override;
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  void CreatePipe();
  bool WaitForClient();
  void Unlink();
  Listener* listener_;

 public:
  // Set under the listener's chain lock when the server thread has taken the
  // instance out of the chain for good: nobody links it again after that.
  bool unlinked_ = false;
};

class Listener final : public SMI_TRANSPORT_LISTENER {
 public:
  explicit Listener(SMI_LISTENER* context);
  int32_t QueryInterface(const void* iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t GetErrorText(int32_t code, char* buffer, uint32_t size) override;
  void DeletingDestructor(uint32_t flags) override;
  int32_t SetAcceptSink(SMI_ACCEPT_SINK* sink) override;
  int32_t Listen(const SMI_CONNECT_INFO* info) override;
  int32_t StopListening() override;

  SMI_LISTENER* context_;
  SMI_TRACE* trace_ = nullptr;
  SMI_ACCEPT_SINK* sink_ = nullptr;
  Instance* first_ = nullptr;
  volatile long references_ = 0;
  uint16_t paramsSize_ = 0;
  std::string computer_;
  std::string service_;
  uint32_t lastSystemError_ = 0;
  uint32_t lastErrorId_ = 0;
  int32_t bufferSize_ = 512;
  uint32_t maxMessage_ = 16u << 20;
  CRITICAL_SECTION chainLock_;

 private:
  ~Listener();
};

// Sets a counted link: the new target gains a reference, the old one loses one.
void link(Instance** slot, Instance* target);

}  // namespace np

#endif
