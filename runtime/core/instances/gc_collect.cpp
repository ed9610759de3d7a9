// One garbage collection of a session and the sessions of its family: unmark
// every instance (destroying those nobody refers to), mark from the roots,
// sweep what stayed unmarked and take groups nobody uses out of memory.
#include "core/api/obtrace.h"
#include "core/api/obinvoke.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "sysinfoapi.h"

#include <algorithm>
#include <vector>

#include "gc_private.h"

namespace {

OB_TICK_SOURCE g_tick_source = nullptr;

const char* class_name_of(OB_OBJECT* inst) {
  OB_RUNTIME_CLASS* rc = static_cast<OB_OBJECT_LOCAL*>(inst)->runtime_class;
  return rc && rc->name ? rc->name : "";
}

unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// The loaded group of a table entry, or null.
OB_GROUP* loaded_group(OB_GROUP_ENTRY* entry) {
  if (!entry || !entry->entry_name || !entry->slot) return nullptr;
  if (entry->slot->load_state == OB_LOAD_NONE || entry->slot->load_state == OB_LOAD_GLBSYM) return nullptr;
  return entry->slot->group;
}

// The sessions of the collector's family, the collector first: they share
// the group table and so each other's instances, and one collection covers
// the instances every one of them made. A destroy event may end a session:
// after a step that ran one the members are checked against the family
// again, and one that left it is passed over from then on.
class Family {
 public:
  explicit Family(obThis* ctx) : ctx_(ctx), members_{ctx} {
    ob_for_each_family_member(ctx, [this](obThis* s) {
      if (s != ctx_) members_.push_back(s);
      return true;
    });
  }

  size_t size() const { return members_.size(); }

  // The k-th member, or null once it left the family.
  obThis* member(size_t k) {
    if (stale_) refresh();
    return members_[k];
  }

  // A step ran a destroy event.
  void destroyed() { stale_ = true; }

 private:
  void refresh() {
    stale_ = false;
    std::vector<obThis*> now;
    ob_for_each_family_member(ctx_, [&now](obThis* s) {
      now.push_back(s);
      return true;
    });
    for (obThis*& m : members_)
      if (m != ctx_ && std::find(now.begin(), now.end(), m) == now.end()) m = nullptr;
  }

  obThis* ctx_;
  std::vector<obThis*> members_;
  bool stale_ = false;
};

// Calls fn(instance) for every live instance any member made of the group
// of the id while it is loaded; fn answers whether it ran a destroy event,
// after which the table, the members and their lists are looked up again.
template <typename Fn>
void for_each_instance(obThis* ctx, Family& family, uint16_t id, Fn fn) {
  for (size_t k = 0; k < family.size(); ++k) {
    for (uint32_t i = 0;; ++i) {
      obThis* member = family.member(k);
      if (!member) break;
      OB_GROUP_ENTRY* own = ob_find_group_state(member, id);
      if (!loaded_group(ob_group_entry(ctx, id)) || !own || i >= own->instances.count) break;
      void* item = static_cast<void**>(own->instances.data)[i];
      if (ob_instlist_holds(own->instances, item) && fn(static_cast<OB_OBJECT*>(item))) family.destroyed();
    }
  }
}

// The instances any member of the family is running, sorted by address. A
// collection may start inside a routine (a script's collection, the end of
// an event, a timer, another member's collection), and a running instance
// may have no reference left: its last one went inside its own event. The
// unmark pass leaves these to the mark and sweep, which keep them while
// they run, so the routines running on them go on with live instances.
std::vector<const OB_OBJECT*> running_instances(Family& family) {
  std::vector<const OB_OBJECT*> out;
  for (size_t k = 0; k < family.size(); ++k)
    if (obThis* member = family.member(k))
      ob_gc_for_each_running_instance(member, [&out](OB_OBJECT* inst) { out.push_back(inst); });
  std::sort(out.begin(), out.end());
  return out;
}

void unmark_pass(obThis* ctx, Family& family) {
  // A destroy event the pass runs leaves the stacks as it found them; an
  // address that a destroy event freed and a new instance took is left to
  // the sweep like any other.
  const std::vector<const OB_OBJECT*> running = running_instances(family);
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    for_each_instance(ctx, family, static_cast<uint16_t>(id), [ctx, &running](OB_OBJECT* inst) {
      inst->unmark();
      if (ob_inst_is_held(inst) || std::binary_search(running.begin(), running.end(), inst)) return false;
      if (ob_traced(ctx, OB_TRACE_GC_COLLECT))
        _sh_dbg_out(OB_TRACE_GC_COLLECT, "Collecting unreferenced instance: %#08lX of class %s\n", addr(inst),
                    class_name_of(inst));
      inst->destroy(1, 0);
      return true;
    });
    if (OB_GROUP_ENTRY* entry = ob_group_entry(ctx, static_cast<uint16_t>(id))) entry->gc_mark = 0;
  }
}

