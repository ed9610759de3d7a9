/* Sessions as seen from other sessions and services: OB_SESSION, the common
 * interface of a session object; OB_LOCAL_SESSION, the session object of a
 * session of this process, with its exported instance handles, its links to
 * other sessions and the sessions linked to it; OB_SESSION_LINK, the
 * forwarding object through which one session holds another;
 * OB_INSTANCE_HANDLE, an exported instance found again by its number; and
 * OB_CALL_FACTORY, which makes the call data of calls into a session. */
#ifndef KV_OBLOCALSESSION_H
#define KV_OBLOCALSESSION_H

#include <stdint.h>

#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"
#include "synchapi.h"

/* Answers of the session objects. */
#ifndef OB_E_NOINTERFACE
#define OB_E_NOINTERFACE ((int32_t)0x80004002)
#endif
#define OB_E_NOHANDLE ((int32_t)0x80040C49) /* no instance handle of that number */

/* States of a local session. */
#define OB_LSESSION_OPEN 0u
#define OB_LSESSION_CLOSED 1u
#define OB_LSESSION_DETACHED 2u /* the runtime has ended, references are left */

/* Kinds of GetInstanceHandle: 0 a plain handle; 1 the handle class of the
 * application-server client (made by that client, not here). */
#define OB_HANDLE_KIND_PLAIN 0u
#define OB_HANDLE_KIND_APPSERVER 1u

#ifdef __cplusplus
extern "C" {
#endif
/* The three interface identifiers, compared byte for byte. */
extern const uint8_t OB_IID_SESSION[16];
extern const uint8_t OB_IID_CALL_FACTORY[16];
extern const uint8_t OB_IID_REMOTE_OBJECT[16];
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus

class OB_OBJECT;
class OB_REQUEST;
class OB_CALL_DATA;
struct OB_RUNTIME_CLASS;

/* A doubly linked list of uncounted items: nodes {next, previous, item}
 * from the general allocator, appended at the tail, searched from the
 * head. */
struct OB_SLIST_NODE {
  OB_SLIST_NODE* next;
  OB_SLIST_NODE* prev;
  void* item;
};
struct OB_SLIST {
  OB_SLIST_NODE* head;
  OB_SLIST_NODE* tail;
  uint32_t count;
};

/* The common interface of session objects, in slot order. */
class OB_SESSION {
 public:
  virtual int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) = 0;
  virtual uint32_t KVAPI AddRef() = 0;
  virtual uint32_t KVAPI Release() = 0;
  virtual ~OB_SESSION();
  virtual OB_SESSION* KVAPI Self() = 0;
  virtual int32_t KVAPI IsBusy() = 0;
  virtual int32_t KVAPI Close() = 0;
  virtual int32_t KVAPI CreateObject(const char* class_name, OB_OBJECT** out) = 0;
  virtual int32_t KVAPI AddRequest(OB_REQUEST* request) = 0;
  virtual int32_t KVAPI CompleteCall() = 0;
  virtual int32_t KVAPI RegisterObject(OB_OBJECT* object) = 0;
  virtual int32_t KVAPI UnregisterObject(OB_OBJECT* object) = 0;
  virtual int32_t KVAPI DestroyObjects();
};

class OB_LOCAL_SESSION;

/* An exported instance of a session, found again by its number. */
class OB_INSTANCE_HANDLE {
 public:
  virtual int32_t KVAPI QueryInterface(const uint8_t* iid, void** out);
  virtual uint32_t KVAPI AddRef();
  virtual uint32_t KVAPI Release();
  virtual uint32_t KVAPI GetNumber();
  virtual void KVAPI SetNumber(uint32_t number);
  virtual OB_OBJECT* KVAPI GetInstance();
  virtual int32_t KVAPI DestroyInstance();
  virtual ~OB_INSTANCE_HANDLE();

  OB_INSTANCE_HANDLE(OB_LOCAL_SESSION* owner, OB_OBJECT* instance);

  uint32_t refs;
  uint32_t number;
  OB_LOCAL_SESSION* owner; /* counted */
  uint32_t instance;       /* OB_OBJECT*, entered in its reference list */
};

/* Makes the call data of calls into its local session. */
class OB_CALL_FACTORY {
 public:
  virtual int32_t KVAPI QueryInterface(const uint8_t* iid, void** out);
  virtual uint32_t KVAPI AddRef();
  virtual uint32_t KVAPI Release();
  virtual ~OB_CALL_FACTORY();
  /* A new call data bound to the caller and to this factory's session,
   * handed out with one reference; 0. */
  virtual int32_t KVAPI Create(OB_SESSION* caller, OB_CALL_DATA** out);

  explicit OB_CALL_FACTORY(OB_LOCAL_SESSION* owner);

  uint32_t refs;
  OB_LOCAL_SESSION* owner; /* not counted */
};

class OB_SESSION_LINK;

