// Arrays of instance images stored as constants: the stored block holds the
// descriptor, the bounds and the items, and never an address.
#include <string.h>

#include <vector>

#include "array_local.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"

namespace {

// Makes the group current while values move into its constant pool.
class CurrentGroup {
 public:
  CurrentGroup(obThis* ctx, OB_GROUP* group) : ctx_(ctx), saved_(ctx->current_group) { ctx->current_group = group; }
  ~CurrentGroup() { ctx_->current_group = saved_; }

 private:
  obThis* ctx_;
  OB_GROUP* saved_;
};

// The stored form of one item: heap data copied into the group's pool, an
// object reference stored as none. False when the data cannot be stored.
bool store_item(obThis* ctx, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP || !item->value) return true;
  if (OB_CLASS_KIND(item->type) != OB_KIND_TYPE) {
    item->value = 0;
    return true;
  }
  int status = 0;
  ot_copy_value_to_const_pool(ctx, item, &status);
  return status == 1;
}

}  // namespace

OBEXPORT int OBAPI ob_store_array_const(obThis* ctx, OB_GROUP* group, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP || !(item->flags & OT_FLAG_ARRAY) || !item->value) return 1;
  OB_NARRAY* array = (OB_NARRAY*)(uintptr_t)item->value;
  if (array->item_size != OB_ARRAY_ITEM_SIZE) return 0;
  bool unbounded = array->kind == OB_NARRAY_UNBOUNDED;
  OB_DYNARRAY* store = unbounded ? (OB_DYNARRAY*)array->items : nullptr;
  uint32_t count = unbounded ? store->usedSize : array->item_count;
  OB_ARRAY_DIM whole = {1, (int32_t)count};
  uint16_t dims = unbounded ? 1 : array->dim_count;
  const OB_ARRAY_DIM* bounds = unbounded ? &whole : OB_NARRAY_DIMS(array);

  uint64_t length = sizeof(OB_NARRAY) + (uint64_t)dims * sizeof(OB_ARRAY_DIM) + (uint64_t)count * OB_ARRAY_ITEM_SIZE;
  if (length > 0x7FFFFFFFu) return 0;
  std::vector<uint8_t> image((size_t)length, 0);
  OB_NARRAY* head = (OB_NARRAY*)image.data();
  head->item_type = array->item_type;
  head->kind = array->kind;
  head->item_flags = array->item_flags;
  head->item_count = count;
  head->item_size = OB_ARRAY_ITEM_SIZE;
  head->dim_count = dims;
  head->items_owned = array->items_owned;
  memcpy(OB_NARRAY_DIMS(head), bounds, (size_t)dims * sizeof(OB_ARRAY_DIM));
  OT_DATA_NODE* items = (OT_DATA_NODE*)(OB_NARRAY_DIMS(head) + dims);

  CurrentGroup current(ctx, group);
  for (uint32_t i = 0; i < count; i++) {
    const void* source = unbounded ? ob_dynarray_index(ctx, store, i, 0) : (OT_DATA_NODE*)array->items + i;
    memcpy(&items[i], source, sizeof items[i]);
    if (!store_item(ctx, &items[i])) return 0;
  }
  uint32_t offset = ob_set_const(ctx, group, image.data(), OB_CONST_ARRAYIMG, 1, (uint32_t)length);
  if (offset == OB_CONST_FAIL) return 0;
  // The pool holds copies now: the live array and its heap values go.
  if (array->items_owned)
    for (uint32_t i = 0; i < count; i++) {
      OT_DATA_NODE* owned = unbounded ? (OT_DATA_NODE*)ob_dynarray_index(ctx, store, i, 0)
                                      : (OT_DATA_NODE*)array->items + i;
      if (owned->value) ot_free_val_ptr(ctx, owned);
    }
  ob_narray_free(ctx, array);
  item->value = offset;
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_CONST);
  return 1;
}
