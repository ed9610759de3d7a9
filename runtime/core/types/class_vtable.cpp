/* The virtual table of a class and its event map: built from the
 * prototypes, compacted to the overrides before writing and expanded again
 * after reading. */
#include <string.h>

#include <vector>

#include "class_local.h"
#include "core/api/obevent.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"

namespace {

OB_VTABLE_ENTRY* new_table(obThis* ctx, OB_GROUP* group, uint32_t size) {
  auto* t = (OB_VTABLE_ENTRY*)kvstg_alc(ob_pool(ctx), (size + 1) * (uint32_t)sizeof(OB_VTABLE_ENTRY), group->subpool);
  if (t) memset(t, 0xFF, (size + 1) * sizeof(OB_VTABLE_ENTRY));
  return t;
}

void free_tables(obThis* ctx, OB_CLASS_DEF* def) {
  cl_free(ctx, def->vtable);
  cl_free(ctx, def->event_map);
  def->vtable = nullptr;
  def->event_map = nullptr;
}

void clear_counts(OB_CLASS_HEADER* h) {
  h->vtable_size = 0;
  h->func_slots = 0;
  h->event_slots = 0;
  h->event_pairs = 0;
}

/* The slot an own prototype overrides: the first ancestor, from the root
 * down, with a prototype of the same kind, name and signature. */
bool overridden_slot(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, const OB_PROTOTYPE* p, uint16_t* slot,
                     uint16_t* token) {
  struct Link {
    OB_GROUP* group;
    uint16_t id;
    OB_CLASS_DEF* def;
  } chain[kClMaxChain];
  int depth = 0;
  OB_GROUP* g = group;
  uint16_t id = OB_NO_CLASS;
  for (OB_CLASS_DEF* a = cl_ancestor(ctx, group, def, &g, &id); a && depth < kClMaxChain;
       a = cl_ancestor(ctx, g, a, &g, &id))
    chain[depth++] = {g, id, a};
  const OB_TYPEDEF* td = group->type_table;
  const char* name = (const char*)OB_CONST_ADDR(td->proto_names, p->name);
  bool event = (p->flags & OB_PROTO_EVENT) != 0;
  uint32_t count = OB_PROTO_PARMS(p->flags);
  const OB_PARAM_DESC* params =
      count && p->params != 0xFFFFu ? (const OB_PARAM_DESC*)OB_CONST_ADDR(td->proto_args, p->params) : nullptr;
  for (int i = depth - 1; i >= 0; --i) {
    const Link& l = chain[i];
    if (!l.def->proto_list || !l.def->header->protos) continue;
    int conflict = 0;
    uint16_t k = ob_prototype_search(ctx, l.def->proto_list, l.def->header->protos, l.group, l.id, name,
                                     event ? OB_SEARCH_EVENTS : OB_SEARCH_FUNCTIONS, 0xFFFF, group, params, count,
                                     &conflict);
    if (k == OB_NO_INDEX) continue;
    const OB_PROTOTYPE* found = l.def->proto_list[k].record;
    *slot = found->slot;
    *token = found->event_no;
    return found->slot != OB_NO_INDEX;
  }
  return false;
}

/* Inserts {token, slot} at its sorted place unless the token is there. */
void map_insert(OB_EVENT_PAIR* map, uint16_t* pairs, uint16_t token, uint16_t slot) {
  uint16_t n = *pairs, at = 0;
  while (at < n && map[at].token < token) ++at;
  if (at < n && map[at].token == token) return;
  memmove(&map[at + 1], &map[at], (n - at) * sizeof(OB_EVENT_PAIR));
  map[at] = {token, slot};
  *pairs = (uint16_t)(n + 1);
}

/* Drops the pairs of the token and those of the slot, keeping the order. */
void map_drop(OB_EVENT_PAIR* map, uint16_t* pairs, uint16_t token, uint16_t slot) {
  uint16_t kept = 0;
  for (uint16_t i = 0; i < *pairs; ++i)
    if (map[i].token != token && map[i].slot != slot) map[kept++] = map[i];
  *pairs = kept;
}

}  // namespace

