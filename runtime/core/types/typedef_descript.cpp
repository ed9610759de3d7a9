/* The type table of a group and its descriptor table: creation, adding and
 * deleting descriptors, and freeing the whole table. */
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obconpool.h"
#include "core/api/oblookup.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "typedef_local.h"

/* An array a growth gave up: kept, with its size, until the table goes. */
struct OB_RETIRED_BLOCK {
  OB_RETIRED_BLOCK* next;
  void* block;
  // The size lets td_current_def tell whether a pointer lies inside this block.
  uint32_t bytes;
};

namespace {

/* Sizes of the tables a type table and a class definition own. */
constexpr uint16_t kClassBuckets = 17, kClassPool = 120;
constexpr uint16_t kEnumBuckets = 17, kEnumPool = 240;
constexpr uint32_t kProtoPoolGrowth = 100;
constexpr uint16_t kMemberBuckets = 11, kMemberGrowth = 16, kMemberPool = 50;
constexpr uint32_t kRoutlistGrowth = 8;

/* Holds the lock of the groups' sub-pools for a scope. */
struct PoolHold {
  PoolHold() { ob_group_pool_lock(); }
  ~PoolHold() { ob_group_pool_unlock(); }
  // A copy would release the lock a second time when it went out of scope, so copying is ruled
  // out.
  PoolHold(const PoolHold&) = delete;
  PoolHold& operator=(const PoolHold&) = delete;
};

/* Hands the class headers out, in descriptor order, to the descriptors of
 * kind 0 of the arrays. */
void hand_out_headers(OB_CLASS_DEF* defs, OB_TYPE_RECORD* records, OB_CLASS_HEADER* headers, uint32_t used,
                      uint32_t headers_used) {
  // The k-th class descriptor owns header k: for enum, class, enum, class, definitions 1 and 3 get
  // headers 0 and 1. This holds because headers are taken in the order classes are added, and
  // because a deleted class keeps its kind and is still counted.
  uint32_t k = 0;
  for (uint32_t i = 0; i < used; i++) {
    OB_CLASS_DEF* def = &defs[i];
    def->record = &records[i];
    if (OB_TREC_KIND(records[i].flags) == OB_DESC_CLASS && k < headers_used) def->header = &headers[k++];
  }
}

/* A larger copy of an array: the new block holding the old one's bytes,
 * and the record that will keep the old block (none without one). */
struct Grown {
  void* block = nullptr;
  OB_RETIRED_BLOCK* keep = nullptr;
};

/* False without memory (nothing is then left allocated). */
bool grow_copy(obThis* ctx, void* old, uint32_t old_bytes, uint32_t bytes, KVSTG_SUBPOOL* sub, Grown* out) {
  out->block = kvstg_alc(ob_pool(ctx), bytes, sub);
  if (!out->block || !old) return out->block != nullptr;
  // The keeping record is allocated before anything is changed, so retiring the old block later
  // cannot fail for lack of memory.
  out->keep = static_cast<OB_RETIRED_BLOCK*>(kvstg_alc(ob_pool(ctx), sizeof(OB_RETIRED_BLOCK), sub));
  if (!out->keep) {
    kvstg_fee(ob_pool(ctx), out->block);
    out->block = nullptr;
    return false;
  }
  // Only the old bytes are filled in. The rest of the new block is uninitialized until the caller
  // or a later addition sets it.
  memcpy(out->block, old, old_bytes);
  *out->keep = OB_RETIRED_BLOCK{nullptr, old, old_bytes};
  return true;
}

// Frees the new copy and its record but not the old block, which the table is still using.
void drop(obThis* ctx, Grown* grown) {
  if (grown->block) kvstg_fee(ob_pool(ctx), grown->block);
  if (grown->keep) kvstg_fee(ob_pool(ctx), grown->keep);
}

/* The old block joins the table's retired blocks. */
void retire(OB_TYPE_DESCRIPT* d, const Grown& grown) {
  if (!grown.keep) return;
  grown.keep->next = d->retired;
  d->retired = grown.keep;
}

template <class T>
void publish(T** field, T* value) {
  // The release order makes everything written to the new array beforehand visible to a thread
  // that reads the pointer with acquire order.
  __atomic_store_n(field, value, __ATOMIC_RELEASE);
}

/* The capacity after a growth: at least the growth count more, and double
 * once that is more, up to the most a table can count; no more than the
 * capacity when the table is full. Doubling keeps the blocks the growths
 * gave up together smaller than the current one. */
uint32_t grown_capacity(uint32_t capacity, uint32_t growth) {
  // With a growth count of 10 the capacities run 0, 10, 20, 40. From 40000 the double would be
  // 80000 and is cut to 65535; from 65535 the result is 65535 again, which callers take as full.
  uint32_t grown = capacity + (growth > capacity ? growth : capacity);
  return grown < 0xFFFFu ? grown : 0xFFFFu;
}

// Growing the tables moves the definitions: what was found in them before
// is found again (the group generation says so). The new arrays are made
// whole before they are published.
bool grow_descriptors(obThis* ctx, OB_TYPE_DESCRIPT* d, KVSTG_SUBPOOL* sub) {
  const uint32_t capacity = grown_capacity(d->capacity, d->growth);
  if (capacity <= d->capacity) return false;
  // Raised before the allocations, so a growth that then fails raises it too.
  ob_group_generation_raise();
  Grown records, defs;
  const uint32_t records_bytes = capacity * (uint32_t)sizeof(OB_TYPE_RECORD);
  const uint32_t defs_bytes = capacity * (uint32_t)sizeof(OB_CLASS_DEF);
  if (!grow_copy(ctx, d->records, d->records_bytes, records_bytes, sub, &records)) return false;
  // Both arrays grow or neither does: the table is untouched until both copies exist, so dropping
  // the first is enough to undo the work.
  if (!grow_copy(ctx, d->defs, d->defs_bytes, defs_bytes, sub, &defs)) {
    drop(ctx, &records);
    return false;
  }
  auto* new_records = static_cast<OB_TYPE_RECORD*>(records.block);
  auto* new_defs = static_cast<OB_CLASS_DEF*>(defs.block);
  for (uint32_t i = d->capacity; i < capacity; i++) {
    memset(&new_records[i], 0, sizeof new_records[i]);
    td_init_definition(&new_defs[i], &new_records[i]);
  }
  // The copied definitions still point to the old records. They are pointed at the new ones before
  // being published, so that a reader never follows a new definition to an old record.
  hand_out_headers(new_defs, new_records, d->headers, d->used, d->headers_used);
  // The old arrays are kept, not freed, because pointers found in them earlier may still be in
  // use. They go with the whole table.
  retire(d, records);
  retire(d, defs);
  publish(&d->records, new_records);
  publish(&d->defs, new_defs);
  d->records_bytes = records_bytes;
  d->defs_bytes = defs_bytes;
  d->capacity = (uint16_t)capacity;
  return true;
}

bool grow_headers(obThis* ctx, OB_TYPE_DESCRIPT* d, KVSTG_SUBPOOL* sub) {
  const uint32_t capacity = grown_capacity(d->header_capacity, d->growth);
  if (capacity <= d->header_capacity) return false;
  ob_group_generation_raise();
  Grown headers;
  const uint32_t bytes = capacity * (uint32_t)sizeof(OB_CLASS_HEADER);
  if (!grow_copy(ctx, d->headers, d->headers_bytes, bytes, sub, &headers)) return false;
  retire(d, headers);
  publish(&d->headers, static_cast<OB_CLASS_HEADER*>(headers.block));
  d->headers_bytes = bytes;
  d->header_capacity = (uint16_t)capacity;
  // Here the definitions stay where they are, so their header pointers are redirected in place
  // once the new header array is set.
  hand_out_headers(d->defs, d->records, d->headers, d->used, d->headers_used);
  return true;
}

void free_block(obThis* ctx, void* block) {
  if (block) kvstg_fee(ob_pool(ctx), block);
}

}  // namespace

