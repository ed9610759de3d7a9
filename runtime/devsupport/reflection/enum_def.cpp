// Enumeration definitions and their enumerated values: the items are made
// once, on the first item operation, from the enumeration's stored table in
// reverse order (item 0 is the last stored pair).
#include <stdlib.h>

#include <new>

#include "core/api/obenum.h"
#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvstg.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

// --- enumerated values ---
OB_ENUM_ITEM_DEF* item_of(OB_DEF_OBJECT* def) { return static_cast<OB_ENUM_ITEM_DEF*>(def); }
const char* KVAPI i_class_name(OB_DEF_OBJECT*) { return "EnumerationItemDefinition"; }
void KVAPI i_destroy(OB_DEF_OBJECT* def) {
  // Unbinding goes through the definition's own ops and runtime, so it has to come before the
  // record is deleted.
  ob_def_forget_script_object(def);
  ob_def_free_text(def, item_of(def)->name);
  delete item_of(def);
}
uint16_t KVAPI i_group(OB_DEF_OBJECT*) { return kNone; }
uint16_t KVAPI i_lock_group(OB_DEF_OBJECT* def) { return item_of(def)->lock_group_id; }
int32_t KVAPI i_name(OB_ENUM_ITEM_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  *out = ob_def_text(def, def->name);
  return 0;
}
int32_t KVAPI i_value(OB_ENUM_ITEM_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->value;
  return 0;
}
const OB_ENUM_ITEM_DEF_OPS kItemOps = {
    {i_class_name, i_destroy, ob_def_get_script_object, ob_def_bind_script_object, ob_def_add_ref, ob_def_release,
     i_group, i_lock_group},
    i_name,
    i_value};

// --- enumerations ---
OB_ENUM_DEF* of(OB_DEF_OBJECT* def) { return static_cast<OB_ENUM_DEF*>(def); }
const char* KVAPI e_class_name(OB_DEF_OBJECT*) { return "EnumerationDefinition"; }

void KVAPI e_destroy(OB_DEF_OBJECT* def) {
  ob_def_forget_script_object(def);
  OB_ENUM_DEF* e = of(def);
  // The items go with the enumeration whatever their own counts say, so a caller that keeps an
  // item must keep the enumeration alive too.
  if (e->items)
    for (uint32_t i = 0; i < e->item_count; ++i)
      if (e->items[i]) e->items[i]->OB_DEF_OBJECT::ops->destroy(e->items[i]);
  free(e->items);
  delete e;
}

// The items, made on first need; false when the enumeration's table cannot
// be had.
bool have_items(OB_ENUM_DEF* e) {
  // A table once made is kept and not read again; after a failure items is still null, so the next
  // item operation tries again.
  if (e->items) return true;
  obThis* ctx = ob_type_def_context(e);
  OB_GROUP* group = ctx && e->group_id != kNone ? ob_group_data_srch(ctx, e->group_id) : nullptr;
  uint32_t count = 0;
  OB_ENUM_INFO* info = group ? ob_get_type_enum_info(ctx, group, e->class_id, &count) : nullptr;
  if (!info) return false;
  // An enumeration without values still gets one slot, because a null array means "not made yet".
  // The zeroed slots let an item that could not be allocated show as null.
  e->items = (OB_ENUM_ITEM_DEF**)calloc(count ? count : 1, sizeof(OB_ENUM_ITEM_DEF*));
  if (e->items) {
    e->item_count = count;
    for (uint32_t i = 0; i < count; ++i) {
      // With count 3, item 0 takes info[2], item 1 info[1] and item 2 info[0].
      const OB_ENUM_INFO& pair = info[count - 1 - i];
      OB_ENUM_ITEM_DEF* item = new (std::nothrow) OB_ENUM_ITEM_DEF;
      if (!item) continue;
      // Delete-at-zero is 0 because the array owns the item: releasing its last reference drops
      // the lock and runtime holds but leaves the item in place.
      ob_def_init(item, &kItemOps.common, e->runtime, 0);
      // ob_def_init fills only the ops of the OB_DEF_OBJECT base; the KVI_DEF_FACE base has its
      // own ops pointer.
      item->KVI_DEF_FACE::ops = &kEnumItemFaceOps;
      item->name = ob_def_text(item, pair.name);
      // The value is read as signed 16 bits: a stored 0xFFFF comes out as -1.
      item->value = (int16_t)pair.value;
      item->lock_group_id = e->lock_group_id;
      e->items[i] = item;
    }
  }
  // Reached whether or not the array was allocated, so the stored table is freed on both paths.
  kvstg_fee(ctx->pool, info);
  return e->items != nullptr;
}

int32_t KVAPI e_items(OB_ENUM_DEF* def, OB_ENUM_ITEM_DEF*** out) {
  if (!out) return KVRESULT_FAIL;
  *out = have_items(def) ? def->items : nullptr;
  // The caller gets the enumeration's own array, with no references added; for an empty
  // enumeration it is non-null, so the length must come from e_item_count.
  return *out ? 0 : OB_E_DEF_UNAVAILABLE;
}
int32_t KVAPI e_item(OB_ENUM_DEF* def, uint32_t index, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!have_items(def) || index >= def->item_count) return OB_E_DEF_UNAVAILABLE;
  // A slot left null gives status 0 with null in *out, while the lookups through nth report the
  // same slot as unavailable.
  if (def->items[index]) *out = def->items[index];
  return 0;
}
int32_t KVAPI e_item_count(OB_ENUM_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (!have_items(def)) return OB_E_DEF_UNAVAILABLE;
  *out = def->item_count;
  return 0;
}
// Items n from 1 to the count.
OB_ENUM_ITEM_DEF* nth(OB_ENUM_DEF* def, uint32_t n) {
  // Here n starts at 1, unlike the index of e_item: n = 1 gives items[0], the last stored pair,
  // and n = 0 gives null.
  return have_items(def) && n >= 1 && n <= def->item_count ? def->items[n - 1] : nullptr;
}
int32_t KVAPI e_item_value(OB_ENUM_DEF* def, uint32_t n, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  OB_ENUM_ITEM_DEF* item = nth(def, n);
  *out = item ? item->value : 0;
  // A failed lookup also puts 0 in *out, so only the status tells it from an item whose value is
  // 0.
  return item ? 0 : OB_E_DEF_UNAVAILABLE;
}
int32_t KVAPI e_item_name(OB_ENUM_DEF* def, uint32_t n, const char** out) {
  if (!out) return KVRESULT_FAIL;
  OB_ENUM_ITEM_DEF* item = nth(def, n);
  *out = item ? item->name : nullptr;
  return item ? 0 : OB_E_DEF_UNAVAILABLE;
}

constexpr OB_ENUM_DEF_OPS kEnumOps = {ob_type_def_ops(e_class_name, e_destroy), e_items, e_item, e_item_count,
                                      e_item_value, e_item_name};

}  // namespace

extern "C" {

OB_ENUM_DEF* ob_enum_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id,
                             uint32_t delete_at_zero) {
  OB_ENUM_DEF* def = new (std::nothrow) OB_ENUM_DEF;
  if (!def) return nullptr;
  ob_def_init(def, &kEnumOps.type.common, runtime, delete_at_zero);
  def->KVI_DEF_FACE::ops = &kEnumFaceOps;
  def->item_count = 0;
  // Null tells have_items that the table is still to be read.
  def->items = nullptr;
  ob_type_def_init(def, runtime, class_id, group_id, delete_at_zero, 1, group_id);
  return def;
}

}  // extern "C"
