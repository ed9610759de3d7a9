/* Finding a field in a class or its ancestors, the list of field
 * information records of a class, and class types of fields seen from
 * another group. */
#include <string.h>
#include <strings.h>

#include "class_local.h"
#include "core/api/otvalue.h"

namespace {

/* A class type T declared in group a, seen from group b: a system class
 * keeps its id; a class of b is itself; otherwise the class of T's name in
 * b, kept only when T is that class or one of its ancestors. 0xC000 when no
 * class of b answers; status 2 when the ancestry cannot be tested. */
uint16_t promote_class(obThis* ctx, OB_GROUP* a, uint16_t type, OB_GROUP* b, int* status) {
  if (OB_CLASS_KIND(type) != OB_KIND_APPL || a == b) return type;
  OB_GROUP* tg = a;
  uint16_t tid = type;
  if (!ob_class_indirect(ctx, &tg, &tid)) {
    *status = OB_FIELD_UNRESOLVED;
    return OB_NO_CLASS;
  }
  const char* name = ob_class_name(ctx, OB_HNDL(tg->group_id, tid));
  uint16_t found = name ? ob_type_reference(ctx, b, name) : (uint16_t)OB_NO_CLASS;
  if (found == OB_NO_CLASS) return OB_NO_CLASS;
  int st = 0;
  if (ob_is_an_ancestor(ctx, b, found, a, type, &st)) return found;
  // A zero answer has two meanings: st tells a class that is no ancestor from an ancestry that
  // could not be tested.
  if (st) *status = OB_FIELD_UNRESOLVED;
  return OB_NO_CLASS;
}

// Gathers the records of a class and its ancestors in one growing array, the most distant ancestor
// first. A nonzero status stops the walk, and ob_get_type_field_info then discards what was
// gathered.
struct Collector {
  obThis* ctx;
  OB_GROUP* req_group;
  uint16_t req_class;
  bool instance_only;
  OB_FIELD_INFO* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  int status = 0;

  // The capacity runs 16, 32, 64 and so on. Growing may move the array, so a pointer to an earlier
  // record must not be kept across a call. When growing fails, items still holds the old array for
  // the final clean-up.
  OB_FIELD_INFO* append() {
    if (count == capacity) {
      uint32_t cap = capacity ? capacity * 2 : 16;
      auto* grown = (OB_FIELD_INFO*)kvstg_realc(ob_pool(ctx), items, cap * (uint32_t)sizeof(OB_FIELD_INFO),
                                                ctx->value_subpool);
      if (!grown) return nullptr;
      items = grown;
      capacity = cap;
    }
    OB_FIELD_INFO* r = &items[count++];
    memset(r, 0, sizeof *r);
    return r;
  }

  /* Value, storage style and the three ids of a record from an entry. */
  void set_value(OB_FIELD_INFO* r, OB_GROUP* g, uint16_t id, OB_CLASS_DEF* def, const OB_LOOKUP_ENTRY* e) {
    // A copy, because a constant is resolved in place below and the entry in the class table must
    // not change.
    OT_DATA_NODE item = e->value;
    memset(r->funcs, 0, sizeof r->funcs);
    if (e->attributes & OB_FATTR_INDATTR) {
      item.value = 0;
      const OB_CONPOOL* names = g->type_table->proto_names;
      uint32_t n = 0;
      const OB_INDATTR_FUNC* funcs = cl_indattr_records(def, e, &n);
      for (uint32_t k = 0; k < n && k < OB_INDATTR_NAMES && names; ++k)
        if (funcs[k].word0 != 0xFFFFu && funcs[k].word0 < names->data_used)
          r->funcs[k] = (uint32_t)(uintptr_t)OB_CONST_ADDR(names, funcs[k].word0);
    } else if (OT_STYLE(item.flags) == OT_STYLE_CONST && !(item.flags & OT_FLAG_ARRAY)) {
      // Only a single constant is replaced by its value; an array keeps what the entry stores.
      ot_resolve_const_in_place(ctx, g, &item);
    }
    r->value = item.value;
    r->flags = item.flags;
    r->decl_group = g->group_id;
    r->req_group = req_group->group_id;
    r->decl_class = id;
  }

