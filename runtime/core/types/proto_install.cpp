/* Installing the work list as a class's prototype list, and rebuilding a
 * class's list when a prototype is added, cloned or deleted. */
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obgroup.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/oblookup.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "protos_local.h"

namespace {

constexpr uint16_t kRoutineSymbolFlags = 0x1500;
// These bits of a routine symbol's flags survive when link_routines rewrites the rest.
constexpr uint16_t kRoutineSymbolKindMask = 0x003E;

/* The stored name without the leading "+" of an event. */
std::string plain_name(const char* stored, bool event) {
  return event && stored[0] == '+' ? std::string(stored + 1) : std::string(stored);
}

/* Copies a text of one group's name pool into another's; OB_CONST_FAIL for
 * none or when it cannot be stored. */
uint32_t copy_name(obThis* ctx, const OB_GROUP* from, uint32_t offset, OB_GROUP* to) {
  // "None" comes back as the same value as a failure, so a caller must check the offset first if
  // it has to tell them apart, as copy_params does.
  if (offset == OB_CONST_FAIL) return OB_CONST_FAIL;
  const char* text = ob_const_text(from->type_table->proto_names, offset);
  return ob_add_const_data(ctx, to->type_table->proto_names, text, OB_CONST_TEXT, 0, (uint32_t)strlen(text) + 1);
}

/* The parameter descriptors of a record of one group with their names and
 * array descriptors copied into another group's name pool; false when a
 * pool is full. */
bool copy_params(obThis* ctx, const OB_GROUP* from, const OB_PROTOTYPE* rec, OB_GROUP* to,
                 std::vector<OB_PARAM_DESC>* out) {
  // Name and array fields are offsets into the source group's pool and mean nothing in another
  // pool, so each one is stored anew and replaced in the copied descriptor.
  const OB_PARAM_DESC* params = ob_proto_params(from, rec);
  uint32_t count = OB_PROTO_PARMS(rec->flags);
  // A record without parameters may give a null pointer. Both ends of the range are then null and
  // the result is an empty vector.
  out->assign(params, params ? params + count : params);
  const OB_CONPOOL* names = from->type_table->proto_names;
  for (OB_PARAM_DESC& p : *out) {
    if (p.name != OB_CONST_FAIL && (p.name = copy_name(ctx, from, p.name, to)) == OB_CONST_FAIL) return false;
    if (p.array == OB_CONST_FAIL) continue;
    // The array field holds more than the offset, so the offset is masked out before use.
    uint32_t offset = p.array & OB_CONST_OFFSET_MASK;
    // The 4-byte head must lie within the used data before its dimension count is read. The full
    // length is checked again once that count is known.
    if (offset + 4 > names->data_used) return false;
    const uint8_t* def = OB_CONST_ADDR(names, offset);
    uint16_t word;
    // Copying the word avoids reading it through a pointer that may not be aligned.
    memcpy(&word, def, sizeof word);
    // The length follows from the dimension count: for two dimensions it is the 4-byte head plus
    // two bounds records.
    uint32_t length = 4 + (word & OB_ARRAY_DIMS_MASK) * sizeof(OB_ARRAY_BOUNDS);
    if (offset + length > names->data_used) return false;
    p.array = ob_add_const_data(ctx, to->type_table->proto_names, def, OB_CONST_ARRAYDEF, 1, length);
    if (p.array == OB_CONST_FAIL) return false;
  }
  return true;
}

/* Declares into the work list, for the group, a copy of a record held by
 * another group; the declaration's status. */
int redeclare(obThis* ctx, const OB_GROUP* from, const OB_PROTOTYPE* rec, OB_GROUP* to, uint16_t class_id,
              uint16_t symbol, uint16_t* index) {
  std::vector<OB_PARAM_DESC> params;
  // A failed copy reports 2, the same status that the declaration uses when something cannot be
  // stored. The caller's index is not written in that case.
  if (!copy_params(ctx, from, rec, to, &params)) return 2;
  bool event = (rec->flags & OB_PROTO_EVENT) != 0;
  const OB_CONPOOL* names = from->type_table->proto_names;
  // The texts are held as strings of their own, because declaring adds to the target's pool, and
  // that can be the very pool they are read from. The plus sign of an event is taken off here and
  // put back by the declaration.
  std::string name = plain_name(ob_const_text(names, rec->name), event);
  std::string library = rec->library != OB_CONST_FAIL ? ob_const_text(names, rec->library) : "";
  std::string alias = rec->alias != OB_CONST_FAIL ? ob_const_text(names, rec->alias) : "";
  int status = 0;
  *index = ob_type_proto_decl(ctx, to, class_id, name.c_str(), event, rec->ret_type, symbol, params.data(),
                              (uint32_t)params.size(), OB_PROTO_KIND(rec->flags),
                              rec->library != OB_CONST_FAIL ? library.c_str() : nullptr,
                              rec->alias != OB_CONST_FAIL ? alias.c_str() : nullptr, rec->sysfunc,
                              OB_PROTO_ORIGIN(rec->flags), OB_PROTO_ACCESS(rec->flags),
                              rec->flags2 & OB_PROTO2_DECLARED, rec->flags2 & OB_PROTO2_SCRIPTED,
                              // a binding the record's class inherited is no binding of the copy's
                              (rec->flags2 & OB_PROTO2_INHERITED_EVENT) ? (uint16_t)OB_NO_TOKEN : rec->event_no,
                              rec->flags2 & OB_PROTO2_FORWARD, &status);
  return status;
}

/* Counts and indexes of an installed list written into the class header. */
void write_counts(OB_CLASS_DEF* def, const OB_PROTO_WORK* w) {
  OB_CLASS_HEADER* h = def->header;
  h->protos = (uint16_t)w->count;
  // The counters start again from zero for the whole list. Three functions and two events, one of
  // them scripted, give 5 prototypes, 3 functions, 2 events and 1 scripted event.
  h->func_protos = h->event_protos = h->scripted_events = 0;
  for (uint32_t i = 0; i < w->count; i++) {
    const OB_PROTOTYPE& rec = w->records[i];
    if (rec.flags & OB_PROTO_EVENT) {
      h->event_protos++;
      if (rec.flags2 & OB_PROTO2_SCRIPTED) h->scripted_events++;
    } else {
      h->func_protos++;
    }
  }
  // The header names the last prototype only if it is a function. After an event it holds
  // OB_NO_INDEX.
  h->last_proto = w->last_event ? (uint16_t)OB_NO_INDEX : w->last;
}

/* Lets the routine record and the routine symbol of each prototype know
 * its index. */
void link_routines(obThis* ctx, OB_CLASS_DEF* def) {
  OB_LOOKUP* symbols = def->routine_names.lookup;
  for (uint32_t i = 0; i < def->header->protos; i++) {
    const OB_PROTOTYPE* rec = def->proto_list[i].record;
    uint32_t external = 0;
    // A prototype without code has no routine to look up. One that has code may still yield no
    // routine or no header, and both are checked before the index is written.
    OB_ROUTINE* routine = rec->code != OB_NO_INDEX ? ob_fetch_routine(ctx, def, rec->code, &external) : nullptr;
    if (routine && routine->header) routine->header->proto = (uint16_t)i;
    // A symbol index may be absent or lie beyond the lookup, and such a prototype is left without
    // a link.
    if (rec->symbol != OB_NO_INDEX && symbols && rec->symbol < symbols->count) {
      // The symbol's value becomes the prototype's index. Since a rebuild can shift indexes, this
      // has to run after each installation.
      OT_DATA_NODE& v = symbols->entries[rec->symbol].value;
      v.value = i;
      v.flags = (uint16_t)(kRoutineSymbolFlags | (v.flags & kRoutineSymbolKindMask));
      v.type = OB_NO_CLASS;
    }
  }
}

}  // namespace

