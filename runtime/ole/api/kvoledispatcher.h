/* The automation client object behind every oleobject instance: it holds
 * the connected server object's IUnknown and IDispatch (counted
 * references) and lives in the calling thread's OLE pool. The instance's
 * field KV_SYSFIELD_OMOBJECT___DISPATCHER holds it as an objhandle (flags
 * 0x0D00). */
#ifndef KV_KVOLEDISPATCHER_H
#define KV_KVOLEDISPATCHER_H

#include <stdint.h>

#include <oleauto.h>

#include "kvapi.h"
#include "kvroi.h"
#include "kvobinst.h"
#include "kvstg.h"

struct obThis;
struct KVOLECONTROL;
struct KVROIAPPLICATION;

KV_BEGIN_C

enum KVOLE_DISPATCHER_STATE {
  KVOLE_DISPATCHER_NEW = 0,
  KVOLE_DISPATCHER_DISCONNECTED = 1,
  KVOLE_DISPATCHER_READY = 2,
  KVOLE_DISPATCHER_DESTROYING = 3
};

#define KVOLE_NO_ROUTINE 65535u

typedef struct KvOleDispatcher {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  int32_t refs;
  struct KVOLECONTROL* owner; /* the OLE control whose object property this is, or null */
  struct obThis* session;
  OB_OBJECT* object;          /* the script object, null through the C interface */
  uint32_t externalexception_id;
  uint32_t error_id;
  int32_t state;              /* KVOLE_DISPATCHER_STATE */
  IUnknown* unknown;
  IDispatch* dispatch;
  uint32_t lcid;
  struct KVOLE_NAME* names;    /* DISPIDs looked up, per kind of access */
  struct KVOLE_HANDED* handed; /* raw pointers handed out and not yet taken back */
  struct KvOleDispatcher* bound_next; /* next client bound to the same control */
} KvOleDispatcher;

/* A new client object in the thread's OLE pool for the session and script
 * object (either may be null): 0 with *out, -4004 without the thread's OLE
 * state, -6096 when no memory is left. */
int32_t KvOleCreateDispatcher(struct obThis* session, OB_OBJECT* object, KvOleDispatcher** out);
/* Takes one reference; at none the object disconnects and is freed. */
void KvOleDispatcher_Release(KvOleDispatcher* dispatcher);
/* Connects the interface (a reference of its own, the live-object count
 * raised); a previous one is released first. 0, or -6111 (disconnected)
 * when it does not answer IUnknown. */
int32_t KvOleDispatcher_AttachDispatch(KvOleDispatcher* dispatcher, IDispatch* dispatch);
/* Releases the server object (the live-object count lowered when it held
 * an IDispatch); 0. */
int32_t KvOleDispatcher_Disconnect(KvOleDispatcher* dispatcher);
/* The server object's IUnknown handed out with a reference of its own (0,
 * or -6195 when there is none), and taken back: only a pointer this object
 * handed out and still owes is released (0; 0 for null; -1 for any other
 * value). The list is freed with the object. */
int32_t KvOleDispatcher_GetNativePointer(KvOleDispatcher* dispatcher, IUnknown** out);
int32_t KvOleDispatcher_ReleaseNativePointer(KvOleDispatcher* dispatcher, IUnknown* pointer);
void KVOLE_FreeHanded(KvOleDispatcher* dispatcher);
/* Notes one more handing out of a pointer (the caller took its reference)
 * so that ReleaseNativePointer takes it back: 0, -6195 without memory. */
int32_t KvOleDispatcher_NoteHanded(KvOleDispatcher* dispatcher, IUnknown* pointer);

/* 1 when the client object holds a server object, connecting it first
 * through its owning control's object when it does not; else 0. */
int32_t KvOleDispatcher_CheckConnection(KvOleDispatcher* dispatcher);
/* The owning control connects its object's IDispatch to the client again:
 * 1 when it is connected afterwards. */
int32_t KvOleDispatcher_Reconnect(KvOleDispatcher* dispatcher);
/* A client of an object read or returned through the given one takes over
 * its owning control (nothing without one); the control lets its bound
 * clients go when it ends, a client leaves the list when it is freed. */
