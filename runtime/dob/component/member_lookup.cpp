// Member lookup for the application server's calls on a hosted component:
// method names (with an encoded signature or the "__N" marker), property
// names and the three component events become member descriptors, kept in
// the factory's tables under its lock. With live edit the tables live for
// one lookup, so that they follow the class as it changes.
#include <string.h>

#include "component_local.h"
#include "core/api/fnsysevt.h"
#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/rtexec.h"

namespace {

// Scope guard for the factory's critical section: the lookups below leave through many early
// returns, and the destructor releases the lock on each of them.
class Locked {
 public:
  explicit Locked(KV_Component* f) : f_(f) { EnterCriticalSection(&f_->lock); }
  ~Locked() { LeaveCriticalSection(&f_->lock); }

 private:
  KV_Component* f_;
};

// The tables read their key from the descriptor itself, so its name must stay allocated and
// unchanged while it is in a table.
void* KVAPI key_of(void* item) { return static_cast<KV_MEMBER_DESC*>(item)->name; }

// Zero filling matters: free_descriptor tells what a half-built descriptor owns by testing its
// pointers and flags.
void* pool_alloc(KV_Component* f, uint32_t size) {
  void* block = kvstg_alc(f->pool, size, nullptr);
  if (block) memset(block, 0, size);
  return block;
}

// Takes null and partly built descriptors. For an item flagged as an array, a nonzero value is
// taken as a pool block owned by the descriptor, so nothing else may be stored there.
void free_descriptor(KV_Component* f, KV_MEMBER_DESC* d) {
  if (!d) return;
  if (d->name) kvstg_fee(f->pool, d->name);
  // arg_count is set before args is allocated, hence the test of args in the loop condition.
  for (uint32_t i = 0; d->args && i < d->arg_count; i++)
    if ((d->args[i].flags & OT_FLAG_ARRAY) && d->args[i].value)
      kvstg_fee(f->pool, reinterpret_cast<void*>(static_cast<uintptr_t>(d->args[i].value)));
  if (d->args) kvstg_fee(f->pool, d->args);
  kvstg_fee(f->pool, d);
}

// A descriptor with a copy of the name and room for the items.
KV_MEMBER_DESC* new_descriptor(KV_Component* f, const char* name, uint32_t arg_count) {
  auto* d = static_cast<KV_MEMBER_DESC*>(pool_alloc(f, sizeof(KV_MEMBER_DESC)));
  if (!d) return nullptr;
  d->name = kvstg_strdup(f->pool, name, nullptr);
  d->arg_count = arg_count;
  if (arg_count) d->args = static_cast<OT_DATA_NODE*>(pool_alloc(f, arg_count * sizeof(OT_DATA_NODE)));
  // Without items args stays null, and that is no failure.
  if (!d->name || (arg_count && !d->args)) {
    free_descriptor(f, d);
    return nullptr;
  }
  return d;
}

// An array definition in the factory's pool from a dimension word and the
// bounds after it (unaligned), or 0.
uint32_t array_definition(KV_Component* f, obThis* ctx, const uint8_t* record) {
  uint16_t word;
  memcpy(&word, record, sizeof word);
  const uint16_t dims = word & OB_ARRAY_DIMS_MASK;
  auto* def = static_cast<uint16_t*>(pool_alloc(f, OB_ARRAYDEF_BYTES(dims)));
  if (!def) return 0;
  // Sized for the largest count the mask lets through, so the copy below cannot overrun it.
  int32_t bounds[2 * OB_ARRAY_DIMS_MASK + 2];
  // The bounds start 4 bytes into the record and take two 32-bit numbers per dimension: 2
  // dimensions copy 16 bytes.
  memcpy(bounds, record + 4, 8u * dims);
  ob_set_arraydef(ctx, def, dims, OB_ARRAYDEF_BOUNDED_KIND, bounds);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(def));
}

bool bounded(const uint8_t* record) {
  uint16_t word;
  memcpy(&word, record, sizeof word);
  return (word & OB_ARRAY_BOUNDED_MASK) != 0;
}