/* The session object of a session of this process. */
class OB_LOCAL_SESSION : public OB_SESSION {
 public:
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  ~OB_LOCAL_SESSION() override;
  OB_SESSION* KVAPI Self() override;
  int32_t KVAPI IsBusy() override;
  int32_t KVAPI Close() override;
  int32_t KVAPI CreateObject(const char* class_name, OB_OBJECT** out) override;
  int32_t KVAPI AddRequest(OB_REQUEST* request) override;
  int32_t KVAPI CompleteCall() override;
  int32_t KVAPI RegisterObject(OB_OBJECT* object) override;
  int32_t KVAPI UnregisterObject(OB_OBJECT* object) override;
  int32_t KVAPI DestroyObjects() override;

  virtual obThis* KVAPI GetContext();
  virtual int32_t KVAPI Activate();
  virtual int32_t KVAPI Detach();
  virtual int32_t KVAPI FindInstanceHandle(uint32_t number, OB_INSTANCE_HANDLE** out);
  virtual int32_t KVAPI GetInstanceHandle(OB_OBJECT* instance, OB_INSTANCE_HANDLE** out, uint32_t kind);
  virtual int32_t KVAPI RemoveInstanceHandle(OB_INSTANCE_HANDLE* handle);
  virtual int32_t KVAPI ExpectReply(uint32_t sequence_number);
  virtual int32_t KVAPI WaitForReply(OB_REQUEST** out);
  virtual int32_t KVAPI AbortReplyWaits();
  virtual void KVAPI Lock();
  virtual void KVAPI Unlock();
  virtual int32_t KVAPI GetLink(OB_SESSION* target, OB_SESSION_LINK** out);
  virtual int32_t KVAPI RemoveLink(OB_SESSION_LINK* link);
  virtual int32_t KVAPI AddClient(OB_SESSION* client);
  virtual int32_t KVAPI RemoveClient(OB_SESSION* client);
  virtual uint32_t KVAPI GetState();
  virtual int32_t KVAPI GetRuntimeClass(const char* class_name, OB_RUNTIME_CLASS** out);

  OB_LOCAL_SESSION();

  uint32_t refs;
  obThis* session;
  uint32_t owns_runtime;
  uint32_t activated;
  uint32_t state;          /* OB_LSESSION_* */
  KVSTG_POOL* pool;        /* pool of an owned runtime */
  OB_SLIST handles;        /* OB_INSTANCE_HANDLE, not referenced */
  OB_SLIST links;          /* OB_SESSION_LINK, not referenced */
  OB_SLIST clients;        /* OB_SESSION of the sessions linked to this one */
  OB_CALL_FACTORY* factory; /* one reference */
  CRITICAL_SECTION lock;
};

/* The object through which one session holds another: passes requests on
 * to the target and remembers the remote objects made through it. */
class OB_SESSION_LINK : public OB_SESSION {
 public:
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  ~OB_SESSION_LINK() override;
  OB_SESSION* KVAPI Self() override;
  int32_t KVAPI IsBusy() override;
  int32_t KVAPI Close() override;
  int32_t KVAPI CreateObject(const char* class_name, OB_OBJECT** out) override;
  int32_t KVAPI AddRequest(OB_REQUEST* request) override;
  int32_t KVAPI CompleteCall() override;
  int32_t KVAPI RegisterObject(OB_OBJECT* object) override;
  int32_t KVAPI UnregisterObject(OB_OBJECT* object) override;
  int32_t KVAPI DestroyObjects() override;
  virtual void KVAPI Reserved();
  virtual OB_SESSION* KVAPI GetTarget();

  /* Takes a reference on owner and target; with connect set, tells the
   * target (on its own thread) that the owner now holds it. */
  OB_SESSION_LINK(OB_LOCAL_SESSION* owner, OB_SESSION* target, int connect);

  OB_LOCAL_SESSION* owner; /* counted */
  OB_SESSION* target;      /* counted */
  uint32_t refs;
  OB_SLIST objects;        /* remote objects made through the link */
  CRITICAL_SECTION lock;
};

extern "C" {
#endif /* __cplusplus */

/* Makes the handle of the application-server client's kind for the
 * instance (OB_HANDLE_KIND_APPSERVER), registered by that client (null:
 * none, and such handles are plain ones); answers the maker before. */
typedef OB_INSTANCE_HANDLE* (*OB_APPSERVER_HANDLE_MAKER)(OB_LOCAL_SESSION* session, OB_OBJECT* instance);
OBEXPORT OB_APPSERVER_HANDLE_MAKER OBAPI ob_set_appserver_handle_maker(OB_APPSERVER_HANDLE_MAKER maker);

/* The context's local session; a new one (not owning the runtime, open,
 * with its call factory) is made and registered when it has none. The
 * context holds one reference to it until ob_detach_local_session. */
OBEXPORT struct OB_LOCAL_SESSION* OBAPI ob_get_local_session(obThis* ctx);
/* Detach of the context's local session, if it has one: the context's
 * reference goes; the object manager's termination calls it as the
 * runtime ends. */
OBEXPORT void OBAPI ob_detach_local_session(obThis* ctx);

#ifdef __cplusplus
}
#endif

#endif
