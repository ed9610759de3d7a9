// Resolution of a call over the virtual-table slots of a class: the
// argument descriptions, the candidates the slots give, and the check
// against ancestors' conflicting prototypes.
#include <string.h>

#include "kvstg.h"
#include "core/api/obclassref.h"
#include "overload_local.h"
#include "core/api/obmgr.h"

namespace {

// The descriptions, chains, scores and event names allocated in this file come from this subpool
// and are given back singly with kvstg_fee.
KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->value_subpool; }

// Length of a class's ancestry up to a class that is no class or whose
// definition is of a special kind; the links in out when given.
uint32_t ancestry(obThis* ctx, OB_GROUP* group, uint16_t cls, OB_CLASS_LINK* out) {
  // The class itself counts, so the result is at least 1. The function is called twice with the
  // same arguments, first without out to learn the size and then to fill it, so both walks have to
  // stop at the same class.
  uint32_t n = 0;
  for (;;) {
    // The position in the chain is the distance from the class: link 0 is the class itself, link 1
    // its ancestor. match_object returns this index as the rating.
    if (out) out[n] = {group, cls};
    n++;
    OB_CLASS_DEF* def = overload::class_def(ctx, group, cls);
    if (!def || !def->header) break;
    uint16_t ancestor = def->header->ancestor;
    if (ancestor == OB_NO_CLASS || !ob_class_indirect(ctx, &group, &ancestor)) break;
    // The ancestor is examined before the walk moves on to it, so a class of a special kind is not
    // entered in the chain.
    OB_CLASS_DEF* next = overload::class_def(ctx, group, ancestor);
    if (!next || OB_TREC_KIND(next->record->flags) != OB_DESC_CLASS) break;
    cls = ancestor;
  }
  return n;
}

// Name of the call as the prototypes store it: events with a leading "+".
const char* stored_name(obThis* ctx, const char* name, int event, char** owned) {
  *owned = nullptr;
  // A name that already has its plus is used as it is, and owned stays null. The caller frees
  // owned and not the returned pointer, which may be its own name.
  if (!event || name[0] == '+') return name;
  const size_t n = strlen(name);
  // Two bytes more than the text: the plus and the terminating zero. "ue_done" has 7 characters
  // and takes 9 bytes.
  char* s = (char*)kvstg_alc(ob_pool(ctx), (DWORD)(n + 2), values_of(ctx));
  if (!s) return nullptr;
  s[0] = '+';
  memcpy(s + 1, name, n + 1);
  *owned = s;
  return s;
}

}  // namespace

// A call has at most this many arguments (the argument counts of calls
// are 16-bit), so that no size computed from a count can overflow.
constexpr uint32_t kMaxArgs = 0xFFFFu;

// Builds one description per argument, or nothing at all: one argument that cannot be described
// makes the whole result null. Null is also the answer for a count of 0, so callers have to look
// at the count before they take null for a failure. The result is released with ob_free_arg_descs.
OBEXPORT OB_ARG_DESC* OBAPI ob_describe_args(obThis* ctx, const OB_ARG_TYPE* args, uint32_t count) {
  if (count == 0 || count > kMaxArgs) return nullptr;
  OB_ARG_DESC* d = (OB_ARG_DESC*)kvstg_alc(ob_pool(ctx), count * sizeof(OB_ARG_DESC), values_of(ctx));
  if (!d) return nullptr;
  // The zeroed chain pointers let ob_free_arg_descs run over a half-filled array when a later
  // argument fails.
  memset(d, 0, count * sizeof(OB_ARG_DESC));
  for (uint32_t i = 0; i < count; i++) {
    const OB_ARG_TYPE& a = args[i];
    d[i].category = ob_arg_category(a.type);
    d[i].by_ref = (a.flags & OB_ARGT_BYREF) != 0;
    d[i].array = (a.flags & OB_ARGT_ARRAY) != 0;
    d[i].type = a.type;
    d[i].dims = a.dims;
    // The bounds are borrowed from the caller's argument and are not freed with the description.
    d[i].bounds = a.bounds;
    bool ok = d[i].category != OB_ARGCAT_NOCLASS;
    if (ok && d[i].category == OB_ARGCAT_CLASS) {
      // An argument without a group belongs to the system group. The indirection below may replace
      // both group and class, and the resolved pair is what gets stored, because match_object
      // compares it with the declared class after resolving that one in the same way.
      OB_GROUP* group = a.group_id == OB_NO_GROUP ? ctx->system_group : ob_group_find(ctx, a.group_id);
      uint16_t cls = a.type;
      ok = group && ob_class_indirect(ctx, &group, &cls);
      if (ok) {
        d[i].type = cls;
        d[i].group = group;
        const uint32_t n = ancestry(ctx, group, cls, nullptr);
        OB_CLASS_LINK* chain = (OB_CLASS_LINK*)kvstg_alc(ob_pool(ctx), n * sizeof(OB_CLASS_LINK), values_of(ctx));
        ok = chain != nullptr;
        if (ok) {
          ancestry(ctx, group, cls, chain);
          d[i].chain = chain;
          d[i].chain_length = n;
        }
      }
    }
    if (!ok) {
      // Includes the failing argument itself; its chain is either set or still null.
      ob_free_arg_descs(ctx, d, i + 1);
      return nullptr;
    }
  }
  return d;
}

