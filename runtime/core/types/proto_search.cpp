/* Searching prototype lists, listing the prototypes of a class, reading a
 * prototype's parameters. */
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obtypedef.h"
#include "winnls.h"
#include "protos_local.h"

namespace {

// Names compare without regard to case. An event may be searched with or without its '+':
// "clicked" and "+Clicked" both find "+clicked". For a function the name is compared as given.
bool name_matches(const char* stored, bool event, const char* name) {
  if (event && name[0] != '+') return stored[0] == '+' && lstrcmpiA(stored + 1, name) == 0;
  return lstrcmpiA(stored, name) == 0;
}

/* Whether a record matches the searched parameters; conflict := 1 when only
 * passing modes differ. */
bool params_match(obThis* ctx, OB_GROUP* group, const OB_PROTOTYPE* rec, OB_GROUP* param_group,
                  const OB_PARAM_DESC* params, uint32_t count, int* conflict) {
  // With equal counts of zero the loop is skipped, so a prototype without parameters matches
  // although both descriptor pointers may be null.
  if (OB_PROTO_PARMS(rec->flags) != count) return false;
  const OB_PARAM_DESC* own = ob_proto_params(group, rec);
  for (uint32_t j = 0; j < count; j++) {
    if (!own || !params) return false;
    // Only being an array or not is compared; bounds play no part in the match.
    if ((own[j].flags & OB_PARM_ARRAY) != (params[j].flags & OB_PARM_ARRAY)) return false;
    if (!pr_types_equal(ctx, group, own[j].type, param_group, params[j].type)) return false;
    // A different passing mode still matches and is reported through conflict, except that a
    // stored varargs parameter matches nothing but varargs.
    if (OB_PARM_MODE(own[j].flags) != OB_PARM_MODE(params[j].flags)) {
      if (OB_PARM_MODE(own[j].flags) == OB_PASS_VARARGS) return false;
      *conflict = 1;
    }
  }
  return true;
}

/* Rank of a search-failure reason: a later reason replaces the kept one
 * only when it ranks higher. */
int reason_rank(uint32_t reason) {
  // Indexed by reason. Reason 6 ranks highest with 9; reasons 7 and 9 share rank 3, so neither
  // replaces the other. A reason outside the table ranks -1, below every listed one.
  static const int kRanks[] = {0, 1, 2, 4, 5, 6, 9, 3, 7, 3, 8};
  return reason < sizeof kRanks / sizeof kRanks[0] ? kRanks[reason] : -1;
}

// Any mode other than the two tested here lets both functions and events through. The scripted
// filter applies to functions as well as events.
bool wanted(const OB_PROTOTYPE* rec, uint32_t mode, bool scripted_only, bool no_external) {
  bool event = (rec->flags & OB_PROTO_EVENT) != 0;
  if ((mode == OB_SEARCH_FUNCTIONS && event) || (mode == OB_SEARCH_EVENTS && !event)) return false;
  if (scripted_only && !(rec->flags2 & OB_PROTO2_SCRIPTED)) return false;
  uint32_t kind = OB_PROTO_KIND(rec->flags);
  return !(no_external && (kind == OB_PKIND_EXTERNAL || kind == OB_PKIND_NATIVE));
}

// One step of the ancestor walk. The group is kept beside the id because an ancestor may be
// defined in another group, and names and parameters must be read from that group's pools.
struct ChainClass {
  OB_GROUP* group;
  uint16_t id;
  OB_CLASS_DEF* def;
};

OB_PROTO_NAME* list_names(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint32_t mode, int with_ancestors,
                          int scripted_only, uint32_t* count, int* error, bool no_external) {
  if (count) *count = 0;
  // Failure is assumed first, so each early return reports it; only the end of the function clears
  // it.
  if (error) *error = 1;
  std::vector<ChainClass> chain;
  OB_GROUP* g = group;
  uint16_t id = class_id;
  // The limit ends the walk even if ancestor links form a loop.
  for (int n = 0; n < 1024; n++) {
    // Follows a reference to the group and id where the class is defined; the ancestor id read
    // below is then relative to that group.
    if (!g || !ob_class_indirect(ctx, &g, &id)) break;
    // The lookup gets a copy of the pointer, so g keeps the group that goes into the chain.
    OB_GROUP* dg = g;
    OB_CLASS_DEF* def = pr_class_def(ctx, &dg, id);
    if (!def) break;
    chain.push_back({g, id, def});
    if (!with_ancestors || def->header->ancestor == OB_NO_CLASS) break;
    id = def->header->ancestor;
  }
  // Only a first class that cannot be found is an error. A break further up keeps the classes
  // gathered so far.
  if (chain.empty()) return nullptr;
  uint32_t n = 0;
  // This pass must use the same filter as the filling pass: out has exactly n places and k is not
  // checked against n.
  for (const ChainClass& c : chain)
    for (uint32_t i = 0; i < c.def->header->protos; i++)
      if (wanted(c.def->proto_list[i].record, mode, scripted_only, no_external)) n++;
  OB_PROTO_NAME* out = nullptr;
  // When nothing matches, no array is allocated and the result is null with error 0, so callers
  // must tell failure by error, not by the pointer.
  if (n) {
    out = (OB_PROTO_NAME*)kvstg_alc(ob_pool(ctx), n * sizeof(OB_PROTO_NAME), ctx->value_subpool);
    if (!out) return nullptr;
  }
  uint32_t k = 0;
  // The chain runs from the class up to its root, so walking it backwards lists ancestors first:
  // w_base before w_main.
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
    const OB_TYPEDEF* td = c->group->type_table;
    const char* class_name = ob_const_text(td->classes.names, td->classes.lookup->entries[OB_CLASS_INDEX(c->id)].name);
    for (uint32_t i = 0; i < c->def->header->protos; i++) {
      const OB_PROTOTYPE* rec = c->def->proto_list[i].record;
      if (!wanted(rec, mode, scripted_only, no_external)) continue;
      OB_PROTO_NAME& r = out[k++];
      uint32_t kind = OB_PROTO_KIND(rec->flags);
      r.group_id = c->group->group_id;
      r.class_id = c->id;
      // The index within the declaring class's own list, not within the combined result.
      r.proto = (uint16_t)i;
      r.slot = rec->slot;
      r.event = (rec->flags & OB_PROTO_EVENT) != 0;
      r.name = ob_const_text(td->proto_names, rec->name);
      r.class_name = class_name;
      r.external = kind == OB_PKIND_EXTERNAL || kind == OB_PKIND_NATIVE;
      r.remote = kind == OB_PKIND_REMOTE;
      r.event_no = r.event ? rec->event_no : OB_NO_INDEX;
      r.ret_type = rec->ret_type;
      r.params = (OB_PARAM_DESC*)ob_proto_params(c->group, rec);
      r.param_count = OB_PROTO_PARMS(rec->flags);
    }
  }
  if (count) *count = n;
  if (error) *error = 0;
  return out;
}

}  // namespace

