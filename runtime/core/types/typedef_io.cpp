/* Stored form of a type table inside a compiled group entry, and the
 * rebuild of its derived tables after a load. */
#include <string.h>

#include <functional>

#include "fjstr.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obentryio.h"
#include "core/api/oblookup.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "shflip.h"
#include "shdbg.h"
#include "core/api/obmgr.h"
#include "typedef_local.h"

namespace {

#pragma pack(push, 1)
struct TypedefHead {
  uint16_t descriptors;
  uint16_t headers;
};
#pragma pack(pop)
static_assert(sizeof(TypedefHead) == 4, "type table head is 4 bytes");

constexpr uint32_t kPoolGrowth = 100;
constexpr uint32_t kRoutlistGrowth = 8;

/* Writes count records of size bytes, converted to the stored order for the
 * write and back afterwards. */
int write_records(obThis* ctx, void* records, uint32_t count, uint32_t size, SH_FLIP_OP flip) {
  if (count == 0) return 0;
  if (!records) return OB_IO_SHORT_WRITE;
  shFlipDataLoopNative(records, flip, (int)count, OB_FLIP_WRITE);
  int rc = ob_write(ctx, records, count * size);
  shFlipDataLoopNative(records, flip, (int)count, OB_FLIP_READ);
  return rc;
}

/* Takes count records of size bytes into a new block of the sub-pool,
 * converted to native order, and hands it to store (no block for a count of
 * 0); false when the entry is short or memory runs out. */
template <typename T>
bool read_records(obThis* ctx, uint32_t count, SH_FLIP_OP flip, int kind, KVSTG_SUBPOOL* sub,
                  const std::function<void(T*)>& store) {
  store(nullptr);
  if (count == 0) return true;
  void* src = ob_take(ctx, count * sizeof(T), kind);
  if (!src) return false;
  auto* block = (T*)kvstg_alc(ob_pool(ctx), count * sizeof(T), sub);
  if (!block) return false;
  memcpy(block, src, count * sizeof(T));
  shFlipDataLoopNative(block, flip, (int)count, OB_FLIP_READ);
  store(block);
  return true;
}

int write_class_body(obThis* ctx, OB_CLASS_DEF* def) {
  OB_CLASS_HEADER* h = def->header;
  int rc = def->routlist ? ob_routlist_write(ctx, def->routlist) : OB_IO_SHORT_WRITE;
  if (rc == 0) rc = write_records(ctx, def->overrides, h->overrides, sizeof(OB_VTABLE_OVERRIDE), ob_flip_vtable_override);
  if (rc == 0) rc = write_records(ctx, def->event_map, h->event_pairs, sizeof(OB_EVENT_PAIR), ob_flip_event_pair);
  if (rc == 0) rc = ob_looksym_write(ctx, &def->routine_names);
  if (rc == 0) rc = ob_looksym_write(ctx, &def->fields);
  if (rc == 0) rc = write_records(ctx, def->image, h->fields, sizeof(OT_DATA_NODE), ob_flip_data_node);
  if (rc == 0) rc = write_records(ctx, def->indattr, h->indattr_funcs, sizeof(OB_INDATTR_FUNC), ob_flip_indattr_func);
  if (rc == 0 && h->protos) rc = ob_protolist_write(ctx, def);
  if (def->overrides) kvstg_fee(ob_pool(ctx), def->overrides);
  def->overrides = nullptr;
  h->overrides = 0;
  return rc;
}

/* The instance image holds stored values only. */
bool image_sound(const OT_DATA_NODE* image, uint32_t count) {
  for (uint32_t i = 0; i < count; i++)
    if (!ob_stored_value_sound(&image[i])) return false;
  return true;
}

/* A name offset of a prototype: a text of the pool, or none where it may be. */
bool proto_text_sound(const OB_CONPOOL* names, uint32_t offset, bool optional) {
  return (optional && offset == OB_CONST_FAIL) || ob_const_text_at(names, offset);
}

/* Every prototype's name, alias and library name are texts of the
 * prototype name pool (alias and library may be none). */
bool proto_names_sound(const OB_CLASS_DEF* def, const OB_CONPOOL* names) {
  for (uint32_t i = 0; i < def->header->protos; i++) {
    const OB_PROTOTYPE& p = def->proto_records[i];
    if (!proto_text_sound(names, p.name, false) || !proto_text_sound(names, p.alias, true) ||
        !proto_text_sound(names, p.library, true))
      return false;
  }
  return true;
}

/* Every enumeration item's name is a text of the value table's name pool. */
bool enum_names_sound(const OB_ENUM_ITEM* items, uint32_t count, const OB_CONPOOL* names) {
  for (uint32_t i = 0; i < count; i++)
    if (!ob_const_text_at(names, items[i].name)) return false;
  return true;
}

bool read_class_body(obThis* ctx, OB_CLASS_DEF* def, KVSTG_SUBPOOL* sub) {
  OB_CLASS_HEADER* h = def->header;
  if (!(def->routlist = ob_routlist_read(ctx, kRoutlistGrowth, sub))) return false;
  if (!read_records<OB_VTABLE_OVERRIDE>(ctx, h->overrides, ob_flip_vtable_override, OB_IO_VTABLE, sub,
                                         [def](OB_VTABLE_OVERRIDE* p) { def->overrides = p; }) ||
      !read_records<OB_EVENT_PAIR>(ctx, h->event_pairs, ob_flip_event_pair, OB_IO_EVENTLOOKUP, sub,
                                    [def](OB_EVENT_PAIR* p) { def->event_map = p; }))
    return false;
  if (ob_looksym_read(ctx, &def->routine_names, sub) != 0 || ob_looksym_read(ctx, &def->fields, sub) != 0) return false;
  if (!read_records<OT_DATA_NODE>(ctx, h->fields, ob_flip_data_node, OB_IO_INSTIMAGE, sub,
                                   [def](OT_DATA_NODE* p) { def->image = p; }) ||
      !image_sound(def->image, h->fields) ||
      !read_records<OB_INDATTR_FUNC>(ctx, h->indattr_funcs, ob_flip_indattr_func, OB_IO_CLASS, sub,
                                      [def](OB_INDATTR_FUNC* p) { def->indattr = p; }))
    return false;
  return h->protos == 0 || ob_protolist_read(ctx, def, sub) == 1;
}

/* Reads the descriptor records, headers and bodies of a table whose pools
 * and lookup tables are read; false on the first failure. */
bool read_descriptors(obThis* ctx, OB_TYPEDEF* td, uint32_t n, uint32_t h, KVSTG_SUBPOOL* sub) {
  OB_TYPE_DESCRIPT* d = td->descript;
  if (!read_records<OB_TYPE_RECORD>(ctx, n, ob_flip_type_record, OB_IO_TYPEDEF, sub,
                                     [d](OB_TYPE_RECORD* p) { d->records = p; }))
    return false;
  d->defs = (OB_CLASS_DEF*)kvstg_alc(ob_pool(ctx), n * sizeof(OB_CLASS_DEF), sub);
  if (!d->defs) return false;
  for (uint32_t i = 0; i < n; i++) td_init_definition(&d->defs[i], &d->records[i]);
  d->capacity = d->used = n;
  d->records_bytes = n * sizeof(OB_TYPE_RECORD);
  d->defs_bytes = n * sizeof(OB_CLASS_DEF);
  if (!read_records<OB_CLASS_HEADER>(ctx, h, ob_flip_class_header, OB_IO_TYPEDEF, sub,
                                      [d](OB_CLASS_HEADER* p) { d->headers = p; }))
    return false;
  d->header_capacity = d->headers_used = h;
  d->headers_bytes = h * sizeof(OB_CLASS_HEADER);
  _sh_dbg_out(OB_TRACE_ENTRYIO, "Begin class entry loop, no_slots = %d, no_def_slots = %d\n", (int)n, (int)h);
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; i++) {
    OB_TYPE_RECORD* rec = &d->records[i];
    OB_CLASS_DEF* def = &d->defs[i];
    uint32_t kind = OB_TREC_KIND(rec->flags);
    /* headers belong to the class descriptors in order, deleted ones too */
    if (kind == OB_DESC_CLASS) {
      if (k >= h) return false;
      def->header = &d->headers[k++];
    }
    if (!(rec->flags & OB_TREC_INUSE)) continue;
    _sh_dbg_out(OB_TRACE_ENTRYIO, "Class slot = %d\n", (int)i);
    if (kind == OB_DESC_CLASS &&
        (!read_class_body(ctx, def, sub) || !proto_names_sound(def, td->proto_names)))
      return false;
    if (kind == OB_DESC_ENUM && (!read_records<OB_ENUM_ITEM>(ctx, rec->word4, ob_flip_enum_value, OB_IO_TYPEDEF, sub,
                                                             [def](OB_ENUM_ITEM* p) { def->enum_items = p; }) ||
                                 !enum_names_sound(def->enum_items, rec->word4, td->enum_values.names)))
      return false;
  }
  return true;
}

}  // namespace