OBEXPORT void OBAPI ob_type_process_protos(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  // The lookup may change g to the group that holds the definition. The new lists are allocated
  // from that group's subpool, not from that of the group passed in.
  OB_CLASS_DEF* def = pr_class_def(ctx, &g, class_id);
  OB_PROTO_WORK* w = pr_work(ctx);
  if (!def || !w) return;
  // The class's routines get new records: what was found in the old ones is
  // found again.
  ob_group_generation_raise();
  KVSTG_POOL* pool = ob_pool(ctx);
  OB_PROTOTYPE* records = nullptr;
  OB_PROTO_ENTRY* list = nullptr;
  // With an empty work list both pointers stay null, and the class ends up with no prototypes.
  if (w->count) {
    records = (OB_PROTOTYPE*)kvstg_alc(pool, w->count * sizeof(OB_PROTOTYPE), g->subpool);
    list = (OB_PROTO_ENTRY*)kvstg_alc(pool, w->count * sizeof(OB_PROTO_ENTRY), g->subpool);
    if (!records || !list) {
      kvstg_fee(pool, records);
      kvstg_fee(pool, list);
      return;
    }
    // The class gets copies of its own, because the session's list is reused for other classes.
    memcpy(records, w->records, w->count * sizeof(OB_PROTOTYPE));
    // The entries must point at the new records, not at those in the work list. The native pointer
    // is carried over.
    for (uint32_t i = 0; i < w->count; i++) list[i] = {&records[i], w->entries[i].native};
  }
  // The old lists are released only once the new ones exist, so a failed allocation above leaves
  // the class with its former prototypes. Record pointers taken from the class earlier are invalid
  // from here on.
  if (def->proto_records) kvstg_fee(pool, def->proto_records);
  if (def->proto_list) kvstg_fee(pool, def->proto_list);
  def->proto_records = records;
  def->proto_list = list;
  // The order matters: link_routines runs up to the prototype count that write_counts sets, and
  // both it and the table build work on the lists assigned just above.
  write_counts(def, w);
  link_routines(ctx, def);
  ob_build_proto_vtable(ctx, g, def);
}