// Gives a pointer into the group's argument pool, not a copy. It is null for a prototype without
// parameters, for a missing pool, for a failed offset, and when the descriptors would reach past
// the used part of the pool.
OBEXPORT const OB_PARAM_DESC* OBAPI ob_proto_params(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  const uint32_t count = OB_PROTO_PARMS(rec->flags);
  const OB_CONPOOL* pool = group && group->type_table ? group->type_table->proto_args : nullptr;
  const uint32_t offset = rec->params & OB_CONST_OFFSET_MASK;
  if (count == 0 || !pool || rec->params == OB_CONST_FAIL || offset + count * sizeof(OB_PARAM_DESC) > pool->data_used)
    return nullptr;
  return reinterpret_cast<const OB_PARAM_DESC*>(OB_CONST_ADDR(pool, offset));
}

// Returns the index of the first match in list, or OB_NO_INDEX. conflict becomes 0 for an exact
// match, 1 when only passing modes differ and 2 when the return type differs.
OBEXPORT uint16_t OBAPI ob_prototype_search(obThis* ctx, const OB_PROTO_ENTRY* list, uint32_t count, OB_GROUP* group,
                                            uint16_t class_id, const char* name, uint32_t event_mode,
                                            uint16_t ret_type, OB_GROUP* param_group, const OB_PARAM_DESC* params,
                                            uint32_t param_count, int* conflict) {
  if (conflict) *conflict = 0;
  if (!list || !name) return OB_NO_INDEX;
  OB_GROUP* g = group;
  uint16_t id = class_id;
  // If the class cannot be resolved, the names are read from the group that was passed in.
  if (!ob_class_indirect(ctx, &g, &id)) g = group;
  if (!g || !g->type_table) return OB_NO_INDEX;
  const OB_CONPOOL* names = g->type_table->proto_names;
  for (uint32_t i = 0; i < count; i++) {
    const OB_PROTOTYPE* rec = list[i].record;
    bool event = (rec->flags & OB_PROTO_EVENT) != 0;
    if ((event_mode == OB_SEARCH_FUNCTIONS && event) || (event_mode == OB_SEARCH_EVENTS && !event)) continue;
    if (!name_matches(ob_const_text(names, rec->name), event, name)) continue;
    // Fresh for each candidate, so a mode difference found in a rejected one does not reach the
    // caller.
    int local = 0;
    // A search for events alone goes by name; in other modes an event must match the parameters
    // too.
    if (!(event_mode == OB_SEARCH_EVENTS && event) &&
        !params_match(ctx, g, rec, param_group, params, param_count, &local))
      continue;
    // A different return type does not reject the candidate, and its 2 replaces a 1 from the
    // passing modes. OB_NO_INDEX skips the comparison.
    if (ret_type != OB_NO_INDEX && ret_type != rec->ret_type) local = 2;
    if (conflict) *conflict = local;
    return (uint16_t)i;
  }
  return OB_NO_INDEX;
}

