// The session service as its own files see it: the service class, shared
// by the receiving thread's handlers (dkvsess_service.cpp) and the
// requests it posts to the session's thread (dkvsess_queue.cpp).
#ifndef KV_DOB_DKVSESS_SERVICE_LOCAL_H
#define KV_DOB_DKVSESS_SERVICE_LOCAL_H

#include <stdint.h>

#include "core/api/oblocalsession.h"
#include "dob/api/dkvsess.h"
#include "kvobinst.h"

class DKV_ConnectionBase;
class DKV_REMOTE_SERVER;

// Codes of the service's failures.
constexpr int32_t kDkvNoInterface = static_cast<int32_t>(0x80004002u);
constexpr int32_t kDkvShuttingDown = static_cast<int32_t>(0x80042006u);
constexpr int32_t kDkvRequestAborted = static_cast<int32_t>(0x80042008u);
constexpr int32_t kDkvNeedsAdministrator = static_cast<int32_t>(0x80042011u);
constexpr int32_t kDkvNoSuchConnection = static_cast<int32_t>(0x80042014u);
constexpr int32_t kDkvSessionFailed = static_cast<int32_t>(0x80042016u);
constexpr int32_t kDkvClassNotFound = static_cast<int32_t>(0x80042064u);
constexpr int32_t kDkvNoSession = static_cast<int32_t>(0x80042069u);
constexpr int32_t kDkvSessionAttached = static_cast<int32_t>(0x8004206Au);
constexpr int32_t kDkvNoInstance = static_cast<int32_t>(0x8004206Bu);
constexpr int32_t kDkvForced = static_cast<int32_t>(0x8004206Cu);
constexpr int32_t kDkvLinkLost = static_cast<int32_t>(0x8004206Eu);

// The application's events of a logon and a logoff.
constexpr uint16_t kDkvConnectionBegin = 23;
constexpr uint16_t kDkvConnectionEnd = 24;

// Trace levels of the service's lines.
constexpr uint32_t kDkvTraceMemory = 0x2, kDkvTraceConnection = 0x4, kDkvTraceObjectLife = 0x8,
                   kDkvTraceObjectCalls = 0x10, kDkvTraceRefCount = 0x20, kDkvTraceSmiCalls = 0x40;

class DKV_SESSION_SERVICE final : public SMI_SERVICE_INSTANCE {
 public:
  explicit DKV_SESSION_SERVICE(SMI_CONNECTION* connection);

