/* The request queue of a session: the one door through which work reaches a
 * session from other threads (calls of other sessions, replies to its own
 * synchronous calls) and the calls it posts to itself. Requests are sorted
 * into four lists and handed out in a fixed priority order; replies are
 * matched to the wait records of the session's pending synchronous calls. */
#ifndef KV_OBREQQUEUE_H
#define KV_OBREQQUEUE_H

#include <stdint.h>

#include <windef.h>

#include "kviid.h"
#include "obtypes.h"

struct obThis;

/* Status codes of the queue and of the dispatch loop (COM style). */
#define OB_S_NOTHING_DONE ((int32_t)0x00040C73)   /* a dispatch step found no work */
#define OB_E_FAIL ((int32_t)0x80004005)           /* failure */
#ifndef OB_E_NOINTERFACE
#define OB_E_NOINTERFACE ((int32_t)0x80004002)    /* no such interface */
#endif
#define OB_E_SEND_AGAIN ((int32_t)0x80040C60)     /* a remote request to be sent again */
#define OB_E_NO_REPLY ((int32_t)0x80040C70)       /* a reply wait ended without a reply */
#define OB_E_UNKNOWN_REPLY ((int32_t)0x80040C72)  /* reply for a sequence number nobody waits for */

/* How many times a sender repeats a request that answers OB_E_SEND_AGAIN
 * before it gives up with that status. */
#define OB_SEND_AGAIN_LIMIT 16

/* The longest wait (ms) of Shutdown from another thread for the session
 * thread's end of loop; past it Shutdown answers OB_E_FAIL. */
#define OB_SHUTDOWN_DONE_TIMEOUT 30000u

/* Request modes: which lists NextRequest, HasPending and WaitForWork serve. */
#define OB_QUEUE_ALL 0    /* every list */
#define OB_QUEUE_LOCAL 1  /* nested and local asynchronous requests */
#define OB_QUEUE_NESTED 2 /* nested requests only */


/* A new random identifier (version 4 layout); all zero when no random bytes
 * could be had. */
OBEXPORT void OBAPI ob_new_call_chain_id(KVIID* out);
/* 1 when the two identifiers are equal. */
OBEXPORT int OBAPI ob_equal_call_chain_id(const KVIID* a, const KVIID* b);
/* Parses the braced text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
 * 0, or OB_E_FAIL (out untouched) for anything else. */
OBEXPORT int32_t OBAPI ob_call_chain_id_from_text(const char* text, KVIID* out);

/* The base of every queued request. Reference-counted (interlocked); the
 * count is 0 after construction, the last Release deletes the object. The
 * sequence number comes from the process-wide sequence counter; the
 * call-chain identifier starts all zero. Derived classes supply the seven
 * operations from Execute on. */
class OB_REQUEST {
 public:
  OB_REQUEST();
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out);
  virtual uint32_t KVAPI AddRef();
  virtual uint32_t KVAPI Release();
  virtual ~OB_REQUEST();
  /* Replaces the identifier by the one written in braced text form; 0 or
   * OB_E_FAIL. */
  virtual int32_t KVAPI SetCallChainIdFromText(const char* text);
  virtual void KVAPI SetCallChainId(const KVIID* id);
  virtual int32_t KVAPI GetCallChainId(KVIID* out);
  virtual uint32_t KVAPI SetSequenceNumber(uint32_t number);
  virtual uint32_t KVAPI GetSequenceNumber();
  /* Runs the request in the serving session; a status. */
  virtual int32_t KVAPI Execute(struct obThis* session) = 0;
  /* Runs when Execute was left by an exception on a session thread. */
  virtual int32_t KVAPI Abort(struct obThis* session) = 0;
  /* Runs for a request that is thrown away unserved. */
  virtual int32_t KVAPI Cancel(struct obThis* session) = 0;
  /* 1 when the sender waits for a reply. */
  virtual int KVAPI IsSynchronous() = 0;
  /* For asynchronous requests: 1 when the session posted it to itself. */
  virtual int KVAPI IsLocal() = 0;
  /* 1 for the reply to a synchronous request. */
  virtual int KVAPI IsReply() = 0;
  /* Marks the object instances the request holds, for garbage collection. */
  virtual void KVAPI MarkObjects(struct obThis* session) = 0;

 protected:
  volatile LONG refs_;
  uint32_t sequence_;
  KVIID chain_;
};