// The count must not exceed the number of descriptions allocated. Null is accepted, which covers
// calls without arguments.
OBEXPORT void OBAPI ob_free_arg_descs(obThis* ctx, OB_ARG_DESC* descs, uint32_t count) {
  if (!descs) return;
  for (uint32_t i = 0; i < count; i++)
    if (descs[i].chain) kvstg_fee(ob_pool(ctx), (void*)descs[i].chain);
  kvstg_fee(ob_pool(ctx), descs);
}

// Offers the filled slots of the class's virtual table to the matcher and returns the prototype
// entry of the winner. On success group and class_id move to the class that implements the
// routine, while slot remains an index into the table of the class passed in. On failure both keep
// their values and reason tells why.
OBEXPORT OB_PROTO_ENTRY* OBAPI ob_type_proto_search(obThis* ctx, OB_GROUP** group, uint16_t* class_id,
                                                    const char* name, int event, int access_type,
                                                    const OB_ARG_TYPE* args, uint32_t arg_count, uint32_t* reason,
                                                    uint16_t* proto, uint16_t* slot) {
  *reason = OB_REASON_NO_NAME;
  *proto = OB_NO_INDEX;
  *slot = OB_NO_INDEX;
  OB_CLASS_DEF* def = overload::class_def(ctx, *group, *class_id);
  if (!def || !def->header || !def->vtable) return nullptr;
  // Tested ahead of ob_describe_args, whose null for too many arguments would otherwise be
  // reported as a mismatch of types.
  if (arg_count > kMaxArgs) {
    *reason = OB_REASON_ARG_COUNT;
    return nullptr;
  }
  OB_ARG_DESC* descs = ob_describe_args(ctx, args, arg_count);
  // Room for two arrays of 16-bit scores: 3 arguments take 12 bytes, the second array starting at
  // word 3.
  uint16_t* scores = arg_count ? (uint16_t*)kvstg_alc(ob_pool(ctx), 4 * arg_count, values_of(ctx)) : nullptr;
  char* owned = nullptr;
  const char* call_name = stored_name(ctx, name, event, &owned);
  // Without arguments the null descriptions and scores are normal, hence the test of the count. An
  // argument that cannot be described and a failed allocation both end here as
  // OB_REASON_ARG_TYPES.
  if ((arg_count && (!descs || !scores)) || !call_name) {
    *reason = OB_REASON_ARG_TYPES;
    ob_free_arg_descs(ctx, descs, arg_count);
    if (scores) kvstg_fee(ob_pool(ctx), scores);
    if (owned) kvstg_fee(ob_pool(ctx), owned);
    return nullptr;
  }
  OB_MATCH m;
  ob_match_begin(&m, call_name, event, access_type, descs, arg_count, scores, scores + arg_count);
  // Slots are offered in ascending order, which matters because the matcher lets an earlier exact
  // fit end the search.
  for (uint16_t s = 0; s < def->header->vtable_size && !m.done; s++) {
    const OB_VTABLE_ENTRY& e = def->vtable[s];
    if (e.proto == OB_NO_INDEX) continue;
    // An inherited slot may be implemented in another group; the lookup is spared when it is the
    // caller's own.
    OB_GROUP* impl_group = e.group_id == (*group)->group_id ? *group : ob_group_find(ctx, e.group_id);
    OB_CLASS_DEF* impl = impl_group ? overload::class_def(ctx, impl_group, e.class_id) : nullptr;
    if (!impl || !impl->header || e.proto >= impl->header->protos) continue;
    const OB_PROTOTYPE* rec = impl->proto_list[e.proto].record;
    // A script slot without a routine has nothing to run; a native, system,
    // external or remote routine runs without one (the system functions'
    // slots, a system class's bound methods).
    if (e.routine_id == OB_NO_INDEX && OB_PROTO_KIND(rec->flags) == OB_PKIND_SCRIPT) continue;
    OB_MATCH_CANDIDATE c;
    c.name = overload::proto_name(impl_group, rec);
    c.event = (rec->flags & OB_PROTO_EVENT) != 0;
    c.access_level = OB_PROTO_ACCESS(rec->flags);
    c.other_group = impl_group != *group;
    c.system_group = impl_group->group_id == ctx->system_group_id;
    c.group = impl_group;
    c.params = ob_proto_params(impl_group, rec);
    c.param_count = c.params ? OB_PROTO_PARMS(rec->flags) : 0;
    c.slot = s;
    ob_match_candidate(ctx, &m, &c);
  }
  // The matcher works on the descriptions and scores, so they are freed after it has finished.
  const int32_t best = ob_match_end(&m);
  *reason = m.reason;
  ob_free_arg_descs(ctx, descs, arg_count);
  if (scores) kvstg_fee(ob_pool(ctx), scores);
  if (owned) kvstg_fee(ob_pool(ctx), owned);
  if (best < 0) return nullptr;
  *slot = (uint16_t)best;
  // The slot went through the same lookups in the loop before it could become a candidate, so they
  // are not checked again.
  const OB_VTABLE_ENTRY& e = def->vtable[best];
  OB_GROUP* impl_group = e.group_id == (*group)->group_id ? *group : ob_group_find(ctx, e.group_id);
  *group = impl_group;
  *class_id = e.class_id;
  *proto = e.proto;
  return &overload::class_def(ctx, impl_group, e.class_id)->proto_list[e.proto];
}