OBEXPORT int OBAPI ob_type_reprocess_protos(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                            int event, const OB_PARAM_DESC* params, uint32_t param_count,
                                            int drop_origin1) {
  // Loads the class's prototypes into the emptied work list, leaving out those to be dropped. The
  // class itself does not change until ob_type_process_protos installs the result.
  ob_proto_work_clear(ctx, 0);
  if (!pr_work(ctx)) return 2;
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = pr_class_def(ctx, &g, class_id);
  // A class without a definition counts as success with an empty list.
  if (!def) return 0;
  for (uint32_t i = 0; i < def->header->protos; i++) {
    const OB_PROTO_ENTRY* entry = &def->proto_list[i];
    const OB_PROTOTYPE* rec = entry->record;
    int conflict = 0;
    // The search gets a list of a single entry, so a result of 0 means that this very prototype
    // matches and is to be left out. With a null name nothing is left out this way.
    if (name && ob_prototype_search(ctx, entry, 1, group, class_id, name, event ? OB_SEARCH_EVENTS : OB_SEARCH_FUNCTIONS,
                                    OB_NO_INDEX, group, params, param_count, &conflict) == 0)
      continue;
    if (drop_origin1 && OB_PROTO_ORIGIN(rec->flags) == 1) continue;
    // If another group holds the definition, the record's offsets belong to that group's pools and
    // the prototype has to be declared anew. Within the same group the offsets stay valid, so the
    // record is copied whole, together with its native pointer.
    if (g != group) {
      uint16_t index;
      int status = redeclare(ctx, g, rec, group, class_id, rec->symbol, &index);
      if (status != 0) return status;
    } else if (pr_work_append(ctx, rec, entry->native) == OB_NO_INDEX) {
      return 2;
    }
  }
  return 0;
}

OBEXPORT uint16_t OBAPI ob_type_proto_add(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                          int event, uint16_t ret_type, uint16_t symbol, const OB_PARAM_DESC* params,
                                          uint32_t param_count, uint32_t kind, const char* library, const char* alias,
                                          uint16_t sysfunc, uint32_t origin, uint32_t access, int declared,
                                          int scripted, uint16_t event_no, int forward, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = ob_type_reprocess_protos(ctx, group, class_id, nullptr, 0, nullptr, 0, 0);
  if (*status != 0) return OB_NO_INDEX;
  uint16_t index = ob_type_proto_decl(ctx, group, class_id, name, event, ret_type, symbol, params, param_count, kind,
                                      library, alias, sysfunc, origin, access, declared, scripted, event_no, forward,
                                      status);
  // The class is rebuilt only for a new prototype. If an equal one exists, the status is 1, its
  // index is returned and the class keeps its lists.
  if (*status == 0) ob_type_process_protos(ctx, group, class_id);
  return index;
}