OBEXPORT uint16_t OBAPI ob_get_vtable_id_from_proto_id(obThis* ctx, OB_CLASS_HNDL cls, uint16_t proto) {
  OB_GROUP* g = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  OB_CLASS_DEF* def = pr_class_def(ctx, &g, OB_HNDL_CLASS(cls));
  // An index past the list gives OB_NO_INDEX: with two prototypes, 0 and 1 are valid and 2 is not.
  if (!def || proto >= def->header->protos || !def->proto_list) return OB_NO_INDEX;
  return def->proto_list[proto].record->slot;
}

OBEXPORT uint32_t OBAPI ob_proto_error_upgrade(obThis*, uint32_t kept, uint32_t reason) {
  // On equal rank the kept reason stays: kept 7 with new 9 gives 7, while kept 3 (rank 4) with new
  // 6 (rank 9) gives 6.
  return reason_rank(reason) > reason_rank(kept) ? reason : kept;
}

OBEXPORT OB_PROTO_NAME* OBAPI ob_get_type_proto_names(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint32_t mode,
                                                      int with_ancestors, int scripted_only, uint32_t* count,
                                                      int* error) {
  return list_names(ctx, group, class_id, mode, with_ancestors, scripted_only, count, error, false);
}

// Differs from the plain listing only in leaving out external and native prototypes.
OBEXPORT OB_PROTO_NAME* OBAPI ob_get_type_proto_names_for_ide(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                              uint32_t mode, int with_ancestors, int scripted_only,
                                                              uint32_t* count, int* error) {
  return list_names(ctx, group, class_id, mode, with_ancestors, scripted_only, count, error, true);
}
