/* The process manager: the one object per process that knows the
 * application's main session, makes further sessions (each with a runtime
 * and a thread of its own) with the main session's settings, lists them and
 * ends them all when the application ends. Its lock is also the
 * process-wide lock of the library-list exchange and of the timer
 * manager's creation. */
#ifndef KV_OBPROCMGR_H
#define KV_OBPROCMGR_H

#include <stdint.h>

#include <windef.h>

#include "kvstg.h"
#include "oblocalsession.h"
#include "obreqqueue.h"
#include "obthis.h"
#include "obtypes.h"

/* The longest wait (ms) of closing a session of its own runtime for its
 * thread to leave its loop; past it Close answers OB_E_FAIL. The closing
 * goes on meanwhile: when the thread leaves within the queue's shutdown
 * bound the runtime is destroyed then; otherwise the session is left
 * running, since its runtime is never destroyed under a live thread. */
#define OB_SESSION_CLOSE_TIMEOUT 30000u

/* What the runtime shell supplies for sessions of their own runtime: the
 * making of a runtime in a pool with the four host values (parent: the
 * context of the session it derives from, or null), its destruction, and
 * the executable's module instance of a session. Null members keep the
 * defaults: a runtime of the object manager alone (executable mode, the
 * library list and application of the host values, machine-code mode as
 * given), ob_mgr_terminate, and the module of the running program. */
typedef struct OB_RUNTIME_HOOKS {
  struct obThis*(KVAPI* create_runtime)(HINSTANCE module, const char* app_name, char** lib_names, uint32_t lib_count,
                                        int32_t machine_code, KVSTG_POOL* pool, struct obThis* parent);
  void(KVAPI* destroy_runtime)(struct obThis* ctx);
  HINSTANCE(KVAPI* exe_instance)(struct obThis* ctx);
} OB_RUNTIME_HOOKS;

#ifdef __cplusplus

/* The session object of a session made together with its runtime: it owns
 * the runtime (and its pool) and ends it when it is closed. The runtime
 * holds no reference to it; the last release closes it. */
class OB_OWNED_SESSION : public OB_LOCAL_SESSION {
 public:
  /* Open: ends the session thread and destroys the runtime, waiting for
   * that at most the close timeout (OB_E_FAIL past it, the closing going on
   * by itself). Detached (the runtime ended): deletes the object once no
   * reference is left. */
  int32_t KVAPI Close() override;
  ~OB_OWNED_SESSION() override;

  OB_OWNED_SESSION();
};

/* A node of the manager's session list. */
struct OB_PROCMGR_NODE {
  OB_PROCMGR_NODE* next;
  OB_PROCMGR_NODE* prev;
  OB_LOCAL_SESSION* session; /* not counted: a session leaves the list as it is deleted */
};

class OB_PROCESS_MGR {
 public:
  virtual void KVAPI Lock();
  virtual void KVAPI Unlock();
  virtual ~OB_PROCESS_MGR();
  virtual int32_t KVAPI SetModuleInstance(HINSTANCE module);
  /* A new session with the host values of the main session and the main
   * session as parent, listed; out holds one reference. The status of
   * ob_create_local_session (nothing listed on failure). */
  virtual int32_t KVAPI CreateSession(OB_LOCAL_SESSION** out);
  /* The same with the given host values and no parent. */
  virtual int32_t KVAPI CreateSessionWith(const char* app_name, char** lib_names, uint32_t lib_count,
                                          int32_t machine_code, OB_LOCAL_SESSION** out);
  /* Unlinks the first node of the session (nothing is released); 0. */
  virtual int32_t KVAPI RemoveSession(OB_LOCAL_SESSION* session);
  /* 0, or OB_E_FAIL when a main session is registered already. */
  virtual int32_t KVAPI RegisterMainSession(OB_LOCAL_SESSION* session);
  /* Destroys the remote objects of every listed session and of the main
   * session, then closes and unlists every listed session; forgets the
   * host values (the main session stays). 0. */
  virtual int32_t KVAPI ShutdownSessions();

  OB_PROCESS_MGR();

  HINSTANCE module_instance;
  OB_LOCAL_SESSION* main_session; /* counted */
  char* app_name;                 /* general allocator; null until registered */
  char** lib_names;               /* block of ob_get_liblist, general allocator */
  uint32_t lib_count;
  int32_t machine_code;
  OB_PROCMGR_NODE* head;
  OB_PROCMGR_NODE* tail;
  CRITICAL_SECTION lock;
};

extern "C" {
#endif /* __cplusplus */

/* 0 and the process-wide manager, made on first use (exactly one when
 * first calls race). */
OBEXPORT int32_t OBAPI ob_get_process_mgr(struct OB_PROCESS_MGR** out);
/* ShutdownSessions of the manager; 0. */
OBEXPORT int32_t OBAPI ob_destroy_process_mgr(void);
/* Deletes the manager and forgets it. */
OBEXPORT int32_t OBAPI ob_free_process_mgr(void);
/* Records the calling thread as the session's thread and registers the
 * context's local session as the main session; 1 on success, else 0. */
OBEXPORT int OBAPI ob_register_main_session(struct obThis* ctx);
/* Lock / Unlock of the manager; the status of getting it. */
OBEXPORT int32_t OBAPI ob_lock_process_mgr(void);
OBEXPORT int32_t OBAPI ob_unlock_process_mgr(void);

/* Makes a session object together with a new runtime (in a pool of its
 * own) from the host values; parent, when given, is the session it derives
 * from. 0 and out := the session with one reference, or OB_E_FAIL and
 * out := 0 when no runtime could be made. The session has no thread until
 * Activate. */
OBEXPORT int32_t OBAPI ob_create_local_session(HINSTANCE module, const char* app_name, char** lib_names,
                                               uint32_t lib_count, int32_t machine_code,
                                               struct OB_LOCAL_SESSION* parent, struct OB_LOCAL_SESSION** out);

/* Installs the runtime hooks (null: the defaults; the caller keeps the
 * record alive while it is installed); answers the previous record, whose
 * null members stand for the defaults. */
OBEXPORT const OB_RUNTIME_HOOKS* OBAPI ob_set_runtime_hooks(const OB_RUNTIME_HOOKS* hooks);
/* Sets the close timeout (ms; 0 restores OB_SESSION_CLOSE_TIMEOUT);
 * answers the previous one. */
OBEXPORT uint32_t OBAPI ob_set_session_close_timeout(uint32_t ms);

#ifdef __cplusplus
}
#endif

#endif
