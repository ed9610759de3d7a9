// The connection objects of the distributed objects and what their proxies
// reach them through. DKV_ConnectionBase is the common part of the client's
// connection (DKV_Connection) and the server's side of one client's session
// (DKV_ServerConnection): the SMI connection, the remote server, the calls
// in progress and the disconnect and release deferred to the last of them.
// DKV_REMOTE_SERVER is the session object of the other side, as the object
// manager's proxies see it: they register with it and hand it their calls,
// which travel as session-protocol messages over the connection.
#ifndef KV_DOB_DKVCONN_H
#define KV_DOB_DKVCONN_H

#include <stdint.h>

#include "core/api/obcall.h"
#include "core/api/oblocalsession.h"
#include "dob/api/dkvconnect.h"
#include "dob/api/dkvmsg.h"
#include "dob/api/dkvsess.h"
#include "dob/api/smi.h"

// Result codes of the connection objects.
#define DKV_E_ALREADY_CONNECTED ((int32_t)0x8004200A)
#define DKV_E_NEEDS_ADMINISTRATOR ((int32_t)0x80042011)
#define DKV_E_LOCAL_DRIVER ((int32_t)0x80042012)
#define DKV_E_LOGON_REFUSED ((int32_t)0x80042013) /* argument: the user id */
#define DKV_E_CLASS_NOT_FOUND ((int32_t)0x80042064) /* arguments: class name, place */
// A success: the script's error event chose to ignore the failure.
#define DKV_S_IGNORED ((int32_t)0x00042134)

// The identifier DKV_Connection answers with itself (no reference taken).
extern "C" const uint8_t DKV_IID_CONNECTION[16];

class DKV_ConnectionBase;

// The session list of GET_SESSION_INFO: one owned text per record. The
// server never sends one, so a list stays empty.
struct DKV_SESSION_INFO {
  char* text;
};
struct DKV_SESSION_INFO_LIST {
  DKV_SESSION_INFO* records = nullptr;
  uint32_t count = 0;
};

// The other side of a connection as a session of the object manager. One
// per connection object; its owner is that object (not counted).
class DKV_REMOTE_SERVER final : public OB_SESSION {
 public:
  // OB_IID_CALL_FACTORY, while the proxies are not being disconnected:
  // the factory of the proxies' calls (counted), whose call data marshal
  // over the owner's connection. Anything else: none.
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  ~DKV_REMOTE_SERVER() override;
  OB_SESSION* KVAPI Self() override;
  int32_t KVAPI IsBusy() override;                                           // 0
  int32_t KVAPI Close() override;                                            // E_FAIL
  int32_t KVAPI CreateObject(const char* class_name, OB_OBJECT** out) override;  // owner's CreateInstance
  int32_t KVAPI AddRequest(OB_REQUEST* request) override;                    // owner's PostMessage
  int32_t KVAPI CompleteCall() override;                                     // owner's EndCall
  int32_t KVAPI RegisterObject(OB_OBJECT* proxy) override;
  int32_t KVAPI UnregisterObject(OB_OBJECT* proxy) override;
  int32_t KVAPI DestroyObjects() override;  // 0
  // Takes every proxy off the list in order and tells it to disconnect;
  // no call factory is handed out meanwhile. 0.
  virtual int32_t KVAPI DisconnectAll();
  virtual DKV_REMOTE_SERVER* KVAPI GetRemoteServer();

  // With one reference for the caller; null without memory.
  static DKV_REMOTE_SERVER* Create(DKV_ConnectionBase* owner, uint32_t peerSessionId);

  uint32_t PeerSessionId() const { return peerSessionId_; }
  DKV_ConnectionBase* Owner() const { return owner_; }
  uint32_t ProxyCount() const { return proxies_.count; }
  int32_t IsClosing() const { return closing_; }
  // The marshaller factory over the owner's local session and connection
  // (not counted for the caller).
  DKV_MARSHALING_FACTORY* MarshalingFactory() const { return factory_; }
  // The registered proxy whose object word is the instance id, or null.
  OB_OBJECT* FindProxy(uint32_t instanceId) const;
  // The owner ends before this object: every later call fails.
  void Detach();

