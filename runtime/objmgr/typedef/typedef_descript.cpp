/* The type table of a group and its descriptor table: creation, adding and
 * deleting descriptors, and freeing the whole table. */
#include <string.h>

#include "obgroup.h"
#include "obconpool.h"
#include "oblookup.h"
#include "obproto.h"
#include "obroutlist.h"
#include "typedef_local.h"

namespace {

/* Sizes of the tables a type table and a class definition own. */
constexpr uint16_t kClassBuckets = 17, kClassPool = 120;
constexpr uint16_t kEnumBuckets = 17, kEnumPool = 240;
constexpr uint32_t kProtoPoolGrowth = 100;
constexpr uint16_t kMemberBuckets = 11, kMemberGrowth = 16, kMemberPool = 50;
constexpr uint32_t kRoutlistGrowth = 8;

/* Hands the class headers out again, in descriptor order, to the
 * descriptors of kind 0, after one of the arrays moved. */
void hand_out_headers(OB_TYPE_DESCRIPT* d) {
  // Header k belongs to the k-th class descriptor, deleted ones included: with kinds class, enum,
  // class, descriptor 0 gets header 0 and descriptor 2 gets header 1. This holds because headers
  // are taken in descriptor order and a deletion gives none back.
  uint32_t k = 0;
  for (uint32_t i = 0; i < d->used; i++) {
    OB_CLASS_DEF* def = &d->defs[i];
    def->record = &d->records[i];
    if (OB_TREC_KIND(d->records[i].flags) == OB_DESC_CLASS && k < d->headers_used) def->header = &d->headers[k++];
  }
}

// Growing the tables moves the definitions: what was found in them before
// is found again (the group generation says so).
bool grow_descriptors(obThis* ctx, OB_TYPE_DESCRIPT* d, KVSTG_SUBPOOL* sub) {
  // The capacity is stored in 16 bits, so growth that would pass 65535 is refused before anything
  // moves: 65520 with a step of 16 would give 65536 and fails.
  uint32_t capacity = d->capacity + d->growth;
  if (capacity > 0xFFFFu) return false;
  ob_group_generation_raise();
  auto* records = (OB_TYPE_RECORD*)kvstg_realc(ob_pool(ctx), d->records, d->records_bytes + d->records_growth, sub);
  if (!records) return false;
  d->records = records;
  d->records_bytes += d->records_growth;
  auto* defs = (OB_CLASS_DEF*)kvstg_realc(ob_pool(ctx), d->defs, d->defs_bytes + d->defs_growth, sub);
  if (!defs) return false;
  d->defs = defs;
  d->defs_bytes += d->defs_growth;
  // d->capacity still holds the old value here, so the loop covers just the new tail. Definitions
  // in use keep their contents and get only their pointers renewed below.
  for (uint32_t i = d->capacity; i < capacity; i++) {
    memset(&d->records[i], 0, sizeof d->records[i]);
    td_init_definition(&d->defs[i], &d->records[i]);
  }
  d->capacity = (uint16_t)capacity;
  hand_out_headers(d);
  return true;
}

// Headers are counted apart from descriptors because only classes take one. Moving the array
// leaves each def->header pointing into the old block until the headers are handed out again.
bool grow_headers(obThis* ctx, OB_TYPE_DESCRIPT* d, KVSTG_SUBPOOL* sub) {
  uint32_t capacity = d->header_capacity + d->growth;
  if (capacity > 0xFFFFu) return false;
  ob_group_generation_raise();
  auto* headers = (OB_CLASS_HEADER*)kvstg_realc(ob_pool(ctx), d->headers, d->headers_bytes + d->headers_growth, sub);
  if (!headers) return false;
  d->headers = headers;
  d->headers_bytes += d->headers_growth;
  d->header_capacity = (uint16_t)capacity;
  hand_out_headers(d);
  return true;
}

void free_block(obThis* ctx, void* block) {
  if (block) kvstg_fee(ob_pool(ctx), block);
}

}  // namespace

// Makes the table without its arrays: all capacities start at 0, so the first descriptor added
// triggers the first growth. The step is kept both as a count and in bytes for each array; the two
// must agree, since capacity advances by the count and the blocks by the bytes.
OBEXPORT OB_TYPE_DESCRIPT* OBAPI ob_init_type_descript(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  auto* d = (OB_TYPE_DESCRIPT*)kvstg_alc(ob_pool(ctx), sizeof(OB_TYPE_DESCRIPT), sub);
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->growth = (uint16_t)growth;
  d->records_growth = growth * sizeof(OB_TYPE_RECORD);
  d->defs_growth = growth * sizeof(OB_CLASS_DEF);
  d->headers_growth = growth * sizeof(OB_CLASS_HEADER);
  return d;
}

OBEXPORT OB_TYPEDEF* OBAPI ob_init_typedef(obThis* ctx, uint32_t type_growth, uint32_t enum_growth,
                                           KVSTG_SUBPOOL* sub) {
  auto* td = (OB_TYPEDEF*)kvstg_alc(ob_pool(ctx), sizeof(OB_TYPEDEF), sub);
  if (!td) return nullptr;
  // The zeroing lets ob_del_typedef take a half-built table: the chain below stops at the first
  // failure, and the members not yet made are still null.
  memset(td, 0, sizeof *td);
  if (ob_looksym_init(ctx, &td->classes, kClassBuckets, (uint16_t)type_growth, kClassPool, sub) != 0 ||
      ob_looksym_init(ctx, &td->enum_values, kEnumBuckets, (uint16_t)enum_growth, kEnumPool, sub) != 0 ||
      !(td->proto_names = ob_init_conpool(ctx, kProtoPoolGrowth, sub)) ||
      !(td->descript = ob_init_type_descript(ctx, type_growth, sub)) ||
      !(td->proto_args = ob_init_conpool(ctx, kProtoPoolGrowth, sub))) {
    ob_del_typedef(ctx, td);
    return nullptr;
  }
  return td;
}

