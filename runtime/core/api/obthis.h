/* The runtime context of a session: the object manager's context, the
 * interpreter's frame and every system function's context. One packed record
 * that the object manager owns; other subsystems' fields follow its own, and
 * their further state is in blocks of their own (obext.h), in table ext. */
#ifndef KV_OBTHIS_H
#define KV_OBTHIS_H

#include <stddef.h>
#include <stdint.h>

#include "obext.h"

/* Run modes of a session. */
enum OB_RUN_MODE {
  OB_MODE_DEVELOPMENT = 0,
  OB_MODE_BUILD = 1,
  OB_MODE_EXECUTABLE = 2,
  OB_MODE_GROUPKIND1 = 3,
  OB_MODE_AFTER_RUN = 4,
  OB_MODE_IDLE = 5,
  OB_MODE_APPL_REPORT = 6,
  OB_MODE_COMPILE_LIST = 7,
  OB_MODE_OBJECT_REPORT = 8,
  OB_MODE_OUTSIDE = 9
};

/* Bit of the lock flags set while the session holds the object manager's
 * lock. */
#define OB_LOCK_HELD 2u

/* The records the fields point to, of this layer and of those below and
 * above it: their owners' headers define them. */
struct OB_GROUP;
struct OB_CONPOOL;
struct OB_THIS_VTBL;
struct OB_GROUP_ENTRY;
struct OB_GROUP_STACK;
struct OB_PROTO_WORK;
struct OB_ENUM_PENDING;
struct OB_IO_STAT;
struct OB_NARRAY;
struct OB_ROUTINE;
struct OB_PCODE_BLK;
struct OB_CALL_STACK;
struct OB_SHARED_OBJECT_REGISTRY;
struct OT_DATA_NODE;
struct OT_STACK_NODE;
struct OT_ARGLIST;
struct RT_ERROR_STRUCT;
struct SH_DBG_CONTEXT;
struct SH_LIST;
struct SH_GRWBLK;
struct KVSTG_POOL;
struct KVSTG_SUBPOOL;
struct LMI_LIBRARY;
struct _RTL_CRITICAL_SECTION;
struct FN_RTCONTEXT;
struct KvContext;
struct KV_OBJECT_CONTEXT;
class OB_OBJECT;
class OB_REQUEST_QUEUE;
class OB_DISPATCH_HANDLER;
class OB_LOCAL_SESSION;
class GroupLoader;

#pragma pack(push, 1)
struct obThis {
  /* --- the object manager's fields, in record order --- */
  struct OB_THIS_VTBL* vtbl;    /* QueryInterface, AddRef, Release */
  struct obThis* om;            /* object-manager self: holds the lock flags */
  struct obThis* frame;         /* interpreter frame */
  struct SH_DBG_CONTEXT* trace;
  struct KVSTG_POOL* pool;
  int32_t stop;                 /* stop flag */
  int32_t run_mode;             /* OB_RUN_MODE */
  int32_t group_validation;     /* 1 after creation, 0 in a derived context */
  void* compile_context;        /* script compiler's context */
  struct SH_LIST* liblist;      /* of OB_LIBRARY_REC */
  struct SH_LIST* entry_list_target; /* filled by an entry enumeration */
  struct OB_GROUP_ENTRY* group_table; /* group_table_size entries */
  void*(KVAPI* symbol_keyfunc)(void* item, void* arg); /* key function of symbol lookup tables */
  uint32_t group_table_growth;  /* 10 */
  uint32_t group_table_size;    /* entries of the group table */
  struct KVSTG_SUBPOOL* result_subpool; /* arrays handed back to callers */
  struct KVSTG_SUBPOOL* group_subpool; /* library list, group table, their names */
  struct KVSTG_SUBPOOL* value_subpool; /* temporary values and names */
  struct OB_GROUP_STACK* group_stack; /* saved group ids */
  struct OB_GROUP* current_group;
  struct OB_GROUP* system_group; /* the system class library's group */
  struct LMI_LIBRARY* open_library; /* of the entry I/O */
  char* appl_entry;             /* application entry name with ".apl" */
  char* appl_library;           /* library of the application */
  int32_t runtime_flag;         /* 1 while a run is in progress */
  struct LMI_LIBRARY* build_library; /* kept open while building */
  struct SH_LIST* link_errors;  /* link error texts, or 0 */
  struct KVSTG_SUBPOOL* lvalue_subpool; /* "lvalue_subpool": variable values */
  struct OB_NARRAY* last_array; /* last array of ob_get_array_field */
  int32_t group_status;         /* error code of the last group operation */
  uint16_t system_group_id;     /* group id of the system type group */
  uint32_t compile_flags;       /* ORed with 3 in a derived context */
  char* exe_path;               /* executable's file name (derived context) */
  uint32_t lock_flags;          /* OB_LOCK_HELD while the lock is held */
  struct obThis* parent;        /* context a derived context was made from */
  int32_t locked_menu_check;    /* set by ob_check_for_locked_menu */
  uint8_t* entry_buffer;        /* read-ahead buffer of the open entry */
  uint8_t* entry_buffer2;       /* a buffer the caller supplied instead */
  uint32_t entry_pos;           /* bytes already taken */
  uint32_t entry_length;        /* length of the open entry */
  struct _RTL_CRITICAL_SECTION* lock; /* from the pool */
  void(KVAPI* compiler_error_cb)(void* compile_context, int message, const char* text); /* compile error report entry */
  uint32_t gc_interval;         /* 500 ms */
  uint32_t gc_last;             /* tick count of the last collection */
  int32_t gc_running;           /* collecting */
  class OB_REQUEST_QUEUE* request_queue;
  class OB_DISPATCH_HANDLER* dispatch_handler;
  int32_t session_thread;       /* -1 */
  int32_t session_thread_running;
  int32_t deferred_delete;
  class OB_LOCAL_SESSION* local_session;
  char* system_library;         /* 0: the runtime library's own name */
  int32_t pending_mode4;
  class GroupLoader* group_loader;