// The value item of one parameter; false for a parameter the server
// cannot pass (a variable argument list).
bool parameter_item(KV_Component* f, obThis* ctx, OB_GROUP* group, const OB_PARAM_DESC& p, OT_DATA_NODE* item) {
  const uint32_t mode = OB_PARM_MODE(p.flags);
  // Refused before the item is touched, so it stays zeroed and free_descriptor finds nothing to
  // release in it.
  if (mode == OB_PASS_VARARGS) return false;
  item->value = 0;
  item->type = p.type;
  uint16_t flags = 0;
  if (p.type == 0) {
    // With no class id, the type code sits in bits 3 to 7 of the parameter flags and moves to bits
    // 1 to 5 of the item flags: 0x30 gives code 6, stored as 12.
    flags = static_cast<uint16_t>(((p.flags >> 3) & 0x1Fu) << 1);
  } else {
    // A nonzero type is a class id that has meaning only within its group, so the group must be
    // the one the prototype came from.
    const OB_CLASS_HNDL cls = OB_HNDL(group->group_id, p.type);
    if (ob_is_class_enum(ctx, cls)) {
      flags = 1u << 1;
    } else {
      if (obIsClassAutoinstantiate(ctx, cls)) flags = 2u << 1;
      // Non-enum classes get the heap style, whether or not they are autoinstantiated; enums keep
      // the default style.
      flags = OT_WITH_STYLE(flags, OT_STYLE_HEAP);
    }
  }
  if (p.flags & OB_PARM_ARRAY) {
    flags |= OT_FLAG_ARRAY;
    const OB_CONPOOL* names = group->type_table->proto_names;
    const uint32_t offset = p.array & OB_CONST_OFFSET_MASK;
    // The first check covers the 4 bytes ahead of the bounds, so that the word can be read; the
    // second covers the bounds it announces. With 2 dimensions at offset 100, data_used must be at
    // least 120. When a check fails or the array is unbounded, the item keeps its array flag with
    // value 0.
    if (p.array != OB_CONST_FAIL && offset + 4 <= names->data_used) {
      const uint8_t* record = OB_CONST_ADDR(names, offset);
      uint16_t word;
      memcpy(&word, record, sizeof word);
      if (bounded(record) && offset + 4 + 8u * (word & OB_ARRAY_DIMS_MASK) <= names->data_used)
        item->value = array_definition(f, ctx, record);
    }
  }
  if (mode == OB_PASS_REF) flags |= OT_FLAG_BYREF;
  if (mode == OB_PASS_READONLY) flags |= OT_FLAG_REFMASK;
  item->flags = flags;
  return true;
}

SH_HASH* new_table(KV_Component* f, uint32_t entries) {
  // Twice the expected entries plus one: 10 entries ask for 21, and 0 still ask for 1.
  return shhash_new(static_cast<LONG>(2 * entries + 1), key_of, 1, SHHASH_KEY_TEXT, f->pool, nullptr);
}

// The routine the name stands for in the instance's class: its slot and
// prototype, and the group the prototype's parameters belong to.
int32_t resolve(obThis* ctx, OB_OBJECT* inst, const char* name, uint16_t* slot, const OB_PROTOTYPE** proto,
                OB_GROUP** proto_group) {
  OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst);
  if (!rc) return E_FAIL;
  const char* p = strstr(name, "__");
  const size_t length = strlen(name);
  const bool marker = kvcomp_ends_in_marker(name);
  OB_GROUP* group = rc->group;
  uint16_t class_id = rc->class_id;
  // The first "__" decides. In "of_get__1" it is at 6, which is length 9 minus 3, so the search
  // goes by name. In "a__b__1" it is at 1, not 4, so what follows it is taken as a signature.
  if (!p || (marker && p == name + length - 3)) {
    // By name alone; a final "__N" is cut for the search.
    char* base = kvstg_strdup(ob_pool(ctx), name, nullptr);
    if (!base) return E_OUTOFMEMORY;
    // A non-null p here implies the marker, so exactly its three characters are cut.
    if (p) base[length - 3] = 0;
    uint16_t index = 0;
    const int32_t found = ob_find_routine_by_name(ctx, inst, base, slot, &index);
    kvstg_fee(ob_pool(ctx), base);
    if (found < 0) return found;
    if (found != 0) return E_FAIL;
    // group and class_id go in by address; the group as the call leaves it is the one handed back
    // with the prototype.
    OB_PROTO_ENTRY* entry = ob_get_prototype(ctx, &group, &class_id, *slot);
    if (!entry || !entry->record) return E_FAIL;
    *proto = entry->record;
    *proto_group = group;
    return 0;
  }
  char* base = kvstg_strdup(ob_pool(ctx), name, nullptr);
  char* signature = kvcomp_decode_signature(p + 2);
  // Stands if either the name copy or the decoded signature is null.
  int32_t result = E_OUTOFMEMORY;
  if (base && signature) {
    // Cuts the copy at the first "__", which leaves the bare routine name for the search.
    base[p - name] = 0;
    OB_GROUP* impl = nullptr;
    OB_PROTO_ENTRY* entry = nullptr;
    uint32_t status = 0;
    result = ob_find_routine_by_signature(ctx, &group, &class_id, base, signature, slot, &impl, &entry, &status, 1);
    if (result == 0 && (!entry || !entry->record)) result = E_FAIL;
    if (result == 0) {
      *proto = entry->record;
      *proto_group = impl ? impl : group;
    }
  }
  if (base) kvstg_fee(ob_pool(ctx), base);
  // The signature is released with free, while base goes back to the object pool.
  free(signature);
  return result;
}