OBEXPORT int OBAPI ob_build_proto_vtable(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  if (!group || !def || !def->header) return 0;
  ob_group_generation_raise();
  OB_CLASS_HEADER* h = def->header;
  uint32_t own = h->protos;
  if (own && !def->proto_list) {
    clear_counts(h);
    return 0;
  }
  free_tables(ctx, def);
  OB_CLASS_DEF* adef = cl_ancestor(ctx, group, def, nullptr, nullptr);
  const OB_CLASS_HEADER* ah = adef ? adef->header : nullptr;
  uint32_t inherited = ah && adef->vtable ? ah->vtable_size : 0;
  uint16_t pairs = ah && adef->event_map ? ah->event_pairs : 0;
  uint32_t size = own + inherited;
  OB_VTABLE_ENTRY* table = new_table(ctx, group, size);
  auto* map = (OB_EVENT_PAIR*)kvstg_alc(ob_pool(ctx), (own + pairs + 1) * (uint32_t)sizeof(OB_EVENT_PAIR),
                                        group->subpool);
  if (!table || !map || size > 0xFFFFu) {
    cl_free(ctx, table);
    cl_free(ctx, map);
    clear_counts(h);
    return 0;
  }
  memset(map, 0, (own + pairs + 1) * sizeof(OB_EVENT_PAIR));
  if (inherited) memcpy(table, adef->vtable, inherited * sizeof(OB_VTABLE_ENTRY));
  if (pairs) memcpy(map, adef->event_map, pairs * sizeof(OB_EVENT_PAIR));
  h->func_slots = ah ? ah->func_slots : 0;
  h->event_slots = ah ? ah->event_slots : 0;
  def->vtable = table;
  def->event_map = map;
  uint32_t next = inherited;
  int ok = 1;
  // The class's own bound events with a routine, in the order declared.
  std::vector<OB_EVENT_PAIR> bound;
  for (uint32_t k = 0; k < own && ok; ++k) {
    OB_PROTOTYPE* p = def->proto_list[k].record;
    bool event = (p->flags & OB_PROTO_EVENT) != 0;
    uint16_t slot = OB_NO_INDEX, token = OB_NO_TOKEN;
    // A binding copied from an ancestor by an earlier build is the
    // ancestor's as it is now (bound anew since, or gone).
    if (event && (p->flags2 & OB_PROTO2_INHERITED_EVENT)) {
      p->event_no = OB_NO_TOKEN;
      p->flags2 &= (uint16_t)~OB_PROTO2_INHERITED_EVENT;
    }
    if (overridden_slot(ctx, group, def, p, &slot, &token)) {
      if (slot >= size) {
        ok = 0;
        break;
      }
      // An event declared without a binding takes the one of the event it
      // overrides; one bound by the class itself (ob_modify_event) keeps
      // its own.
      if (event && p->event_no == OB_NO_TOKEN && token != OB_NO_TOKEN) {
        p->event_no = token;
        p->flags2 |= OB_PROTO2_INHERITED_EVENT;
      }
    } else {
      slot = (uint16_t)next++;
      if (event)
        h->event_slots++;
      else
        h->func_slots++;
    }
    table[slot] = {p->code, (uint16_t)k, group->group_id, def->record->class_id};
    p->slot = slot;
    if (event && p->event_no != OB_NO_TOKEN && p->code != OB_NO_INDEX) bound.push_back({p->event_no, slot});
  }
  if (!ok) return 0;
  // What the class binds itself stands in place of what it inherits: the
  // ancestor's pair of the token goes, and so does the pair that bound the
  // slot to another token. Among the class's own, the first of a token
  // stays.
  for (const OB_EVENT_PAIR& b : bound) map_drop(map, &pairs, b.token, b.slot);
  for (const OB_EVENT_PAIR& b : bound) map_insert(map, &pairs, b.token, b.slot);
  h->vtable_size = (uint16_t)next;
  h->event_pairs = pairs;
  if (auto* t = (OB_VTABLE_ENTRY*)kvstg_realc(ob_pool(ctx), table, (next + 1) * (uint32_t)sizeof(OB_VTABLE_ENTRY),
                                              group->subpool))
    def->vtable = t;
  if (auto* m = (OB_EVENT_PAIR*)kvstg_realc(ob_pool(ctx), map, (pairs + 1) * (uint32_t)sizeof(OB_EVENT_PAIR),
                                            group->subpool))
    def->event_map = m;
  return 1;
}