/* The reply to a synchronous request: its sequence number is that of the
 * request it answers; the results travel in the request itself. */
class OB_REPLY : public OB_REQUEST {
 public:
  int32_t KVAPI Execute(struct obThis* session) override;
  int32_t KVAPI Abort(struct obThis* session) override;
  int32_t KVAPI Cancel(struct obThis* session) override;
  int KVAPI IsSynchronous() override;
  int KVAPI IsLocal() override;
  int KVAPI IsReply() override;
  void KVAPI MarkObjects(struct obThis* session) override;
};

/* A wait of the session thread for nested work that does more than sleep:
 * a caller that reads its connection itself while it waits for a reply. */
class OB_WAIT_HOOK {
 public:
  /* Waits for at most ms (INFINITE: no limit) until woken or until work may
   * have come: WAIT_OBJECT_0; WAIT_TIMEOUT; WAIT_FAILED when the hook can no
   * longer wait (the queue then waits for its event). */
  virtual DWORD KVAPI Wait(DWORD ms) = 0;
  /* Work was filed for the session (called under the queue's lock, from
   * any thread): ends the current or the next Wait. */
  virtual void KVAPI Wake() = 0;
};

/* The session thread's idle wait when it can do more than sleep: a server
 * session's thread that reads its connection's next request itself while
 * its dispatch loop has nothing to do. Reference-counted: the queue holds
 * one reference while the hook is set, a wait another for its length. */
class OB_IDLE_HOOK {
 public:
  virtual void KVAPI AddRef() = 0;
  virtual void KVAPI Release() = 0;
  /* Waits until the work event is signalled (taking it), a window message
   * comes, or the hook filed work of its own for the session (what it read
   * is filed on this queue, never run inside the wait): WAIT_OBJECT_0; or
   * WAIT_FAILED when the hook cannot wait (now or any more: the queue then
   * waits as it would without it). Called on the session's thread alone. */
  virtual DWORD KVAPI WaitIdle(HANDLE work_event) = 0;
};

/* The queue of one session. Reference-counted: the session holds one
 * reference (taken at creation, given back by ob_release_request_queue);
 * a wait record that names the queue of the peer it waits for holds
 * another. */