// A method descriptor from the routine's prototype.
int32_t describe_method(KV_Component* f, obThis* ctx, OB_OBJECT* inst, const char* name, uint16_t slot,
                        const OB_PROTOTYPE* proto, OB_GROUP* group, KV_MEMBER_DESC** out) {
  const uint32_t count = OB_PROTO_PARMS(proto->flags);
  // The descriptor keeps the name as the caller sent it, marker or signature included, so the same
  // text finds it in the table next time and overloads get separate entries.
  KV_MEMBER_DESC* d = new_descriptor(f, name, count);
  if (!d) return E_OUTOFMEMORY;
  d->routine_id = slot;
  d->return_type = proto->ret_type;
  OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst);
  d->class_group = rc && rc->group ? rc->group->group_id : 0;
  const OB_PARAM_DESC* params = count ? ob_proto_params(group, proto) : nullptr;
  for (uint32_t i = 0; i < count; i++) {
    // One parameter that cannot be passed fails the whole method; the array definitions made for
    // earlier items go with the descriptor.
    if (!params || !parameter_item(f, ctx, group, params[i], &d->args[i])) {
      free_descriptor(f, d);
      return E_FAIL;
    }
  }
  *out = d;
  return 0;
}

// Builds the whole property table in one pass. A class without fields yields E_FAIL and no table,
// so the next lookup tries again.
int32_t build_properties(KV_Component* f, obThis* ctx, OB_OBJECT* inst) {
  OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst);
  if (!rc) return E_FAIL;
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* fields = ob_get_type_field_info(ctx, rc->group, rc->class_id, &count, &status, 1);
  if (!fields || !count) {
    if (fields) ob_free_memory(ctx, fields);
    return E_FAIL;
  }
  int32_t result = 0;
  f->properties = new_table(f, count);
  for (uint32_t k = 0; f->properties && k < count && result == 0; k++) {
    const OB_FIELD_INFO& info = fields[k];
    const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(info.name));
    KV_MEMBER_DESC* d = name ? new_descriptor(f, name, 1) : nullptr;
    // Unnamed fields are skipped, but k still advances, so field_index remains the position in the
    // runtime's field list.
    if (!name) continue;
    if (!d) {
      result = E_OUTOFMEMORY;
      break;
    }
    d->field_index = static_cast<uint16_t>(k);
    d->args[0] = OT_DATA_NODE{info.value, info.flags, info.type};
    if (info.flags & OT_FLAG_ARRAY) {
      // The copied value must be cleared first: free_descriptor would otherwise hand it to the
      // pool as an array definition.
      d->args[0].value = 0;
      const auto* def = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(info.array));
      if (def && bounded(def)) d->args[0].value = array_definition(f, ctx, def);
    }
    // A descriptor the table does not take has no owner, so it is freed here; the build goes on
    // without it.
    if (shhash_insert(f->properties, d) != SHHASH_INSERTED) free_descriptor(f, d);
  }
  // Can go now, as the descriptors hold their own copies of names and array definitions.
  ob_free_memory(ctx, fields);
  if (!f->properties) return E_OUTOFMEMORY;
  // A partial table must not survive, because kvcomp_find_property takes a non-null table as
  // complete.
  if (result != 0) kvcomp_drop_table(f, &f->properties);
  return result;
}

const char* event_name(uint32_t selector) {
  switch (selector) {
    case KV_EVENT_ACTIVATE: return "kvm_component_activate";
    case KV_EVENT_DEACTIVATE: return "kvm_component_deactivate";
    case KV_EVENT_CANBEPOOLED: return "kvm_component_canbepooled";
    default: return nullptr;
  }
}

// The default serves KV_EVENT_CANBEPOOLED; kvcomp_find_event has already turned unknown selectors
// away through event_name.
KV_MEMBER_DESC** event_slot(KV_Component* f, uint32_t selector) {
  switch (selector) {
    case KV_EVENT_ACTIVATE: return &f->activate_event;
    case KV_EVENT_DEACTIVATE: return &f->deactivate_event;
    default: return &f->canbepooled_event;
  }
}

}  // namespace