// Resolves the call as ob_type_proto_search does and then refuses the result if an ancestor of the
// implementing class has a conflicting prototype. Returns the routine's symbol, or OB_NO_INDEX.
// The return type, kind and library are written on success alone; library is null unless the kind
// is external or native.
OBEXPORT uint16_t OBAPI ob_type_proto_ref(obThis* ctx, OB_GROUP** group, uint16_t* class_id, const char* name,
                                          int event, int access_type, const OB_ARG_TYPE* args, uint32_t arg_count,
                                          uint16_t* ret_type, uint32_t* kind, const char** library, uint16_t* proto,
                                          uint16_t* slot, uint32_t* reason) {
  *reason = OB_REASON_NO_NAME;
  *slot = OB_NO_INDEX;
  *proto = OB_NO_INDEX;
  if (!*group || !ob_class_indirect(ctx, group, class_id)) return OB_NO_INDEX;
  OB_PROTO_ENTRY* entry =
      ob_type_proto_search(ctx, group, class_id, name, event, access_type, args, arg_count, reason, proto, slot);
  if (!entry) return OB_NO_INDEX;
  const OB_PROTOTYPE* rec = entry->record;
  // group and class_id already name the implementing class here, so the check starts from its
  // ancestors and not from those of the class called.
  if (ob_proto_overload_search(ctx, *group, *class_id, overload::proto_name(*group, rec),
                               (rec->flags & OB_PROTO_EVENT) != 0, rec->ret_type, ob_proto_params(*group, rec),
                               OB_PROTO_PARMS(rec->flags))) {
    *slot = OB_NO_INDEX;
    *reason = OB_REASON_CONFLICT;
    return OB_NO_INDEX;
  }
  *ret_type = rec->ret_type;
  *kind = OB_PROTO_KIND(rec->flags);
  *library = (*kind == OB_PKIND_EXTERNAL || *kind == OB_PKIND_NATIVE)
                 ? ob_const_text((*group)->type_table->proto_names, rec->library)
                 : nullptr;
  return rec->symbol;
}

// Looks at the ancestors, not at the class itself, and returns 1 at the first one with a conflict,
// 0 once the ancestry ends.
OBEXPORT int OBAPI ob_proto_overload_search(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                            int event, uint16_t ret_type, const OB_PARAM_DESC* params,
                                            uint32_t param_count) {
  OB_GROUP* g = group;
  uint16_t cls = class_id;
  for (;;) {
    OB_CLASS_DEF* def = overload::class_def(ctx, g, cls);
    if (!def || !def->header) return 0;
    uint16_t ancestor = def->header->ancestor;
    if (ancestor == OB_NO_CLASS || !ob_class_indirect(ctx, &g, &ancestor)) return 0;
    cls = ancestor;
    OB_CLASS_DEF* anc = overload::class_def(ctx, g, cls);
    if (!anc || !anc->header) return 0;
    int conflict = 0;
    // The result of the search is not needed, just its conflict flag. Two groups are passed: g,
    // which follows the ancestor, and group, which stays with the parameters being compared.
    ob_prototype_search(ctx, anc->proto_list, anc->header->protos, g, cls, name,
                        event ? OB_SEARCH_EVENTS : OB_SEARCH_FUNCTIONS, ret_type, group, params, param_count,
                        &conflict);
    if (conflict) return 1;
  }
}