// Returns the new descriptor's index, or OB_NO_INDEX on failure. Callers should hold on to the
// index, not to a record or definition pointer, as a later addition may move the arrays.
OBEXPORT uint32_t OBAPI ob_add_type_descript(obThis* ctx, OB_GROUP* group, uint32_t kind, uint16_t class_id) {
  if (!group || !group->type_table) return OB_NO_INDEX;
  OB_TYPE_DESCRIPT* d = group->type_table->descript;
  KVSTG_SUBPOOL* sub = group->subpool;
  // Both growths come before any pointer into the arrays is taken, because either may move what it
  // grows.
  if (d->used >= d->capacity && !grow_descriptors(ctx, d, sub)) return OB_NO_INDEX;
  if (kind == OB_DESC_CLASS && d->headers_used >= d->header_capacity && !grow_headers(ctx, d, sub))
    return OB_NO_INDEX;
  uint32_t index = d->used;
  OB_TYPE_RECORD* record = &d->records[index];
  OB_CLASS_DEF* def = &d->defs[index];
  memset(record, 0, sizeof *record);
  td_init_definition(def, record);
  record->flags = (uint16_t)(OB_TREC_INUSE | ((kind << OB_TREC_KIND_SHIFT) & OB_TREC_KIND_MASK));
  record->class_id = class_id;
  if (kind == OB_DESC_CLASS) {
    OB_CLASS_HEADER* header = &d->headers[d->headers_used];
    memset(header, 0, sizeof *header);
    header->last_proto = OB_NO_INDEX;
    if (ob_looksym_init(ctx, &def->fields, kMemberBuckets, kMemberGrowth, kMemberPool, sub) != 0 ||
        ob_looksym_init(ctx, &def->routine_names, kMemberBuckets, kMemberGrowth, kMemberPool, sub) != 0 ||
        !(def->routlist = ob_init_routlist(ctx, kRoutlistGrowth, sub))) {
      // Neither used nor headers_used has been raised yet, so after this cleanup the next addition
      // takes the same descriptor and header places. The routine list is made last in the chain,
      // so on failure there is none to free.
      ob_looksym_free(ctx, &def->fields);
      ob_looksym_free(ctx, &def->routine_names);
      td_init_definition(def, record);
      record->flags = 0;
      return OB_NO_INDEX;
    }
    def->header = header;
    d->headers_used++;
  }
  d->used++;
  return index;
}

// Frees what the descriptor owns but keeps its place: used is not lowered, so the indexes of the
// others stay valid and this one is not handed out again. An index out of range or already deleted
// is ignored.
OBEXPORT void OBAPI ob_del_type_descript(obThis* ctx, OB_TYPEDEF* td, uint32_t index) {
  if (!td || !td->descript || index >= td->descript->used) return;
  OB_TYPE_RECORD* record = &td->descript->records[index];
  if (!(record->flags & OB_TREC_INUSE)) return;
  OB_CLASS_DEF* def = &td->descript->defs[index];
  ob_group_generation_raise();
  free_block(ctx, def->source);
  def->source = nullptr;
  def->source_length = 0;
  switch (OB_TREC_KIND(record->flags)) {
    case OB_DESC_CLASS:
      free_block(ctx, def->proto_records);
      free_block(ctx, def->proto_list);
      free_block(ctx, def->indattr);
      free_block(ctx, def->image);
      ob_looksym_free(ctx, &def->fields);
      ob_looksym_free(ctx, &def->routine_names);
      if (def->routlist) ob_del_routlist(ctx, def->routlist);
      free_block(ctx, def->vtable);
      free_block(ctx, def->event_map);
      free_block(ctx, def->overrides);
      def->proto_records = nullptr;
      def->proto_list = nullptr;
      def->indattr = nullptr;
      def->image = nullptr;
      def->routlist = nullptr;
      def->vtable = nullptr;
      def->event_map = nullptr;
      def->overrides = nullptr;
      break;
    case OB_DESC_ENUM:
      free_block(ctx, def->enum_items);
      def->enum_items = nullptr;
      break;
    default:
      break;
  }
  // Only the in-use bit goes. The kind bits must stay, since hand_out_headers counts a deleted
  // class too; without them later classes would be given the wrong headers.
  record->flags &= (uint16_t)~OB_TREC_INUSE;
}

OBEXPORT void OBAPI ob_del_typedef(obThis* ctx, OB_TYPEDEF* td) {
  if (!td) return;
  if (OB_TYPE_DESCRIPT* d = td->descript) {
    // The descriptors' own blocks go first, while the record and definition arrays that lead to
    // them still exist.
    for (uint32_t i = 0; i < d->used; i++) ob_del_type_descript(ctx, td, i);
    free_block(ctx, d->records);
    free_block(ctx, d->defs);
    free_block(ctx, d->headers);
    free_block(ctx, d);
  }
  ob_looksym_free(ctx, &td->classes);
  ob_looksym_free(ctx, &td->enum_values);
  if (td->proto_names) ob_del_conpool(ctx, td->proto_names);
  if (td->proto_args) ob_del_conpool(ctx, td->proto_args);
  free_block(ctx, td);
}