  int32_t QueryInterface(const void*, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  void DeletingDestructor(uint32_t flags) override;
  int32_t HandleRequest(SMIMSG* message) override;
  void ConnectionLost(int32_t clientSide) override;
  void ForceDisconnect(const char* requester) override;
  int32_t MayTimeOut(int32_t) override;
  void SetTrace(SMI_TRACE* trace) override;

  int32_t UseSession(OB_LOCAL_SESSION* session);
  void UseRemoteServer(DKV_REMOTE_SERVER* server);
  // The service of a connection this side logged on with: its peer (the
  // server) only calls the objects this side passed it.
  bool ClientSide() const { return clientSide_; }
  DKV_CONNECTION_INFO* MakeInfo();
  uint32_t CallCount();
  // Read as one word: the receiving thread gates on it while the session
  // thread's logon sets it.
  uint8_t Privilege() const { return __atomic_load_n(&privilege_, __ATOMIC_ACQUIRE); }
  void SetPrivilege(uint8_t privilege) { __atomic_store_n(&privilege_, privilege, __ATOMIC_RELEASE); }

  // --- the session thread's work (dkvsess_queue.cpp) ---
  SMI_CONNECTION* Connection() const { return connection_; }
  // The attached session with a reference, or null.
  OB_LOCAL_SESSION* HeldSession();
  // The session id the trace lines and replies show: the session object's
  // word, 0 without session.
  uint32_t SessionId();
  // The client disconnection, with the peer's DISCONNECT request or none
  // (a lost link, a forced end); ends in the teardown.
  void ClientDisconnection(SMIMSG* message);
  // Ends the connection and lets go of the session; with drain set the
  // session's queue is served once more first.
  void Teardown(int drain);
  void CreateInstance(SMIMSG* message, DataIter* reader);
  void ObjectCall(uint8_t code, uint8_t version, SMIMSG* message, DataIter* reader, OB_INSTANCE_HANDLE* handle);
  // Runs connectionbegin with the logon's texts (the request's own
  // copies), answers REPLY_SESSION with the privilege it returns and ends
  // a refused or failed logon.
  void ConnectEvent(SMIMSG* message, OB_OBJECT* application, uint32_t sessionId, const char* userId,
                    const char* password, const char* connectString);
  void MemoryTrace();
  SMI_TRACE* Trace() const { return trace_; }

 private:
  ~DKV_SESSION_SERVICE() = default;

  void FreeTexts();
  void ReadFailed(int32_t readerCode);
  bool Allowed(uint8_t code);
  void CreateSession(SMIMSG* message, DataIter* reader);
  void ConnectStep(SMIMSG* message, const char* clientSession);
  void QueuePath(uint8_t code, uint8_t version, SMIMSG* message, DataIter* reader);
  void GetConnectionInfo(SMIMSG* message, DataIter* reader);
  void GetSessionInfo(DataIter* reader);
  void StopConnect(SMIMSG* message, DataIter* reader);
  void StopServer(SMIMSG* message, DataIter* reader);
  void WasForcedDisconnect();
  // Gives back the service's reference to its connection (once).
  void LetConnectionGo();
  // Posts the disconnection of a lost or ended link to the session thread.
  int32_t PostDisconnection(const char* requester);
  // Runs an application event of the session (23 connectionbegin, 24
  // connectionend) with the logon's three texts; 1 when it ran.
  int RunLogonEvent(OB_OBJECT* application, uint16_t slot, const char* userId, const char* password,
                    const char* connectString);
  void ReleaseServerConnection();

  volatile long references_ = 0;
  SMI_CONNECTION* connection_;
  SMI_TRACE* trace_ = nullptr;
  OB_LOCAL_SESSION* session_ = nullptr;
  DKV_ConnectionBase* server_ = nullptr;
  DKV_REMOTE_SERVER* remote_ = nullptr;
  char* location_ = nullptr;
  char* loginUser_ = nullptr;
  char* userId_ = nullptr;
  char* password_ = nullptr;
  char* connectString_ = nullptr;
  uint8_t privilege_ = 0;
  bool clientSide_ = false;
  volatile uint32_t accepting_ = 1;
  volatile uint32_t forced_ = 0;
  // The service holds its connection until the teardown.
  volatile long held_ = 1;
  // Set by the first client disconnection: the peer's DISCONNECT and the
  // end of its link may both be posted, and the second finds it done.
  volatile long disconnected_ = 0;
  uint32_t callCount_ = 0;
  SH_TIME connectTime_{};
  SH_TIME lastCallTime_{};
};

// The requests of the session thread (dkvsess_queue.cpp). Each posts its
// request to the session and answers the post's result.
int32_t dkvsess_post_session_request(DKV_SESSION_SERVICE* service, OB_LOCAL_SESSION* session, uint8_t code,
                                     uint8_t version, SMIMSG* message, DataIter* reader,
                                     OB_INSTANCE_HANDLE* handle, const char* requester);
// The connect event takes copies of the three texts.
int32_t dkvsess_post_connect_event(DKV_SESSION_SERVICE* service, OB_LOCAL_SESSION* session, SMIMSG* message,
                                   OB_OBJECT* application, uint32_t sessionId, const char* clientSession,
                                   const char* userId, const char* password, const char* connectString);

// The abort of a session whose link ended on the client side: the
// connection's owner disconnects without a request, and the session's
// thread hands the code to the owner's error handling.
void dkvsess_abort(DKV_SESSION_SERVICE* service, int32_t code);

// The server side of one client's session (dkvserver_connection.cpp):
// null when it cannot be made.
DKV_ConnectionBase* dkvsess_new_server_connection(OB_LOCAL_SESSION* session, SMI_CONNECTION* connection,
                                                  uint32_t clientSessionId);

#endif
