// The routines a session's proxies call, looked up once per class and slot
// and kept until a group is made, taken out of memory or freed, or a class's
// routine table is built: a class whose library leaves the library list and
// comes back changed is looked up again.
#include "ost_routines.h"

#include <new>

#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obgeneration.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/obtypedef.h"
#include "dob/api/ostmarshal.h"
#include "ost_local.h"
#include "ost_opnames.h"

struct OstRoutineCache {
  // Direct-mapped by class and slot: a session's proxies call few routines.
  struct Entry {
    bool kept = false;
    uint32_t generation = 0;
    OB_GROUP* group = nullptr;  // the target class's, as its runtime class names it
    uint16_t class_id = 0;
    uint16_t slot = 0;
    OstRoutine routine;
  };
  static constexpr uint32_t kEntries = 64;
  Entry entries[kEntries];
  Entry& at(const OB_GROUP* group, uint16_t class_id, uint16_t slot) {
    const uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(group) >> 4) * 31u + class_id * 131u + slot;
    return entries[key % kEntries];
  }
};

void ost_free_routine_cache(OstRoutineCache* cache) { delete cache; }

namespace {

const char* pool_text(const OB_CONPOOL* pool, uint32_t offset) {
  return pool && offset != OB_CONST_FAIL ? ob_const_text(pool, offset) : nullptr;
}

bool look_up(obThis* ctx, OB_RUNTIME_CLASS* rc, uint16_t slot, OstRoutine* out) {
  OB_GROUP* group = rc->group;
  uint16_t class_id = rc->class_id;
  OB_PROTO_ENTRY* entry = ob_get_prototype(ctx, &group, &class_id, slot);
  if (!entry || !entry->record || !group) return false;
  const OB_PROTOTYPE* proto = entry->record;
  out->group = group;
  out->proto = proto;
  const OB_CONPOOL* names = group->type_table ? group->type_table->proto_names : nullptr;
  const OB_CONPOOL* texts = group->type_table ? group->type_table->proto_args : nullptr;
  out->operation = ost_operation_name(pool_text(names, proto->name), pool_text(names, proto->alias),
                                      pool_text(texts, proto->signature));
  out->local = out->operation == "_narrow__LRCkorvobject__CXS" ? OstLocalOperation::kNarrow
               : out->operation == "_is_a__BXS"                 ? OstLocalOperation::kIsA
                                                                : OstLocalOperation::kNone;
  out->null_flags = ost_takes_null_flags(out->operation.c_str());
  const uint16_t ret = proto->ret_type;
  out->return_autoinst = ret && ost_is_class_type(ret) && obIsClassAutoinstantiate(ctx, OB_HNDL(group->group_id, ret));
  const OB_PARAM_DESC* params = ob_proto_params(group, proto);
  const uint32_t count = OB_PROTO_PARMS(proto->flags);
  for (uint32_t& word : out->out_only) word = 0;
  for (uint32_t i = 0; params && i < count; i++)
    if (ost_is_out_only_name(pool_text(names, params[i].name))) out->out_only[i / 32] |= 1u << (i % 32);
  return true;
}

}  // namespace

const OstRoutine* ost_find_routine(obThis* ctx, OB_OBJECT* target, uint16_t slot, OstRoutine* scratch) {
  OB_RUNTIME_CLASS* rc = target ? ob_inst_runtime_class(target) : nullptr;
  if (!rc) return nullptr;
  OST_SESSION_STATE* state = ost_session_state(ctx);
  if (state && !state->routines) state->routines = new (std::nothrow) OstRoutineCache;
  OstRoutineCache* cache = state ? state->routines : nullptr;
  if (!cache) return look_up(ctx, rc, slot, scratch) ? scratch : nullptr;
  // A lookup that changed the groups (a class loaded on the way) is not
  // kept: its generation is gone by the time it ends.
  const uint32_t generation = obgroup::generation_now();
  OstRoutineCache::Entry& e = cache->at(rc->group, rc->class_id, slot);
  if (e.kept && e.generation == generation && e.group == rc->group && e.class_id == rc->class_id && e.slot == slot)
    return &e.routine;
  e.kept = false;
  if (!look_up(ctx, rc, slot, &e.routine)) return nullptr;
  e.kept = obgroup::generation_now() == generation;
  e.generation = generation;
  e.group = rc->group;
  e.class_id = rc->class_id;
  e.slot = slot;
  return &e.routine;
}