class OB_REQUEST_QUEUE {
 public:
  virtual ~OB_REQUEST_QUEUE() {}
  /* The current call-chain identifier, under the lock. */
  virtual void KVAPI SetCallChainId(const KVIID* id) = 0;
  virtual void KVAPI GetCallChainId(KVIID* out) = 0;
  /* 1 when a request is waiting that the mode serves. */
  virtual int KVAPI HasPending(int mode) = 0;
  /* HasPending(0), or else 1 when the session runs a script. */
  virtual int KVAPI IsBusy() = 0;
  /* 1 when shutdown was requested or the queue is closed. */
  virtual int KVAPI IsShuttingDown() = 0;
  /* 1 when there is (or may be) work; 0 when shutting down or the wait
   * failed. Modes 0 and 1 wake for window messages too. */
  virtual int KVAPI WaitForWork(int mode) = 0;
  /* Files the request (a synchronous request of another call chain added on
   * the session's own thread runs at once; its status is the answer). */
  virtual int32_t KVAPI AddRequest(OB_REQUEST* request) = 0;
  virtual void KVAPI MarkQueuedObjects() = 0;
  /* 0; the next request of the mode (its reference passes to the caller)
   * or null. */
  virtual int32_t KVAPI NextRequest(int mode, OB_REQUEST** out) = 0;
  /* Pushes a wait record for the sequence number; peer, when not null, is
   * the queue of the session that is to answer: the wait then also ends,
   * without a reply, once that queue is closed. 0. */
  virtual int32_t KVAPI PushReplyWait(uint32_t sequence, OB_REQUEST_QUEUE* peer) = 0;
  /* 1 when the top wait record has its reply, has failed or its peer's
   * queue is closed. */
  virtual int KVAPI ReplyReady() = 0;
  /* Pops the top record: 0 with its reply (a reference for the caller;
   * a reply that came before the record failed counts), OB_E_NO_REPLY for
   * a failed record without one, OB_E_FAIL when none is ready. */
  virtual int32_t KVAPI PopReply(OB_REQUEST** out) = 0;
  /* Closes the queue and asks the session's loop to end. On the session's
   * own thread it answers at once; from another thread after the session
   * thread's SignalShutdownDone (or OB_E_FAIL after
   * OB_SHUTDOWN_DONE_TIMEOUT). A second call answers OB_E_FAIL. */
  virtual int32_t KVAPI Shutdown() = 0;
  virtual void KVAPI SignalShutdownDone() = 0;
  /* Cancels and releases every queued request. */
  virtual void KVAPI CancelAll() = 0;
  /* Marks every wait record failed and wakes the session. */
  virtual void KVAPI FailAllWaits() = 0;
  /* Stores the flag; the previous value. */
  virtual int KVAPI SetInDispatchLoop(int flag) = 0;
  /* Serves the queue after a notify message. */
  virtual void KVAPI OnNotify() = 0;
  /* Creates the hidden notify window when the flag is set and the caller is
   * the session's thread. */
  virtual void KVAPI SetExternalMessageLoop(int flag) = 0;
  /* Pops the top wait record unanswered (a wait that ended without its
   * reply), releasing a reply that came too late. */
  virtual void KVAPI DropReplyWait() = 0;
  /* The hook the session thread's nested waits use in place of sleeping on
   * the work event (null: none); the previous hook. */
  virtual OB_WAIT_HOOK* KVAPI SetWaitHook(OB_WAIT_HOOK* hook) = 0;
  /* PushReplyWait and GetCallChainId in one hold of the lock: the record
   * pushed, the current call-chain identifier written to chain. 0. */
  virtual int32_t KVAPI PushReplyWaitInChain(uint32_t sequence, OB_REQUEST_QUEUE* peer, KVIID* chain) = 0;
  /* The hook the idle waits of the session's dispatch loop (mode 0) wait
   * through (null: none); any thread. The queue takes a reference on the
   * hook and gives back that of the hook it replaces, and the last when it
   * is closed. */
  virtual void KVAPI SetIdleHook(OB_IDLE_HOOK* hook) = 0;

  uint32_t AddRef();
  uint32_t Release();

 protected:
  volatile LONG refs_ = 1;
};

/* Makes the context's request queue (when it has none); 0 or OB_E_FAIL. */
OBEXPORT int32_t OBAPI ob_create_request_queue(struct obThis* ctx);
/* Closes the context's queue, cancels what it holds, gives back the
 * context's reference and clears the field. */
OBEXPORT void OBAPI ob_release_request_queue(struct obThis* ctx);

/* Operations on a session's queue. Each answers OB_E_FAIL when the context
 * has no queue. */
OBEXPORT int32_t OBAPI ob_add_request(struct obThis* ctx, OB_REQUEST* request);
/* As ob_expect_reply, with the queue of the session that is to answer. */
OBEXPORT int32_t OBAPI ob_expect_reply_from(struct obThis* ctx, uint32_t sequence, OB_REQUEST_QUEUE* peer);
OBEXPORT int32_t OBAPI ob_expect_reply(struct obThis* ctx, uint32_t sequence);
/* As ob_expect_reply_from, also writing the session's call-chain identifier
 * (ob_get_session_guid) to chain, for the request the reply answers: one
 * step of the queue in place of two. */
OBEXPORT int32_t OBAPI ob_expect_reply_in_chain(struct obThis* ctx, uint32_t sequence, OB_REQUEST_QUEUE* peer,
                                                KVIID* chain);
OBEXPORT int32_t OBAPI ob_get_session_guid(struct obThis* ctx, KVIID* out);
OBEXPORT void OBAPI ob_set_external_message_loop(struct obThis* ctx, int flag);

#endif