  // Has to run after set_value, because for an OB_FATTR_INDATTR entry the flags depend on the
  // function names stored there. With funcs[0] set and funcs[1] zero, such an entry gets
  // OB_FINFO_SLOT but not OB_FINFO_ALWAYS.
  void set_info(OB_FIELD_INFO* r, OB_GROUP* g, uint16_t id, const OB_LOOKUP_ENTRY* e) {
    uint16_t a = e->attributes;
    uint32_t info = 0;
    if (a & OB_FATTR_NOSLOT) info |= OB_FINFO_NOSLOT;
    if (a & OB_FATTR_INDATTR) {
      info |= OB_FINFO_INDATTR;
      if (r->funcs[0]) info |= OB_FINFO_SLOT;
      if (r->funcs[1]) info |= OB_FINFO_ALWAYS;
    } else {
      if (!(a & OB_FATTR_NOSLOT)) info |= OB_FINFO_SLOT;
      info |= OB_FINFO_ALWAYS;
    }
    // Group and class are both compared, since a class id has a meaning only within its group.
    if (g != req_group || id != req_class) info |= OB_FINFO_INHERITED;
    if (g == ctx->system_group) info |= OB_FINFO_SYSTEM;
    r->info = info;
  }

  // Returns true to go on with the next entry, even if this one was left out, and false once
  // status is set.
  bool add_entry(OB_GROUP* g, uint16_t id, OB_CLASS_DEF* def, const OB_LOOKUP_ENTRY* e) {
    uint16_t type = e->value.type;
    if (OB_CLASS_KIND(type) != OB_KIND_TYPE && g != req_group) {
      type = promote_class(ctx, g, type, req_group, &status);
      // Tested before the id, because a failure and a class that is merely not visible both come
      // back as OB_NO_CLASS.
      if (status) return false;
      if (type == OB_NO_CLASS) return true;  // a class the requesting group cannot see
    }
    OB_FIELD_INFO* r = append();
    if (!r) {
      status = OB_FIELD_UNRESOLVED;
      return false;
    }
    r->name = (uint32_t)(uintptr_t)cl_name(&def->fields, e);
    set_value(r, g, id, def, e);
    r->type = type;
    // The extra member is used as an offset into the names only for an array; other fields get 0
    // here.
    r->array = (e->value.flags & OT_FLAG_ARRAY) ? (uint32_t)(uintptr_t)OB_CONST_ADDR(def->fields.names, e->extra) : 0;
    r->access = OB_FIELD_ACCESS(e->value.flags);
    r->prop1 = OB_FATTR_PROP1(e->attributes);
    r->prop2 = OB_FATTR_PROP2(e->attributes);
    set_info(r, g, id, e);
    return true;
  }

  /* A redeclaration updates the inherited record of the same name. */
  void redeclare(OB_GROUP* g, uint16_t id, OB_CLASS_DEF* def, const OB_LOOKUP_ENTRY* e) {
    const char* name = cl_name(&def->fields, e);
    for (uint32_t i = 0; i < count; ++i) {
      if (strcasecmp((const char*)(uintptr_t)items[i].name, name) != 0) continue;
      uint16_t kept = items[i].flags;
      set_value(&items[i], g, id, def, e);
      // Only the storage style is taken from the redeclaration; the other flags stay as inherited.
      // The name, type, access and info of the record are not touched either, and a redeclaration
      // without a matching record changes nothing.
      items[i].flags = OT_WITH_STYLE(kept, OT_STYLE(items[i].flags));
      return;
    }
  }

  // Goes to the ancestor before reading its own entries, because redeclare can only update records
  // that are already collected. The depth limit ends a chain of ancestors that runs in a circle.
  void collect(OB_GROUP* g, uint16_t id, int depth) {
    OB_CLASS_DEF* def = cl_def(ctx, &g, &id);
    if (!def || depth > kClMaxChain) {
      status = OB_FIELD_UNRESOLVED;
      return;
    }
    if (def->header->ancestor != OB_NO_CLASS) {
      collect(g, def->header->ancestor, depth + 1);
      if (status) return;
    }
    for (uint32_t i = 0; i < cl_count(&def->fields); ++i) {
      // The table may have moved while an earlier entry was promoted.
      const OB_LOOKUP_ENTRY* e = &cl_entries(&def->fields)[i];
      if (!cl_in_use(e)) continue;
      // Applies to redeclarations as well, because it comes before the test for them.
      if (instance_only && (e->attributes & (OB_FATTR_INDATTR | OB_FATTR_NOSLOT))) continue;
      if (e->attributes & OB_FATTR_REDECL)
        redeclare(g, id, def, e);
      else if (!add_entry(g, id, def, e))
        return;
    }
  }
};

}  // namespace