// A group stays unless it is unlocked, has at most one shared variable and
// the class named like it is not auto-instantiated.
bool group_is_root(obThis* ctx, uint16_t id, OB_GROUP_ENTRY* entry) {
  if (entry->lock_state != OB_LOCK_UNLOCKED) return true;
  const OB_GROUP_ENTRY* own = ob_find_group_state(ctx, id);
  const OB_LOOKUP* vars = own && own->shared_vars ? own->shared_vars->lookup : nullptr;
  if (vars && vars->count > 1) return true;
  const char* name = ob_get_group_name(ctx, id);
  if (!name) return false;
  OB_CLASS_HNDL cls = ob_class_reference(ctx, id, name);
  return cls != OB_NO_HANDLE && OB_HNDL_CLASS(cls) != OB_NO_CLASS && obIsClassAutoinstantiate(ctx, cls);
}

void mark_groups(obThis* ctx, Family& family) {
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, static_cast<uint16_t>(id));
    OB_GROUP* group = loaded_group(entry);
    if (!group) continue;
    if (group_is_root(ctx, static_cast<uint16_t>(id), entry)) ob_gc_mark_group_used(ctx, group);
    for_each_instance(ctx, family, static_cast<uint16_t>(id), [ctx](OB_OBJECT* inst) {
      if (inst->is_marked()) return false;
      if (ob_traced(ctx, OB_TRACE_GC_MARK))
        _sh_dbg_out(OB_TRACE_GC_MARK, "Checking object for external references: %#08lX of class %s\n", addr(inst),
                    class_name_of(inst));
      inst->mark_if_counted();
      return false;
    });
    // What the shared variables of any session of the family hold stays:
    // one session's objects may be held by another's variables.
    if (!loaded_group(ob_group_entry(ctx, static_cast<uint16_t>(id)))) continue;
    ob_for_each_family_state(ctx, static_cast<uint16_t>(id), [ctx](obThis*, OB_GROUP_ENTRY* own) {
      ob_gc_mark_shared_vars(ctx, own);
      return true;
    });
  }
}

void sweep(obThis* ctx, Family& family) {
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    for_each_instance(ctx, family, static_cast<uint16_t>(id), [ctx](OB_OBJECT* inst) {
      if (inst->is_marked()) return false;
      if (ob_traced(ctx, OB_TRACE_GC_COLLECT))
        _sh_dbg_out(OB_TRACE_GC_COLLECT, "Collecting unused instance: %#08lX of class %s\n", addr(inst),
                    class_name_of(inst));
      inst->destroy(1, 0);
      return true;
    });
    OB_GROUP_ENTRY* entry = ob_group_entry(ctx, static_cast<uint16_t>(id));
    OB_GROUP* group = loaded_group(entry);
    if (!group || entry->gc_mark != 0) continue;
    if (ob_traced(ctx, OB_TRACE_GC_COLLECT))
      _sh_dbg_out(OB_TRACE_GC_COLLECT, "Collecting unused group: %s\n", entry->entry_name);
    ob_remove_group_from_memory(ctx, group);
    family.destroyed();  // its instances went with it
  }
}

}  // namespace

OBEXPORT OB_TICK_SOURCE OBAPI ob_set_gc_tick_source(OB_TICK_SOURCE source) {
  OB_TICK_SOURCE old = g_tick_source;
  g_tick_source = source;
  return old;
}

OBEXPORT uint32_t OBAPI ob_gc_ticks(void) { return g_tick_source ? g_tick_source() : GetTickCount(); }

OBEXPORT int OBAPI ob_run_garbage_collection(obThis* ctx, int force) {
  if (!ctx->runtime_flag || ctx->gc_running) return 0;
  if (!force && ob_gc_ticks() - ctx->gc_last <= ctx->gc_interval) return 0;
  // The sessions of a family share their groups and so reach each other's
  // instances: what a running routine of any of them holds stays. A member
  // bound to another thread (its session_thread names a different thread)
  // pushes and pops without the family lock, so its stacks cannot be read
  // from here; rather than free what it may hold, the collection waits for
  // a round in which no member runs elsewhere. One collection covers the
  // family and is not entered again: none starts while a member collects
  // (a destroy event of the one running may ask for it).
  bool elsewhere = false;
  ob_for_each_family_member(ctx, [ctx, &elsewhere](obThis* s) {
    if (s->gc_running || (s != ctx && !ob_is_session_thread(s))) elsewhere = true;
    return !elsewhere;
  });
  if (elsewhere) return 0;
  // The check above visits every member: the collector's own flag keeps
  // the others from collecting.
  Family family(ctx);
  ctx->gc_running = 1;
  const bool traced = ob_trace_wants(ctx, OB_ACT_GARBAGE_COLLECT);
  if (traced) ob_trace_event_words(ctx, OB_ACT_GARBAGE_COLLECT, OB_ACT_ENTRY, nullptr, 0);
  unmark_pass(ctx, family);
  ob_for_each_family_member(ctx, [ctx](obThis* s) {
    ob_gc_mark_stacks(ctx, s);
    return true;
  });
  mark_groups(ctx, family);
  // Instances that queued asynchronous requests of any member hold stay
  // alive until the requests have run. A queue takes its own lock before
  // the object manager's, so the queues are marked outside the family walk.
  for (size_t k = 0; k < family.size(); ++k)
    if (obThis* member = family.member(k); member && member->request_queue)
      member->request_queue->MarkQueuedObjects();
  sweep(ctx, family);
  ctx->gc_last = ob_gc_ticks();
  ctx->gc_running = 0;
  if (traced) ob_trace_event_words(ctx, OB_ACT_GARBAGE_COLLECT, OB_ACT_EXIT, nullptr, 0);
  return 0;
}
