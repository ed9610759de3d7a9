/* The initial instance image of a class, its base field count, and which
 * fields the window system must hear about when they change. */
#include <string.h>
#include <time.h>

#include "class_local.h"
#include "core/api/obarray.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "shdbg.h"

namespace {

/* The system classes whose descendants report field changes. */
const char* const kNotifyingClasses[] = {"application", "graphicobject", "graxis", "grdispattr"};

const char* group_name(OB_GROUP* g) {
  return g->conpool ? (const char*)OB_CONST_ADDR(g->conpool, g->name) : "";
}

/* True when the image's values are kept as constants of its group: in run
 * mode 3, and in the system type group, which every session of the process
 * shares, so that nothing of it lies in the pool of the session that built
 * it. An instance makes its own copies of them when it is made. */
bool values_in_group(obThis* ctx, const OB_GROUP* group) {
  return ctx->run_mode == OB_MODE_GROUPKIND1 || group == ctx->system_group;
}

/* Any other image keeps its values in the group's sub-pool. The group is
 * shared by every session of a family and by sessions over the same
 * libraries, and the session that builds an image may end while the others
 * go on making instances from it: no value of the image may lie in that
 * session's pool. The sub-pool is not locked, so its blocks are taken and
 * given back under the pool lock. */

void* address_of(uint32_t value) { return (void*)(uintptr_t)value; }
uint32_t word_of(const void* p) { return (uint32_t)(uintptr_t)p; }

/* The block of a scalar item's data held by pointer; null for any other. */
void* data_block(const OT_DATA_NODE& item) {
  if (OT_STYLE(item.flags) != OT_STYLE_HEAP || (item.flags & OT_FLAG_ARRAY) || !item.value) return nullptr;
  void* data = address_of(item.value);
  return ot_data_size(item.type, data) ? data : nullptr;
}

/* The array an item holds by pointer; null for any other item. */
OB_NARRAY* array_of(const OT_DATA_NODE& item) {
  if (OT_STYLE(item.flags) != OT_STYLE_HEAP || !(item.flags & OT_FLAG_ARRAY) || !item.value) return nullptr;
  return (OB_NARRAY*)address_of(item.value);
}

/* The value items of an array, one by one; null after the last, and for an
 * array of other items. */
OT_DATA_NODE* value_item(OB_NARRAY* array, uint32_t i) {
  return array->item_size == OB_ARRAY_ITEM_SIZE ? (OT_DATA_NODE*)ob_narray_existing_item(array, i) : nullptr;
}

/* Makes the item hold copies in the sub-pool of what it holds: its data, or
 * the array with its items' data. The caller holds the pool lock. False
 * when memory runs out; what could not be copied is then held as none. */
bool copy_locked(obThis* ctx, OT_DATA_NODE* item, KVSTG_SUBPOOL* sub) {
  if (OB_NARRAY* array = array_of(*item)) {
    OB_NARRAY* copy = ob_narray_duplicate(ctx, sub, array);
    item->value = word_of(copy);
    if (!copy) return false;
    bool whole = true;
    for (uint32_t i = 0; OT_DATA_NODE* it = value_item(copy, i); ++i) whole = copy_locked(ctx, it, sub) && whole;
    return whole;
  }
  void* data = data_block(*item);
  if (!data) return true;
  uint32_t size = ot_data_size(item->type, data);
  void* copy = kvstg_alc(ob_pool(ctx), size, sub);
  if (copy) memcpy(copy, data, size);
  item->value = word_of(copy);
  return copy != nullptr;
}

/* Gives back what the item holds in the group's sub-pool; the caller holds
 * the pool lock. */
void free_locked(obThis* ctx, OT_DATA_NODE* item) {
  if (OB_NARRAY* array = array_of(*item)) {
    for (uint32_t i = 0; OT_DATA_NODE* it = value_item(array, i); ++i) free_locked(ctx, it);
    ob_narray_free(ctx, array);
  } else {
    kvstg_fee(ob_pool(ctx), data_block(*item));
  }
  item->value = 0;
}

/* The item's values, made in the session's memory, moved into the group's
 * sub-pool. */
bool move_to_group(obThis* ctx, OT_DATA_NODE* item, OB_GROUP* group) {
  OT_DATA_NODE made = *item;
  ob_group_pool_lock();
  bool whole = copy_locked(ctx, item, group->subpool);
  ob_group_pool_unlock();
  ot_free_out_node(ctx, &made);
  return whole;
}

/* The array of an image item: a live array from the stored one, from the
 * definition, or a copy of its own, made in the session's memory; kept as a
 * constant of the group again when the image's values are, else moved into
 * the group's sub-pool. False when the array cannot be made or kept. */
bool fill_array_item(obThis* ctx, OT_DATA_NODE* item, const OB_FIELD_INFO& r) {
  OB_GROUP* group = ctx->current_group;
  if (OT_STYLE(item->flags) == OT_STYLE_CONST) {
    if (!ob_init_array_from_def(ctx, item, r.decl_group)) return false;
  } else if (item->value) {
    if (!ob_array_make_private(ctx, item)) return false;
  } else if (r.array) {
    OB_NARRAY* array = ob_init_array(ctx, (const uint16_t*)(uintptr_t)r.array, group, item->type, 1);
    if (!array) return false;
    item->value = (uint32_t)(uintptr_t)array;
    item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
  }
  if (values_in_group(ctx, group)) return ob_store_array_const(ctx, group, item) == 1;
  return move_to_group(ctx, item, group);
}

/* One item of the new image from its field record; false when a value
 * could not be kept. */
bool fill_item(obThis* ctx, OT_DATA_NODE* item, const OB_FIELD_INFO& r, const OT_DATA_NODE* old, uint32_t old_count,
               uint32_t i) {
  item->value = r.value;
  item->flags = r.flags;
  item->type = r.type;
  if (item->flags & OT_FLAG_ARRAY) return fill_array_item(ctx, item, r);
  OB_GROUP* group = ctx->current_group;
  bool in_group = values_in_group(ctx, group);
  bool equal_old = in_group && old && i < old_count && old[i].type == item->type &&
                   (old[i].value == item->value || ot_values_equal(ctx, &old[i], item));
  if (OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value) {
    if (!in_group) {
      // The record's own data is copied, never given back.
      ob_group_pool_lock();
      bool copied = copy_locked(ctx, item, group->subpool);
      ob_group_pool_unlock();
      return copied;
    }
    if (equal_old) {
      *item = old[i];
      return true;
    }
    int status = 0;
    ot_copy_value_to_const_pool(ctx, item, &status);
    return status == 1;
  }
  if ((item->type == OT_CURSOR || item->type == OT_DBPROC) && r.decl_group != r.req_group) {
    if (!in_group) return ot_copy_group_const_to_heap(ctx, item, r.decl_group) && move_to_group(ctx, item, group);
    if (equal_old) {
      *item = old[i];
      return true;
    }
    int status = 0;
    ot_store_class_ref_in_const_pool(ctx, item, r.decl_group, &status);
    return status == 1;
  }
  return true;
}

/* Gives back an image and what its items hold in the group's sub-pool,
 * but for what another image took over. */
void free_image(obThis* ctx, OT_DATA_NODE* image, uint32_t count, const OT_DATA_NODE* kept, uint32_t kept_count) {
  if (!image) return;
  ob_group_pool_lock();
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE* it = &image[i];
    if (OT_STYLE(it->flags) != OT_STYLE_HEAP || !it->value) continue;
    bool taken = false;
    for (uint32_t k = 0; k < kept_count && !taken; ++k) taken = kept[k].value == it->value;
    if (!taken) free_locked(ctx, it);
  }
  kvstg_fee(ob_pool(ctx), image);
  ob_group_pool_unlock();
}

}  // namespace