OBEXPORT OB_FIELD_INFO* OBAPI ob_get_type_field_info(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                     uint32_t* count, int* status, int instance_only) {
  Collector c{ctx, group, class_id, instance_only != 0};
  OB_GROUP* g = group;
  uint16_t id = class_id;
  if (cl_def(ctx, &g, &id)) {
    // The request may have come through a reference. Storing the resolved class keeps its own
    // fields from being marked as inherited.
    c.req_group = g;
    c.req_class = id;
    c.collect(g, id, 0);
  } else {
    c.status = OB_FIELD_UNRESOLVED;
  }
  // A partly filled list is not handed out. A class without matching fields also gives null and a
  // count of 0, so only the status tells the two apart.
  if (c.status || c.count == 0) {
    cl_free(ctx, c.items);
    c.items = nullptr;
    c.count = 0;
  }
  if (count) *count = c.count;
  if (status) *status = c.status;
  return c.items;
}

// Looks for the field in the class and then in one ancestor after another, and returns its field
// number. The group and class arguments are changed only on a hit, to the class that declares the
// field; a miss returns OB_NO_INDEX and leaves them alone. The outputs after the name are
// optional.
OBEXPORT uint16_t OBAPI ob_type_field_ref(obThis* ctx, OB_GROUP** group, uint16_t* class_id, const char* name,
                                          OB_GROUP* ref_group, uint16_t ref_class, uint16_t* depth, uint16_t* type,
                                          int* is_array, uint16_t* attributes, OT_DATA_NODE** value,
                                          uint16_t* entry, int* scope, int* status) {
  if (status) *status = 0;
  if (depth) *depth = 0;
  OB_GROUP* g = *group;
  uint16_t id = *class_id;
  OB_CLASS_DEF* def = cl_def(ctx, &g, &id);
  if (!def || !name) {
    if (status) *status = OB_FIELD_UNRESOLVED;
    return OB_NO_INDEX;
  }
  // The field's type is expressed for the group where the search starts, even if the field is
  // found in an ancestor of another group.
  OB_GROUP* first_group = g;
  if (scope) {
    // Own scope: the class itself, or a class of the same group whose
    // primary (outermost) class is the class.
    int s = ref_class == OB_NO_CLASS || !ref_group ? OB_SCOPE_NONE : OB_SCOPE_OTHER;
    OB_GROUP* rg = ref_group;
    uint16_t rid = ref_class;
    OB_CLASS_DEF* rdef = s ? cl_def(ctx, &rg, &rid) : nullptr;
    if (rdef && rg == g && rid == id) s = OB_SCOPE_OWN;
    // Climbs from the calling class through its outer classes. It ends at the outermost one, when
    // the walk leaves the group, or at the chain limit, and only the outermost class is compared.
    for (int k = 0; rdef && rg == g && s == OB_SCOPE_OTHER && k < kClMaxChain; ++k) {
      uint16_t outer = rdef->header->outer;
      if (outer == OB_NO_CLASS) {
        if (rid == id) s = OB_SCOPE_OWN;
        break;
      }
      rid = outer;
      rdef = cl_def(ctx, &rg, &rid);
    }
    *scope = s;
  }
  for (uint16_t d = 0; def && d < kClMaxChain; ++d) {
    uint16_t index = ob_looksym_reference(ctx, &def->fields, name);
    OB_LOOKUP_ENTRY* e = index < cl_count(&def->fields) ? &cl_entries(&def->fields)[index] : nullptr;
    // A redeclaration does not count as a hit, so the walk goes on to the ancestor that declares
    // the field, and the value and number come from there.
    if (e && cl_in_use(e) && !(e->attributes & OB_FATTR_REDECL)) {
      uint16_t t = e->value.type;
      if (OB_CLASS_KIND(t) != OB_KIND_TYPE && g != first_group) {
        int st = 0;
        t = promote_class(ctx, g, t, first_group, &st);
        // Unlike in the list, a type that cannot be promoted does not drop the field: it is still
        // returned, with OB_NO_CLASS as its type. The status is set only if the test itself
        // failed.
        if (st && status) *status = st;
      }
      uint16_t n = cl_field_number(ctx, g, def, index);
      // 0 for the class itself, 1 for its direct ancestor, and so on.
      if (depth) *depth = d;
      if (type) *type = t;
      if (is_array) *is_array = (e->value.flags & OT_FLAG_ARRAY) != 0;
      if (attributes) *attributes = e->attributes;
      // Points into the class's own table, so it must not be used after that table has moved.
      if (value) *value = &e->value;
      if (entry) *entry = index;
      *group = g;
      *class_id = id;
      return n;
    }
    OB_GROUP* ag = g;
    uint16_t aid = OB_NO_CLASS;
    // A null result, when no further ancestor is found, ends the loop; the chain limit ends it for
    // ancestors that run in a circle.
    def = cl_ancestor(ctx, g, def, &ag, &aid);
    g = ag;
    id = aid;
  }
  return OB_NO_INDEX;
}