void KvOleDispatcher_TakeOverBinding(KvOleDispatcher* dispatcher, const KvOleDispatcher* from);
void KvOleDispatcher_UnbindAll(struct KVOLECONTROL* control);

/* The OLE state's end: every client object of the thread still alive is
 * disconnected and freed, whoever holds it; an instance that still names one
 * finds none afterwards. */
void KvOleDispatcher_EndAll(struct KVROIAPPLICATION* app);
/* The client object in an instance's field 1 while it is alive, or null. */
KvOleDispatcher* KVOLE_ObInstDispatcher(struct obThis* rt, OB_OBJECT* inst);
/* Destroys the instance a method of the OLE object ran on, with its client
 * object, when nothing references it any more (an object an expression
 * gave, such as a property read's result). */
void KvOleReleaseTempTarget(struct obThis* rt, OB_OBJECT* inst);

KV_END_C

#ifdef __cplusplus
/* An instance watched while a handler may run the session's scripts on it
 * (its events): an uncounted entry in the instance's reference list, whose
 * word the instance's end clears, so that the handler learns that a script
 * destroyed the instance meanwhile and touches it no more. While watched,
 * the instance counts as referenced: it is not collected under the handler. */
class KvOleInstanceWatch {
 public:
  explicit KvOleInstanceWatch(OB_OBJECT* inst);
  ~KvOleInstanceWatch() { End(); }
  KvOleInstanceWatch(const KvOleInstanceWatch&) = delete;
  KvOleInstanceWatch& operator=(const KvOleInstanceWatch&) = delete;
  /* Whether the watched instance was destroyed meanwhile. */
  bool Gone() const { return watched_ && word_ == 0; }
  /* Ends the watch: the instance, or null when it was destroyed meanwhile
   * (or there was none). */
  OB_OBJECT* End();

 private:
  OB_OBJECT* inst_;
  uint32_t word_;
  bool watched_;
};

/* The control an owned client's failures and exceptions go to, watched
 * while the scripts of its events run: it has ended when a script closed its
 * window (the control's end lets its clients go) or destroyed its script
 * object meanwhile. A client without a control has none to end. */
class KvOleOwnerWatch {
 public:
  explicit KvOleOwnerWatch(const KvOleDispatcher* client);
  KvOleOwnerWatch(const KvOleOwnerWatch&) = delete;
  KvOleOwnerWatch& operator=(const KvOleOwnerWatch&) = delete;
  /* Whether the control the client had at the watch's start has ended. */
  bool Ended() const;

 private:
  const KvOleDispatcher* client_;
  const struct KVOLECONTROL* owner_;  // compared, not read, once the client let go of it
  bool scripted_;                     // the control had a script object
};

/* The instance of the running method, watched while the handler runs and
 * released as a temporary target when the handler is done with it (after
 * its answer is set and its client object used), unless a script of its
 * events destroyed it meanwhile. */
struct KvOleTempTarget {
  struct obThis* rt;
  OB_OBJECT* inst;
  KvOleInstanceWatch watch;
  KvOleTempTarget(struct obThis* session, OB_OBJECT* target) : rt(session), inst(target), watch(target) {}
  ~KvOleTempTarget() {
    if (OB_OBJECT* alive = watch.End()) KvOleReleaseTempTarget(rt, alive);
  }
  /* Whether a script destroyed the instance while the handler ran. */
  bool Gone() const { return watch.Gone(); }
  KvOleTempTarget(const KvOleTempTarget&) = delete;
  KvOleTempTarget& operator=(const KvOleTempTarget&) = delete;
};

/* A call into a client object's server, held for as long as it runs: the
 * client object by a reference, the thread's OLE state by an entry of its
 * own (KVROI_Init). The server may run the session's scripts meanwhile
 * (events, error events), which may let go of the object and end the
 * state: its end then waits for the call, coming when the hold lets go. */
struct KvOleCallHold {
  KvOleDispatcher* d;
  explicit KvOleCallHold(KvOleDispatcher* dispatcher) : d(dispatcher) {
    KVROI_Init();
    ++d->refs;
  }
  ~KvOleCallHold() {
    KvOleDispatcher_Release(d);
    KVROI_Term();
  }
  KvOleCallHold(const KvOleCallHold&) = delete;
  KvOleCallHold& operator=(const KvOleCallHold&) = delete;
};
#endif

#endif