OBEXPORT int OBAPI ob_typedef_write(obThis* ctx, OB_TYPEDEF* td) {
  if (!td || !td->descript) return OB_IO_SHORT_WRITE;
  OB_TYPE_DESCRIPT* d = td->descript;
  d->capacity = (uint16_t)d->used;
  d->header_capacity = (uint16_t)d->headers_used;
  d->records_bytes = d->used * sizeof(OB_TYPE_RECORD);
  d->defs_bytes = d->used * sizeof(OB_CLASS_DEF);
  d->headers_bytes = d->headers_used * sizeof(OB_CLASS_HEADER);
  TypedefHead head = {(uint16_t)d->used, (uint16_t)d->headers_used};
  shFlipDataLoopNative(&head, ob_flip_typedef_head, 1, OB_FLIP_WRITE);
  int rc = ob_write(ctx, &head, sizeof head);
  if (rc == 0) rc = ob_const_write(ctx, td->proto_names);
  if (rc == 0) rc = ob_const_write(ctx, td->proto_args);
  if (rc == 0) rc = ob_looksym_write(ctx, &td->classes);
  if (rc == 0) rc = ob_looksym_write(ctx, &td->enum_values);
  if (rc == 0) rc = write_records(ctx, d->records, d->used, sizeof(OB_TYPE_RECORD), ob_flip_type_record);
  if (rc == 0) rc = write_records(ctx, d->headers, d->headers_used, sizeof(OB_CLASS_HEADER), ob_flip_class_header);
  for (uint32_t i = 0; rc == 0 && i < d->used; i++) {
    OB_TYPE_RECORD* rec = &d->records[i];
    if (!(rec->flags & OB_TREC_INUSE)) continue;
    OB_CLASS_DEF* def = &d->defs[i];
    switch (OB_TREC_KIND(rec->flags)) {
      case OB_DESC_CLASS:
        rc = def->header ? write_class_body(ctx, def) : OB_IO_SHORT_WRITE;
        break;
      case OB_DESC_ENUM:
        rc = write_records(ctx, def->enum_items, rec->word4, sizeof(OB_ENUM_ITEM), ob_flip_enum_value);
        break;
      default:
        break;
    }
  }
  return rc;
}