// Turns a pointer into a retired definition array into one to the same definition in the current
// array. Growth keeps indexes, so the offset divided by the size gives the place: an offset of
// three definitions becomes defs[3]. A pointer found in no block comes back unchanged.
OB_CLASS_DEF* td_current_def(OB_TYPE_DESCRIPT* d, OB_CLASS_DEF* def) {
  const char* at = reinterpret_cast<const char*>(def);
  auto within = [at](const void* block, uint32_t bytes) {
    const char* begin = static_cast<const char*>(block);
    return block && at >= begin && at < begin + bytes;
  };
  if (within(d->defs, d->defs_bytes)) return def;
  for (const OB_RETIRED_BLOCK* r = d->retired; r; r = r->next)
    if (within(r->block, r->bytes))
      return &d->defs[static_cast<uint32_t>(at - static_cast<const char*>(r->block)) / sizeof(OB_CLASS_DEF)];
  return def;
}

OBEXPORT OB_TYPE_DESCRIPT* OBAPI ob_init_type_descript(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  auto* d = (OB_TYPE_DESCRIPT*)kvstg_alc(ob_pool(ctx), sizeof(OB_TYPE_DESCRIPT), sub);
  if (!d) return nullptr;
  // No arrays are allocated yet. All capacities are 0, so the first addition makes the first
  // growth.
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
  // The zeroes matter for the failure path: ob_del_typedef can then be called on a table of which
  // only some parts were made.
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

OBEXPORT uint32_t OBAPI ob_add_type_descript(obThis* ctx, OB_GROUP* group, uint32_t kind, uint16_t class_id) {
  if (!group || !group->type_table) return OB_NO_INDEX;
  // Held until return, on the failure paths too, so two threads cannot take the same index or grow
  // the arrays at once.
  PoolHold hold;
  OB_TYPE_DESCRIPT* d = group->type_table->descript;
  KVSTG_SUBPOOL* sub = group->subpool;
  // Both growths come before any pointer is taken, since each can replace the arrays that record,
  // def and header point into.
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
    // If a member table cannot be made, the slot is cleared and neither count is raised, so the
    // next addition uses the same descriptor and header again.
    if (ob_looksym_init(ctx, &def->fields, kMemberBuckets, kMemberGrowth, kMemberPool, sub) != 0 ||
        ob_looksym_init(ctx, &def->routine_names, kMemberBuckets, kMemberGrowth, kMemberPool, sub) != 0 ||
        !(def->routlist = ob_init_routlist(ctx, kRoutlistGrowth, sub))) {
      ob_looksym_free(ctx, &def->fields);
      ob_looksym_free(ctx, &def->routine_names);
      td_init_definition(def, record);
      record->flags = 0;
      return OB_NO_INDEX;
    }
    // The header is attached and counted together, and only on success, which keeps the k-th class
    // matched with the k-th header.
    def->header = header;
    d->headers_used++;
  }
  // Counted last, so a descriptor that failed halfway is not among those the loops over used
  // visit.
  d->used++;
  return index;
}