OBEXPORT void OBAPI ob_compact_vtable(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  if (!group || !def || !def->header) return;
  OB_CLASS_HEADER* h = def->header;
  cl_free(ctx, def->overrides);
  def->overrides = nullptr;
  h->overrides = 0;
  if (!def->vtable || !h->vtable_size) return;
  auto* list = (OB_VTABLE_OVERRIDE*)kvstg_alc(ob_pool(ctx), h->vtable_size * (uint32_t)sizeof(OB_VTABLE_OVERRIDE),
                                              group->subpool);
  if (!list) return;
  uint16_t n = 0;
  uint16_t class_id = def->record->class_id;
  for (uint16_t s = 0; s < h->vtable_size; ++s) {
    const OB_VTABLE_ENTRY& e = def->vtable[s];
    if (e.proto != OB_NO_INDEX && e.group_id == group->group_id && e.class_id == class_id)
      list[n++] = {s, e.proto, class_id};
  }
  if (!n) {
    cl_free(ctx, list);
    return;
  }
  if (auto* t = (OB_VTABLE_OVERRIDE*)kvstg_realc(ob_pool(ctx), list, n * (uint32_t)sizeof(OB_VTABLE_OVERRIDE),
                                                 group->subpool))
    list = t;
  def->overrides = list;
  h->overrides = n;
}

OBEXPORT int OBAPI ob_expand_vtable(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  if (!group || !def || !def->header) return 1;
  OB_CLASS_HEADER* h = def->header;
  cl_free(ctx, def->vtable);
  def->vtable = new_table(ctx, group, h->vtable_size);
  OB_CLASS_DEF* adef = cl_ancestor(ctx, group, def, nullptr, nullptr);
  if (def->vtable && adef && adef->vtable) {
    uint32_t n = adef->header->vtable_size < h->vtable_size ? adef->header->vtable_size : h->vtable_size;
    memcpy(def->vtable, adef->vtable, n * sizeof(OB_VTABLE_ENTRY));
  }
  if (def->overrides) {
    for (uint16_t i = 0; def->vtable && i < h->overrides; ++i) {
      const OB_VTABLE_OVERRIDE& o = def->overrides[i];
      // An override naming a slot or prototype the class does not have is
      // stored damage: it is left out rather than written out of bounds.
      if (o.slot >= h->vtable_size || o.proto >= h->protos || !def->proto_list) continue;
      OB_PROTOTYPE* p = def->proto_list[o.proto].record;
      def->vtable[o.slot] = {p->code, o.proto, group->group_id, def->record->class_id};
      p->slot = o.slot;
    }
    cl_free(ctx, def->overrides);
    def->overrides = nullptr;
  }
  h->overrides = 0;
  return 1;
}

namespace {

// Expands a class read with its override list, its ancestor of the same
// group first, since the class's table begins with the ancestor's.
void expand_after_ancestor(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, int depth) {
  if (!def->header || def->vtable || depth >= kClMaxChain) return;
  OB_GROUP* g = group;
  OB_CLASS_DEF* a = cl_ancestor(ctx, group, def, &g, nullptr);
  if (a && g == group) expand_after_ancestor(ctx, group, a, depth + 1);
  ob_expand_vtable(ctx, group, def);
}

}  // namespace

void ob_expand_group_vtables(obThis* ctx, OB_GROUP* group) {
  OB_TYPEDEF* td = group ? group->type_table : nullptr;
  if (!td || !td->descript) return;
  for (uint32_t i = 0; i < td->descript->used; i++) {
    const OB_TYPE_RECORD& rec = td->descript->records[i];
    if ((rec.flags & OB_TREC_INUSE) && OB_TREC_KIND(rec.flags) == OB_DESC_CLASS)
      expand_after_ancestor(ctx, group, &td->descript->defs[i], 0);
  }
}