  /* --- object-manager words named by the other Parts --- */
  int32_t dup_decl;             /* non-zero: a second declaration of a name fails */
  int32_t nested_call;          /* copied into a derived context */
  struct OB_GROUP* working_group;
  struct obThis* system_group_source; /* session the system type group is shared from */
  struct SH_GRWBLK* group_id_map; /* of u16: native registration index -> group id */
  int32_t link_error_flag;      /* set when a link error is recorded */
  struct KVSTG_SUBPOOL* compile_subpool; /* answers for the compiler */
  struct KVSTG_SUBPOOL* work_subpool; /* the prototype work list */
  /* Per-session state of declarations and reads: kept here rather than in
   * process-wide words, since several sessions run on threads of their own. */
  uint32_t type_cursor;         /* type iteration cursor */
  struct OB_PROTO_WORK* proto_work;
  struct OB_ENUM_PENDING* enum_pending; /* pending items of an enumeration being declared */
  struct OB_IO_STAT* io_stats;  /* input/output statistics of a group read */
  int32_t lock_depth;           /* nesting of the lock held through this context */
  struct OB_CONPOOL* sort_pool; /* name pool of the names being sorted (ob_sort_names) */
  int32_t native_binding;       /* 1: loaded groups bind their native method tables */
  int32_t rt_error_id;          /* id of the last runtime error raised, 0 for none */
  struct OB_ROUTINE* current_routine; /* routine whose locals declarations and accesses address, or 0 */
  /* Derived contexts: a root links every context derived from it or from
   * those (first_derived, then each one's next_derived), so that all of them
   * take its group table when it grows; a derived context keeps its own part
   * of each table entry (ob_group_state) in an array of its own. */
  struct obThis* first_derived;
  struct obThis* next_derived;
  struct OB_GROUP_ENTRY** own_entries; /* own_entry_count, of a derived context */
  uint32_t own_entry_count;
  uint32_t own_pool;            /* 1: the context made its pool (a derived one) and ends it */
  /* Running instances and creation: the current instance, the stack of
   * calls in progress (SH_GRWBLK of OB_RTINST_ENTRY), the current call's
   * arguments, the return slot of the last finished call, the entries at
   * the expression stack's top that belong to the call being set up, and
   * the instances being initialised (SH_LIST). */
  class OB_OBJECT* curr_rtinst;
  struct SH_GRWBLK* rtinst_stack;
  struct OT_DATA_NODE* curr_args;
  uint32_t curr_arg_count;
  struct OT_STACK_NODE* last_return_slot;
  uint32_t call_entries;
  struct SH_LIST* creating;
  /* Invoke path: the application object's class handle (recorded when the
   * application starts) and the halted state of the session. */
  uint32_t app_class;
  int32_t halted;

