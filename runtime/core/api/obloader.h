/* Group loaders and the process-wide loader registry.
 *
 * A GroupLoader loads the groups of one library list once for every session
 * whose list is equal: it hands out the group ids, keeps one slot per id
 * (OB_GROUP_SLOT, obgroup.h) holding the loaded group, and counts the
 * session table entries bound to each slot. The GroupLoaderRegistry holds the
 * loaders, owns the pool from which group sub-pools are taken and keeps the
 * system type group shared by all loaders.
 *
 * Lock order: the registry lock, then a loader library's lock, then the
 * loader's slot-array lock (held only to find or make slot objects and to
 * change the library array). The sub-pool lock of the registry is a leaf:
 * nothing else is taken while it is held. Groups held by a loader outlive
 * the session that read them: their sub-pools come from the registry
 * (new_group_subpool) and go back to it (free_group_subpool). Loader and slot counts change with
 * interlocked operations; a final release checks the count again under the
 * lock before anything is freed. */
#ifndef KV_OBLOADER_H
#define KV_OBLOADER_H

#include <synchapi.h>

#include "kvstg.h"
#include "obgroup.h"
#include "obthis.h"
#include "obtypes.h"
#include "shgrwblk.h"

/* Results of the loader operations. */
#define OB_LOADER_OK 0
#define OB_LOADER_FAIL ((int32_t)0x80004005)
#define OB_LOADER_NOINTERFACE ((int32_t)0x80004002)
#define OB_LOADER_LIBRARY_ADDED ((int32_t)0x00040801) /* find library had to add it */

/* Items added to a slot array, a library's slot list and the registry's
 * loader array at a time. */
#define OB_LOADER_GROWTH 15

/* Group status of a read refused because of the prefix flags: the id stays
 * reserved. */
#define OB_GROUP_STATUS_REFUSED 14
/* Group status when an empty group could not be made for a missing entry. */
#define OB_GROUP_STATUS_NO_GROUP 10

/* Entry name of the system type group. */
#define OB_SYSTEM_TYPE_ENTRY "_typedef.grp"

#pragma pack(push, 1)
/* A library of a loader's list, with the slots of the groups read from it. */
typedef struct OB_LOADER_LIBRARY {
  char* name;            /* heap copy */
  SH_GRWBLK slots;       /* OB_GROUP_SLOT* items, in the registry's pool */
  CRITICAL_SECTION lock; /* the library lock: reads from this library */
} OB_LOADER_LIBRARY;
#pragma pack(pop)

/* Slot accessors. */
/* The load state of the slot (OB_LOAD_*). */
OBEXPORT int OBAPI ob_get_group_load_state(OB_GROUP_SLOT* slot);
/* The slot's group, or null. */
OBEXPORT OB_GROUP* OBAPI ob_get_groupref_group(OB_GROUP_SLOT* slot);
/* Destroys the registry with its pool, and with it every group sub-pool;
 * called when the executable or host ends. */
OBEXPORT void OBAPI ob_destroy_loader_registry(void);
/* Opens "_typedef.grp" of the session's system library (the runtime
 * library's own image unless the session names another) as the shared
 * system type group, which becomes the session's current and system type
 * group; 1, or 0 when it cannot be read. */
OBEXPORT int OBAPI ob_open_system_type_group(struct obThis* ctx);
/* Rebuilds the session's group table from stored entry names, id i for
 * name i, through the session's loader; 1, or 0 without a loader or when
 * the table cannot be made. */
OBEXPORT int OBAPI ob_loader_load_group_table(struct obThis* ctx, const char* const* names, int count);

#ifdef __cplusplus

/* The loader of one library list; allocated with the general allocator,
 * reference counted by the sessions that hold it. Every operation takes the
 * session it works for. */
class GroupLoader final {
 public:
  /* Refuses every interface: OB_LOADER_NOINTERFACE with a null result. */
  virtual int32_t __attribute__((stdcall)) QueryInterface(const void* iid, void** out);
  virtual uint32_t __attribute__((stdcall)) AddRef();
  /* The last release removes the loader from the registry and destroys it;
   * when no loader is left the shared system type group is deleted. */
  virtual uint32_t __attribute__((stdcall)) Release();

