// Declaring the items of an enumeration and closing the declaration. The
// pending items belong to the declaring session.
#include <string.h>

#include <vector>

#include "enum_local.h"
#include "shgrwblk.h"
#include "winnls.h"
#include "core/api/obmgr.h"

namespace {

// Collects the items of one enumeration in a list kept on the session, then turns that list into
// the enumeration's stored item array. The expected order is a reset, one entry declaration per
// item, and a closing call that sorts by name, replaces the old array and empties the list. The
// list records no enumeration of its own, so items of two enumerations must not be interleaved.
// Each declared item also goes into the group's table of enumeration values, which serves lookups
// by name.
KVSTG_SUBPOOL* groups_of(obThis* ctx) { return ctx->group_subpool; }

// Created zeroed on first use and then kept for the session, so count, capacity and items start
// empty. The result is null when the allocation fails.
OB_ENUM_PENDING* pending_of(obThis* ctx) {
  if (!ctx->enum_pending) {
    auto* p = static_cast<OB_ENUM_PENDING*>(kvstg_alc(ob_pool(ctx), sizeof(OB_ENUM_PENDING), groups_of(ctx)));
    if (p) memset(p, 0, sizeof(OB_ENUM_PENDING));
    ctx->enum_pending = p;
  }
  return ctx->enum_pending;
}

// Grows by a fixed step once count reaches capacity. When the reallocation fails, the old array
// and capacity stay as they were, so the items collected so far remain usable.
bool make_room(obThis* ctx, OB_ENUM_PENDING* pending) {
  if (pending->count < pending->capacity) return true;
  uint32_t capacity = pending->capacity + OB_ENUM_PENDING_GROWTH;
  void* grown = kvstg_realc(ob_pool(ctx), pending->items, capacity * sizeof(OB_ENUM_PENDING_ITEM), groups_of(ctx));
  if (!grown) return false;
  pending->items = (OB_ENUM_PENDING_ITEM*)grown;
  pending->capacity = capacity;
  return true;
}

int KVAPI compare_names(void* names, void* a, void* b) {
  OB_CONPOOL* pool = (OB_CONPOOL*)names;
  return lstrcmpiA((const char*)OB_CONST_ADDR(pool, ((OB_ENUM_PENDING_ITEM*)a)->name),
                   (const char*)OB_CONST_ADDR(pool, ((OB_ENUM_PENDING_ITEM*)b)->name));
}

}  // namespace

OBEXPORT void OBAPI ob_enum_pending_reset(obThis* ctx) {
  if (ctx->enum_pending) ctx->enum_pending->count = 0;
}

OBEXPORT int OBAPI ob_enum_entry_decl(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                      int explicit_value, int16_t value) {
  OB_ENUM_PENDING* pending = pending_of(ctx);
  if (!pending || !group->type_table || !make_room(ctx, pending)) return 0;
  OB_LOOKSYM* table = &group->type_table->enum_values;
  int status = 0;
  uint16_t index = ob_looksym_declare(ctx, table, name, &status);
  if (index == OB_NO_INDEX) return 0;
  OB_LOOKUP_ENTRY* entry = &table->lookup->entries[index];
  // An implicit value is the item's position in the pending list, not the previous value plus one:
  // after high = 10, an implicit low gets 1.
  uint16_t item_value = explicit_value ? (uint16_t)value : (uint16_t)pending->count;
  entry->value.value = item_value;
  entry->value.type = class_id;
  entry->value.flags |= OT_FLAG_INUSE;
  pending->items[pending->count++] = OB_ENUM_PENDING_ITEM{entry->name & OB_CONST_OFFSET_MASK, item_value, 0};
  return 1;
}

OBEXPORT int OBAPI ob_enum_decl_process(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* owner = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &owner, class_id);
  if (!def || !def->record || !owner->type_table) return 0;
  OB_ENUM_PENDING* pending = ctx->enum_pending;
  uint32_t count = pending ? pending->count : 0;
  std::vector<void*> order(count);
  for (uint32_t i = 0; i < count; i++) order[i] = &pending->items[i];
  // Only the pointers are sorted, so the pending records keep their declaration order. Names are
  // compared as offsets into the owner's name pool, without regard to case.
  sh_heapsort_param(owner->type_table->enum_values.names, order.data(), (LONG)count, compare_names);
  OB_ENUM_ITEM* items = nullptr;
  if (count) {
    items = (OB_ENUM_ITEM*)kvstg_alc(ob_pool(ctx), count * sizeof(OB_ENUM_ITEM), owner->subpool);
    // Returning here leaves the old item array and the pending list untouched, because the old
    // array is released only after the new one is filled.
    if (!items) return 0;
    for (uint32_t i = 0; i < count; i++) {
      const OB_ENUM_PENDING_ITEM* p = (const OB_ENUM_PENDING_ITEM*)order[i];
      items[i] = OB_ENUM_ITEM{p->name, (int16_t)p->value, {0, 0}};
    }
  }
  if (def->enum_items) kvstg_fee(ob_pool(ctx), def->enum_items);
  def->enum_items = items;
  // The item count lives in word4 of the class record. It has to change together with enum_items,
  // since the lookups use it as the length of that array.
  def->record->word4 = (uint16_t)count;
  ob_enum_pending_reset(ctx);
  return 1;
}