  /* --- fields of the other subsystems, created, zeroed or released here --- */
  uint32_t pc;                  /* interpreter: program counter */
  int32_t returning;
  int32_t debugging;
  uint32_t instr_count;
  struct OB_PCODE_BLK* code_block;
  uint16_t line_cache[2];       /* 0xFFFF after creation */
  struct OB_CALL_STACK* call_stack; /* routine frames */
  struct OT_STACK_NODE* expr_base; /* expression stack */
  uint32_t expr_capacity;
  struct OT_STACK_NODE* expr_top;
  struct OT_ARGLIST* arglist;
  struct OT_STACK_NODE* return_slot;
  uint32_t call_depth;
  uint16_t run_group;           /* current group and class word */
  uint16_t run_class;           /* 0xC000 after creation */
  uintptr_t next_instr;         /* next-instruction override: a pc */
  struct SH_LIST* watchpoints;
  void(KVAPI* error_hook)(struct RT_ERROR_STRUCT* record, int32_t* show, int32_t* action);
  struct SH_LIST* dll_list;     /* loaded external libraries */
  struct FN_RTCONTEXT* window_context;
  int32_t protected_session;
  uint32_t host_flags;          /* OB_HOST_*: what kind of host the session serves */
  int32_t no_user_interface;    /* 1: the session's client has no user interface (no dialogs) */
  uint32_t* profiling;          /* profiling options: the first word says whether it runs */
  void* source_scanner;
  void* dob_object;             /* distributed-objects interface object */
  struct KvContext* host_context;
  struct KV_OBJECT_CONTEXT* txn_context; /* transaction-server context interface */
  /* shared objects */
  struct OB_SHARED_OBJECT_REGISTRY* shared_objects; /* of a root context, made on first use */
  /* run control: tested with the stop flag after every instruction */
  volatile int32_t halt_request; /* set by another thread: halt at the next instruction */
  /* execution loop */
  uint32_t line_index;          /* line-table index of the current line */
  uint16_t ext_align;           /* puts the watch word and the table on a word boundary: both are read on every call, and the table is found by leak checkers */
  /* what a call has to look at beyond its own work, OB_WATCH_* bits kept by
   * their setters (0: none of them is on) */
  uint32_t call_watch;
  /* the two outside-call mode words: 1 while an event or an instance
   * creation made for a remote client runs, their earlier values after it */
  int32_t outside_call[2];

  /* --- blocks of the subsystems' own per-session state (obext.h) --- */
  void* ext[OB_EXT_SLOTS];
};
#pragma pack(pop)

/* Bits of host_flags. */
#define OB_HOST_AUTOMATION_SERVER 4u /* a session of the in-process automation server */
#define OB_HOST_INTERFACE_SESSION 8u /* a runtime of an interface-object session */
#define OB_HOST_LIVE_EDIT 16u        /* a component session whose classes may change between calls */

/* Bits of call_watch: a call reads the one word, and looks at the state
 * behind a bit only when it is set. The trace bit follows the activity of
 * the session's trace context (the object manager watches it); the others
 * are set and cleared where the state is attached and taken away. */
#define OB_WATCH_TRACE 1u       /* the trace context is active */
#define OB_WATCH_PROFILING 2u   /* profiling options are attached (their first word says whether it runs) */
#define OB_WATCH_DEBUGGING 4u   /* the debugging flag is set */
#define OB_WATCH_WATCHPOINTS 8u /* a watchpoint list exists (it may be empty) */

static inline uint32_t ob_watched(const struct obThis* ctx) {
  return __atomic_load_n(&ctx->call_watch, __ATOMIC_RELAXED);
}
/* Sets (on non-zero) or clears the bits; another thread may change the
 * trace bit at the same time. */
static inline void ob_watch_set(struct obThis* ctx, uint32_t bits, int on) {
  if (on)
    __atomic_fetch_or(&ctx->call_watch, bits, __ATOMIC_RELAXED);
  else
    __atomic_fetch_and(&ctx->call_watch, ~bits, __ATOMIC_RELAXED);
}

/* The fields behind the bits are written through these, which keep the
 * word. */
static inline void ob_set_debugging(struct obThis* ctx, int32_t on) {
  ctx->debugging = on;
  ob_watch_set(ctx, OB_WATCH_DEBUGGING, on);
}
static inline void ob_set_watchpoints(struct obThis* ctx, struct SH_LIST* list) {
  ctx->watchpoints = list;
  ob_watch_set(ctx, OB_WATCH_WATCHPOINTS, list != 0);
}
static inline void ob_set_profiling(struct obThis* ctx, uint32_t* options) {
  ctx->profiling = options;
  ob_watch_set(ctx, OB_WATCH_PROFILING, options != 0);
}

/* The context a derived context was made from at the end of the chain of
 * parents; the context itself when it is a root. */
static inline struct obThis* ob_root_context(struct obThis* ctx) {
  while (ctx->parent) ctx = ctx->parent;
  return ctx;
}

/* The context after at in the walk over a root's family: the root first,
 * then every context derived from it; null at the end. */
static inline struct obThis* ob_family_next(struct obThis* root, struct obThis* at) {
  return at == root ? root->first_derived : at->next_derived;
}

/* Whether the context's family has another context besides it: the
 * context is derived, or a root with contexts derived from it. */
static inline int ob_family_shared(const struct obThis* ctx) { return ctx->parent || ctx->first_derived; }

static_assert(offsetof(struct obThis, call_watch) % 4 == 0, "the watch word is changed atomically");
static_assert(offsetof(struct obThis, ext) % 4 == 0, "the table of blocks is word-aligned");

static_assert(offsetof(struct obThis, run_mode) == 24, "run mode is the seventh word");
static_assert(offsetof(struct obThis, system_group_id) == 120, "packed record");

#endif