 private:
  DKV_REMOTE_SERVER(DKV_ConnectionBase* owner, uint32_t peerSessionId);
  volatile long references_ = 0;
  DKV_ConnectionBase* owner_;
  uint32_t peerSessionId_;
  DKV_MARSHALING_FACTORY* factory_ = nullptr;  // counted
  OB_CALL_FACTORY* calls_ = nullptr;           // counted
  OB_SLIST proxies_{nullptr, nullptr, 0};
  int32_t closing_ = 0;
  // The synchronous calls now waiting, the innermost first: each reads the
  // connection while it waits (dkvsess_begin_reading_wait) until its
  // CompleteCall.
  struct WaitingCall {
    OB_REQUEST* request;  // not counted: only compared
    DWORD thread;
    DKV_READING_WAIT* reading;
    WaitingCall* next;
  };
  WaitingCall* waiting_ = nullptr;
};

// The common part of both connection classes. After the twenty-three
// operations of DKV_IConnect come these, in this order.
class DKV_ConnectionBase : public CONNECT_OBJECT {
 public:
  // Counted with the trace lines 25300 and 25301 under RefCount, tagged
  // with TraceTag(); the last Release destroys.
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;

  virtual ~DKV_ConnectionBase();
  // Offers a failure to the script (client) or raises it (server); retry
  // := whether to send the request again; value, when given, takes an
  // ignored (null) or substituted value. The code to go on with.
  virtual int32_t KVAPI HandleError(int32_t code, int32_t* retry, OT_DATA_NODE* value, int32_t raise) = 0;
  virtual int32_t KVAPI RequestDisconnect();
  virtual int32_t KVAPI RequestDisconnectAndRelease();
  // One more call in progress; the message goes out (waited for or not);
  // without wait the call ends at once.
  virtual int32_t KVAPI SendRequest(SMIMSG* message, int32_t wait);
  // The reply to the request numbered so, with a reference; the call ends.
  virtual int32_t KVAPI ReceiveReply(uint32_t sequenceNumber, SMIMSG** reply);
  // One call fewer; at zero the deferred disconnect, then the deferred
  // release.
  virtual int32_t KVAPI EndCall();
  // A proxy's call request: its marshalled message goes out without
  // waiting; one more call in progress when a reply is expected.
  virtual int32_t KVAPI PostMessage(OB_REQUEST* request);
  // The client's operations; the server side answers E_FAIL.
  virtual int32_t KVAPI DisconnectSession(int32_t sendRequest);
  virtual int32_t KVAPI RemoteStopConnection(const char* clientId);
  virtual int32_t KVAPI RemoteStopListening();
  virtual int32_t KVAPI GetConnectionInfo(DKV_CONNECTION_INFO_LIST* out);
  virtual int32_t KVAPI GetSessionInfo(DKV_SESSION_INFO_LIST* out);

  // Unconnected: no SMI connection, no remote server yet.
  explicit DKV_ConnectionBase(OB_LOCAL_SESSION* session);
  // Over the connection (counted), with the remote server of the peer's
  // session made at once.
  DKV_ConnectionBase(OB_LOCAL_SESSION* session, uint32_t peerSessionId, SMI_CONNECTION* connection);

  // The tag of the reference-count trace lines.
  virtual const char* TraceTag() const { return "DKV_Connection"; }

  OB_LOCAL_SESSION* LocalSession() const { return localSession; }
  SMI_CONNECTION* Connection() const { return connection; }
  DKV_REMOTE_SERVER* RemoteServer() const { return remoteServer; }
  uint32_t CallsInProgress() const { return callsInProgress; }

 protected:
  // Replaces the remote server (counted; null releases it).
  void SetRemoteServer(DKV_REMOTE_SERVER* server);
  SMI_TRACE* Trace() const { return connection ? connection->GetTrace() : nullptr; }

  volatile long references = 0;
  int32_t deferredDisconnect = 0;
  int32_t deferredRelease = 0;
  volatile long callsInProgress = 0;
  DKV_REMOTE_SERVER* remoteServer = nullptr;  // counted; null: not connected
  SMI_CONNECTION* connection = nullptr;       // counted
  OB_LOCAL_SESSION* localSession = nullptr;   // counted
};

// A call between sessions over a marshaller: the object manager's call
// data that hands the marshaller what the call describes and reads its
// reply (client side: serving is the remote server, calling the local
// session of ctx), or that gives the object manager the request the
// marshaller read and sends its reply (server side: serving is the local
// session of ctx, calling the remote server). A failed reply on the client
// side is offered to the remote server's owner (HandleError, raising);
// its retry sends the call again. Holds the marshaller (a reference of its
// own); one reference for the caller, null without memory.
OB_CALL_DATA* dkv_new_call(DKV_MARSHALING* marshaller, DKV_REMOTE_SERVER* remote, int32_t serverSide,
                           struct obThis* ctx);

#endif