OBEXPORT void OBAPI ob_del_type_descript(obThis* ctx, OB_TYPEDEF* td, uint32_t index) {
  if (!td || !td->descript || index >= td->descript->used) return;
  OB_TYPE_RECORD* record = &td->descript->records[index];
  // A second deletion does nothing, which lets ob_del_typedef run over every index, deleted ones
  // included.
  if (!(record->flags & OB_TREC_INUSE)) return;
  OB_CLASS_DEF* def = &td->descript->defs[index];
  ob_group_generation_raise();
  free_block(ctx, def->source);
  def->source = nullptr;
  def->source_length = 0;
  switch (OB_TREC_KIND(record->flags)) {
    case OB_DESC_CLASS:
      if (def->caches[0].items || def->caches[1].items) {
        // What the caches hold is released by the installed hooks, not by this code; the entries
        // are then reset so that nothing refers to released items.
        if (const OB_REFLECT_HOOKS* hooks = ob_reflect_hooks()) hooks->release_class(ctx, def->caches);
        def->caches[0] = def->caches[1] = OB_REFLECT_CACHE{nullptr, 0};
      }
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
      // The freed pointers are cleared because the slot stays in the table after the deletion.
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
  // Only the in-use bit goes. The kind must stay: hand_out_headers counts classes by it, and
  // losing one would move every later class to the wrong header.
  record->flags &= (uint16_t)~OB_TREC_INUSE;
}

OBEXPORT void OBAPI ob_del_typedef(obThis* ctx, OB_TYPEDEF* td) {
  if (!td) return;
  if (OB_TYPE_DESCRIPT* d = td->descript) {
    // Must come before the arrays are freed, because the blocks each descriptor owns are reached
    // through them.
    for (uint32_t i = 0; i < d->used; i++) ob_del_type_descript(ctx, td, i);
    free_block(ctx, d->records);
    free_block(ctx, d->defs);
    free_block(ctx, d->headers);
    // Only the retired blocks themselves are freed. The definitions in them are old copies whose
    // owned blocks were already freed through the current array, and following them would free
    // those twice.
    for (OB_RETIRED_BLOCK* r = d->retired; r;) {
      OB_RETIRED_BLOCK* next = r->next;
      free_block(ctx, r->block);
      free_block(ctx, r);
      r = next;
    }
    free_block(ctx, d);
  }
  ob_looksym_free(ctx, &td->classes);
  ob_looksym_free(ctx, &td->enum_values);
  // These may be null when ob_init_typedef gave up partway and called this to clean up.
  if (td->proto_names) ob_del_conpool(ctx, td->proto_names);
  if (td->proto_args) ob_del_conpool(ctx, td->proto_args);
  free_block(ctx, td);
}

namespace {
const OB_REFLECT_HOOKS* g_reflect_hooks = nullptr;
}  // namespace

OBEXPORT const OB_REFLECT_HOOKS* OBAPI ob_set_reflect_hooks(const OB_REFLECT_HOOKS* hooks) {
  const OB_REFLECT_HOOKS* before = g_reflect_hooks;
  // The pointer is stored, not the contents, so the hooks must outlive their installation. The
  // former pointer is returned so that a caller can put it back, and null removes the hooks.
  g_reflect_hooks = hooks;
  return before;
}

OBEXPORT const OB_REFLECT_HOOKS* OBAPI ob_reflect_hooks() { return g_reflect_hooks; }