OBEXPORT OB_TYPEDEF* OBAPI ob_typedef_read(obThis* ctx, uint32_t growth, OB_GROUP* group, KVSTG_SUBPOOL* sub) {
  void* taken = ob_take(ctx, sizeof(TypedefHead), OB_IO_TYPEDEF);
  if (!taken || !group) return nullptr;
  TypedefHead head;
  memcpy(&head, taken, sizeof head);
  shFlipDataLoopNative(&head, ob_flip_typedef_head, 1, OB_FLIP_READ);
  auto* td = (OB_TYPEDEF*)kvstg_alc(ob_pool(ctx), sizeof(OB_TYPEDEF), sub);
  if (!td) return nullptr;
  memset(td, 0, sizeof *td);
  bool ok = (td->descript = ob_init_type_descript(ctx, growth, sub)) != nullptr &&
            (td->proto_names = ob_const_read(ctx, kPoolGrowth, sub, 1)) != nullptr &&
            (td->proto_args = ob_const_read(ctx, kPoolGrowth, sub, 1)) != nullptr &&
            ob_const_map_sound(td->proto_names) && ob_const_map_sound(td->proto_args) &&
            ob_looksym_read(ctx, &td->classes, sub) == 0 && ob_looksym_read(ctx, &td->enum_values, sub) == 0;
  if (ok && head.descriptors > 0) ok = read_descriptors(ctx, td, head.descriptors, head.headers, sub);
  if (!ok) {
    ob_del_typedef(ctx, td);
    return nullptr;
  }
  // What was resolved in the group's former table is found again.
  ob_group_generation_raise();
  group->type_table = td;
  return td;
}

OBEXPORT int OBAPI ob_build_typedef_tables(obThis* ctx, OB_GROUP* group) {
  if (!group || !group->type_table) return 0;
  OB_TYPEDEF* td = group->type_table;
  int result = 1;
  for (uint32_t i = 0; result == 1 && i < td->descript->used; i++) {
    OB_TYPE_RECORD* rec = &td->descript->records[i];
    if (!(rec->flags & OB_TREC_INUSE)) continue;
    uint32_t kind = OB_TREC_KIND(rec->flags);
    if (kind == OB_DESC_CLASS) {
      uint16_t class_id = rec->class_id;
      if (ob_build_proto_vtable(ctx, group, &td->descript->defs[i]) && ctx->run_mode != OB_MODE_GROUPKIND1 &&
          ob_build_instance_image(ctx, group, class_id) != 0)
        result = 0;
      if (!ctx->runtime_flag) result = 1;
    } else if (kind == OB_DESC_INHERITED) {
      OB_CLASS_ENTRY* e = td_entry(group, OB_CLASS_INDEX(rec->class_id));
      const char* name = e ? td_entry_name(td, e) : nullptr;
      const char* quote = name ? fjstrchr(name, 0x60) : nullptr;
      OB_GROUP* g = group;
      uint16_t reaching = rec->word6;
      result = ob_class_indirect(ctx, &g, &reaching);
      if (result == 1 && quote) td->descript->records[i].word4 = ob_type_reference(ctx, g, quote + 1);
    }
  }
  return result;
}