namespace {

int build_image(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  uint16_t id = class_id;
  OB_CLASS_DEF* def = cl_def(ctx, &g, &id);
  if (!def) return 1;
  const char* cname = ob_class_name(ctx, OB_HNDL(g->group_id, id));
  _sh_dbg_out(OB_TRACE_GROUPS, "In ob_build_instance_image, Group: %s (%d), Class: %s (0x%x)\n", group_name(g),
              g->group_id, cname ? cname : "", id);
  ob_push_current_group(ctx, g);
  uint32_t n = 0;
  int status = 0;
  OB_FIELD_INFO* info = ob_get_type_field_info(ctx, g, id, &n, &status, 1);
  if (status) {
    ob_pop_current_group(ctx, 1);
    return 1;
  }
  // An outdated image is built again when an instance is made, on any
  // session that shares the group.
  OT_DATA_NODE* image =
      n ? (OT_DATA_NODE*)ob_group_pool_alc(ctx, g->subpool, n * (uint32_t)sizeof(OT_DATA_NODE)) : nullptr;
  if (n && !image) {
    cl_free(ctx, info);
    ob_pop_current_group(ctx, 1);
    return 1;
  }
  // The definition may move while fields are promoted: take it again.
  def = cl_def(ctx, &g, &id);
  OT_DATA_NODE* old = def->image;
  uint32_t old_count = def->header->fields;
  def->image = image;
  def->header->fields = (uint16_t)n;
  // The declared types a dot's field site (otpacketstore.h) keeps.
  ob_group_generation_raise();
  if (OB_RUNTIME_CLASS* rc = def->runtime_class) {
    rc->field_count = n;
    rc->image = image;
    rc->build_stamp = (uint32_t)time(nullptr);
  }
  OB_GROUP* ag = nullptr;
  uint16_t aid = OB_NO_CLASS;
  OB_CLASS_DEF* adef = cl_ancestor(ctx, g, def, &ag, &aid);
  bool own_count = OB_CLASS_KIND(id) == OB_KIND_SYSTEM || !adef;
  def->header->base_fields = own_count ? (uint16_t)n : adef->header->base_fields;
  _sh_dbg_out(OB_TRACE_GROUPS, "    #fields: %d, parentgroupId: 0x%x, parentClass: 0x%x \n", n,
              ag ? ag->group_id : OB_NO_GROUP, aid);
  int result = 0;
  for (uint32_t i = 0; i < n; ++i) {
    _sh_dbg_out(OB_TRACE_GROUPS, "0x%x: %s, class: %s (0x%x)\n", i, (const char*)(uintptr_t)info[i].name,
                ob_class_name(ctx, OB_HNDL(info[i].decl_group, info[i].decl_class)), info[i].decl_class);
    if (!fill_item(ctx, &image[i], info[i], old, old_count, i)) result = 1;
  }
  cl_free(ctx, info);
  free_image(ctx, old, old_count, image, n);
  ob_pop_current_group(ctx, 1);
  return result;
}

}  // namespace

OBEXPORT int OBAPI ob_build_instance_image(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  ob_image_lock();
  int result = build_image(ctx, group, class_id);
  ob_image_unlock();
  return result;
}

OBEXPORT int OBAPI ob_field_requires_update_notification(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                         uint16_t field_no) {
  OB_GROUP* g = group;
  uint16_t id = class_id;
  OB_CLASS_DEF* def = cl_def(ctx, &g, &id);
  if (!def) return 0;
  if (OB_CLASS_KIND(id) == OB_KIND_SYSTEM) return field_no < def->header->fields;
  OB_GROUP* sg = g;
  uint16_t sys = ob_get_ancestor_system_class(ctx, &sg, id);
  OB_CLASS_DEF* sdef = sys == OB_NO_CLASS ? nullptr : cl_def(ctx, &sg, &sys);
  if (!sdef) return 0;
  for (const char* name : kNotifyingClasses) {
    uint16_t candidate = ob_type_reference(ctx, ctx->system_group, name);
    int status = 0;
    if (candidate != OB_NO_CLASS && ob_is_an_ancestor(ctx, sg, sys, ctx->system_group, candidate, &status))
      return field_no < sdef->header->fields;
  }
  return 0;
}