// Frees the descriptors before the table that lists them. Pointers earlier lookups returned from
// this table are dead afterwards; the null makes the next lookup build a new one.
void kvcomp_drop_table(KV_Component* f, SH_HASH** table) {
  if (!*table) return;
  for (void* item = shhash_get_first(*table); item; item = shhash_get_next(*table))
    free_descriptor(f, static_cast<KV_MEMBER_DESC*>(item));
  shhash_delete(*table);
  *table = nullptr;
}

void kvcomp_drop_descriptor(KV_Component* f, KV_MEMBER_DESC** desc) {
  free_descriptor(f, *desc);
  *desc = nullptr;
}

// Methods are resolved one at a time, on first use. The descriptor returned remains the factory's:
// callers must not free it, and with live edit the next method lookup does.
int32_t kvcomp_find_method(KV_Component* f, const char* name, obThis* ctx, OB_OBJECT* inst, KV_MEMBER_DESC** out) {
  *out = nullptr;
  Locked lock(f);
  if (f->live_edit) kvcomp_drop_table(f, &f->methods);
  if (f->methods) {
    if (auto* hit = static_cast<KV_MEMBER_DESC*>(shhash_search(f->methods, name))) {
      *out = hit;
      return 0;
    }
  } else {
    uint16_t functions = 0, events = 0, slots = 0;
    rtRoutineCount(ctx, 0, inst, RT_MODE_OBJECT, 0, &functions, &events, &slots);
    // Sized by the slot count, although entries are added only as names are asked for.
    f->methods = new_table(f, slots);
    if (!f->methods) return E_OUTOFMEMORY;
  }
  uint16_t slot = 0;
  const OB_PROTOTYPE* proto = nullptr;
  OB_GROUP* group = nullptr;
  int32_t result = resolve(ctx, inst, name, &slot, &proto, &group);
  // Negative codes pass through; a positive one becomes E_FAIL, so callers can rely on the sign.
  if (result != 0) return result < 0 ? result : E_FAIL;
  KV_MEMBER_DESC* d = nullptr;
  result = describe_method(f, ctx, inst, name, slot, proto, group, &d);
  if (result != 0) return result;
  if (shhash_insert(f->methods, d) != SHHASH_INSERTED) {
    free_descriptor(f, d);
    return E_OUTOFMEMORY;
  }
  *out = d;
  return 0;
}

// Unlike methods, the table holds all properties once built, so a miss is final and the runtime is
// not asked again.
int32_t kvcomp_find_property(KV_Component* f, const char* name, obThis* ctx, OB_OBJECT* inst, KV_MEMBER_DESC** out) {
  *out = nullptr;
  Locked lock(f);
  if (f->live_edit) kvcomp_drop_table(f, &f->properties);
  if (!f->properties) {
    const int32_t built = build_properties(f, ctx, inst);
    if (built != 0) return built;
  }
  auto* hit = static_cast<KV_MEMBER_DESC*>(shhash_search(f->properties, name));
  if (!hit) return E_FAIL;
  *out = hit;
  return 0;
}

int32_t kvcomp_find_event(KV_Component* f, uint32_t selector, obThis* ctx, OB_RUNTIME_CLASS* rc,
                          KV_MEMBER_DESC** out) {
  *out = nullptr;
  const char* name = event_name(selector);
  if (!name) return E_FAIL;
  Locked lock(f);
  // Fails before the cache is touched, so with live edit no descriptor is made for this event.
  if (selector == KV_EVENT_CANBEPOOLED && f->live_edit) return E_FAIL;
  KV_MEMBER_DESC** cached = event_slot(f, selector);
  if (!*cached) {
    KV_MEMBER_DESC* d = new_descriptor(f, name, 0);
    if (!d) return E_OUTOFMEMORY;
    // Set before the search, since the zero from the pool would read as a real routine id.
    d->routine_id = KV_NO_ROUTINE;
    const int32_t token = FN_SysEvtSrch(name);
    if (token >= 0 && rc && rc->group)
      d->routine_id =
          ob_get_event_id_from_token(ctx, OB_HNDL(rc->group->group_id, rc->class_id), static_cast<uint16_t>(token));
    *cached = d;
  }
  // A missing event is cached too: its descriptor stays with KV_NO_ROUTINE, and later calls fail
  // here without another search.
  if ((*cached)->routine_id == KV_NO_ROUTINE) return E_FAIL;
  *out = *cached;
  return 0;
}