OBEXPORT uint16_t OBAPI ob_type_proto_clone(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint16_t source_slot,
                                            OB_GROUP* target_group, uint16_t target_class, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 2;
  OB_GROUP* g = group;
  uint16_t id = class_id;
  // Resolution writes to g and id, so copies are used, and the slot entry is compared below with
  // the resolved class.
  if (!g || !ob_class_indirect(ctx, &g, &id)) return OB_NO_INDEX;
  OB_GROUP* dg = g;
  OB_CLASS_DEF* def = pr_class_def(ctx, &dg, id);
  if (!def || !def->vtable || source_slot >= def->header->vtable_size) return OB_NO_INDEX;
  const OB_VTABLE_ENTRY& slot = def->vtable[source_slot];
  // The slot must be implemented by this class itself. An inherited entry names another class and
  // is refused with status 2.
  if (slot.group_id != g->group_id || slot.class_id != id || slot.proto >= def->header->protos) return OB_NO_INDEX;
  /* the record is copied before the reload may move the target's pools */
  OB_PROTOTYPE rec = *def->proto_list[slot.proto].record;
  *status = ob_type_reprocess_protos(ctx, target_group, target_class, nullptr, 0, nullptr, 0, 0);
  if (*status != 0) return OB_NO_INDEX;
  uint16_t index = OB_NO_INDEX;
  *status = redeclare(ctx, g, &rec, target_group, target_class, OB_NO_INDEX, &index);
  // The clone has neither symbol nor code, since redeclare is given no symbol and a declaration
  // leaves the code unset. As with adding, an equal prototype in the target gives status 1 and no
  // rebuild.
  if (*status == 0) ob_type_process_protos(ctx, target_group, target_class);
  return index;
}

OBEXPORT int OBAPI ob_type_proto_delete(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint16_t proto) {
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = pr_class_def(ctx, &g, class_id);
  if (!def || proto >= def->header->protos) return 0;
  const OB_PROTOTYPE* rec = def->proto_list[proto].record;
  bool event = (rec->flags & OB_PROTO_EVENT) != 0;
  // Name and parameters are copied out because the reload and installation that follow use them
  // while the class's records are being replaced. The plus sign may stay on an event's name, as
  // the event search accepts both forms.
  std::string name = ob_const_text(g->type_table->proto_names, rec->name);
  const OB_PARAM_DESC* p = ob_proto_params(g, rec);
  std::vector<OB_PARAM_DESC> params(p, p ? p + OB_PROTO_PARMS(rec->flags) : p);
  // Deleting means reloading everything except the match and installing the rest. If the reload
  // fails, the class still has its old lists, as nothing has been installed yet.
  if (ob_type_reprocess_protos(ctx, group, class_id, name.c_str(), event, params.data(), (uint32_t)params.size(), 0) !=
      0)
    return 0;
  ob_type_process_protos(ctx, group, class_id);
  return 1;
}

OBEXPORT uint16_t OBAPI ob_declare_external_event_type(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                       uint16_t ancestor, int* status) {
  // A class may be in the middle of being compiled, so its work list is set aside. With the
  // pointer null, the nested declaration gets a fresh list and cannot mix its prototypes with the
  // outer ones.
  OB_PROTO_WORK* saved = ctx->proto_work;
  ctx->proto_work = nullptr;
  uint16_t result = ob_type_declare_vtab(ctx, group, class_id, ancestor, status);
  // Releasing has to come before the saved pointer is put back, or the outer list would be the one
  // freed.
  ob_proto_work_clear(ctx, 1);
  ctx->proto_work = saved;
  return result;
}

void OBAPI ob_proto_set_routine(obThis*, OB_CLASS_DEF* def, uint16_t index, uint16_t routine_id) {
  if (!def || !def->header || !def->proto_list || index >= def->header->protos) return;
  OB_PROTOTYPE* rec = def->proto_list[index].record;
  // A call's kept route names the routine record that the prototype named.
  if (rec->code != routine_id) ob_group_generation_raise();
  rec->code = routine_id;
  rec->flags2 |= OB_PROTO2_SCRIPTED;
  // The events are counted afresh rather than by adding one, because the prototype may be a
  // function or may have been scripted already. Setting the routine of the same event twice leaves
  // the count unchanged.
  uint16_t scripted = 0;
  for (uint16_t k = 0; k < def->header->protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    if ((p->flags & OB_PROTO_EVENT) && (p->flags2 & OB_PROTO2_SCRIPTED)) ++scripted;
  }
  def->header->scripted_events = scripted;
}