  /* The library record of that name (case-insensitive); with the add flag a
   * missing one is appended and the answer is OB_LOADER_LIBRARY_ADDED,
   * without it OB_LOADER_FAIL. */
  int32_t find_library(obThis* ctx, const char* name, int add, OB_LOADER_LIBRARY** out);
  /* Searches the library's slots from the last backwards for the entry
   * name, stopping at the first slot whose id is below the lowest id; a
   * found slot is held. OB_LOADER_OK, or OB_LOADER_FAIL with a null slot. */
  int32_t find_slot_in_library(obThis* ctx, OB_LOADER_LIBRARY* library, uint16_t lowest, const char* entry,
                               OB_GROUP_SLOT** out);
  /* The id of a slot with that name and no library, else a new id (fresh
   * flag 1). Called under the slot-array lock. */
  uint16_t find_free_slot(obThis* ctx, const char* entry, int* fresh);
  /* Loads the entry of the library into the session (reading it once for all
   * sessions of the loader). A missing entry with the add flag gives an
   * empty group. The session's group status is left; OB_LOADER_OK or
   * OB_LOADER_FAIL. */
  int32_t load_by_name(obThis* ctx, const char* library, const char* entry, int lock_kind, int add,
                       OB_GROUP** out);
  /* Loads the group of that id of the session's table (used by
   * ob_group_data_srch); force reads a group loaded only in part again. */
  int32_t load_by_id(obThis* ctx, uint16_t id, OB_GROUP** out, int force);
  /* Puts a group of the session into the loader under the given id
   * (OB_NO_GROUP: one is chosen) and binds it to the session. */
  int32_t register_group(obThis* ctx, OB_GROUP* group, const char* library, const char* entry, int lock_kind,
                         int load_state, int new_flag, uint16_t id);
  /* An empty group named after the entry without suffix, registered with new
   * flag 1, touched and marked changed. */
  int32_t new_group(obThis* ctx, const char* library, const char* entry, int lock_kind, int load_state,
                    OB_GROUP** out);
  /* Binds the slot to the session's table entry of its id. */
  void bind_slot(obThis* ctx, OB_GROUP_SLOT* slot, int lock_state, int copy);
  /* The first slot of any library with that entry name, bound to the
   * session with lock state 2. */
  int32_t find_slot_by_name(obThis* ctx, const char* entry, OB_GROUP_SLOT** out);
  /* Makes the session's table and the slots from a stored list of entry
   * names: id i for name i. */
  int32_t build_session_table(obThis* ctx, const char* const* names, int count);
  /* Frees the table entries and resets the slots of every id but the kept
   * ones. */
  void unload_other_groups(obThis* ctx, int keep_system, uint16_t keep_id, int keep_locked);
  /* Drops one hold of the slot; the last frees its group unless the lock
   * kind is permanent. */
  void release_slot(obThis* ctx, OB_GROUP_SLOT* slot);
  /* Appends the slot to the library's slot list / removes it (the last slot
   * takes its place). Called under the library lock. */
  int add_slot(OB_LOADER_LIBRARY* library, OB_GROUP_SLOT* slot);
  void remove_slot(OB_LOADER_LIBRARY* library, OB_GROUP_SLOT* slot);

  /* Fields: readable by the session side, changed only by the loader. */
  KVSTG_POOL* pool;              /* the registry's pool */
  uint16_t library_count;
  OB_LOADER_LIBRARY** libraries; /* in list order, the system library first */
  SH_GRWBLK slots;               /* OB_GROUP_SLOT* by group id, general allocator */
  volatile uint16_t slot_count;  /* ids handed out: one more than the highest */
  volatile LONG refcount;        /* sessions holding the loader */
  CRITICAL_SECTION lock;         /* the slot-array lock */

  /* Made only by the registry. */
  GroupLoader(KVSTG_POOL* pool, obThis* ctx, const char* first, const char* const* names, int count);
  ~GroupLoader();
};

/* The process-wide registry of loaders, created on first use. */
class GroupLoaderRegistry final {
 public:
  /* Refuses every interface. */
  virtual int32_t __attribute__((stdcall)) QueryInterface(const void* iid, void** out);
  /* Both answer 1: the registry is destroyed only by
   * ob_destroy_loader_registry. */
  virtual uint32_t __attribute__((stdcall)) AddRef();
  virtual uint32_t __attribute__((stdcall)) Release();

  /* The registry, made on first use; null when it cannot be made. */
  static GroupLoaderRegistry* get();
  /* A held loader for the system library of the session followed by the
   * names: an existing one with an equal list unless force is set, else a
   * new one (which gets the shared system type group when its first
   * library is the system type group's). */
  GroupLoader* loader_for_session(obThis* ctx, const char* const* names, int count, int force_new);
  /* Takes the loader out of the registry's array (registry lock held). */
  void remove_loader(GroupLoader* loader);
  /* Opens "_typedef.grp" of the session's system library with permanent
   * lock kind and keeps it as the shared system type group; it becomes the
   * session's current and system type group. OB_LOADER_OK or
   * OB_LOADER_FAIL. */
  int32_t open_system_type_group(obThis* ctx);
  /* Keeps the session's group, bound from the entry of the library, as the
   * shared system type group, which every new loader for that system
   * library takes over under its id; it becomes the session's system type
   * group. */
  void keep_system_type_group(obThis* ctx, OB_GROUP* group, const char* library, const char* entry);
  /* A sub-pool of the registry's pool for a group; freed with
   * free_group_subpool. Sub-pools of one pool are made and freed one at a
   * time, under the sub-pool lock. */
  KVSTG_SUBPOOL* new_group_subpool(const char* name);
  void free_group_subpool(KVSTG_SUBPOOL* sub);

  KVSTG_POOL* pool;                  /* without the fast allocator */
  SH_GRWBLK loaders;                 /* GroupLoader* items */
  CRITICAL_SECTION lock;             /* the registry lock */
  CRITICAL_SECTION subpool_lock;     /* leaf lock around sub-pool creation and freeing */
  OB_GROUP* system_group;            /* the shared system type group, or null */
  char* system_library;              /* its library (registry pool) */
  char* system_entry;                /* its entry name (registry pool) */

  GroupLoaderRegistry();
  ~GroupLoaderRegistry();
};

/* The loader held by the session, or null. */
/* The session's loader; a derived context uses its root's. */
inline GroupLoader* ob_loader_of(obThis* ctx) {
  return static_cast<GroupLoader*>(ob_root_context(ctx)->group_loader);
}

#endif /* __cplusplus */

#endif
