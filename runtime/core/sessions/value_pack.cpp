// Packing of value items from one session into another. Every session has
// its own pools, instances and class handles, so a value crosses only as a
// packed copy made in the receiving session's pool: heap data duplicated,
// objects by value (auto-instantiated classes) or as exported instance
// handles, enumerations by class name, arguments passed by reference as
// records that carry the value both ways.
#include <string.h>

#include "kvstg.h"
#include "core/api/obcall.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "obremote.h"
#include "core/api/obsearch.h"
#include "core/api/otvalue.h"
#include "call_values.h"

namespace {

struct PackedObject {
  uint32_t form; /* OB_PACKED_BY_HANDLE or OB_PACKED_BY_VALUE */
  void* payload; /* OB_INSTANCE_HANDLE*, or ByValueObject* */
};
struct ByValueObject {
  char* class_name;
  uint32_t field_count;
  OT_DATA_NODE* fields;
};
struct PackedEnum {
  char* class_name;
  uint16_t value;
};

// Flags of an object reference that crossed sessions.
constexpr uint16_t kObjectFlags = 0x0D00u;
// Flags of an enumerated value that arrived.
constexpr uint16_t kEnumFlags = 0x0502u;

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

// Blocks of the receiving session's pool, taken without a sub-pool: the
// pool's own kit is serialised, so the sending thread may allocate them.
void* alloc_in(obThis* ctx, uint32_t size) {
  void* block = kvstg_alc(pool_of(ctx), size ? size : 1, nullptr);
  if (block) memset(block, 0, size);
  return block;
}
char* dup_in(obThis* ctx, const char* text) { return kvstg_strdup(pool_of(ctx), text, nullptr); }

bool is_byref(const OT_DATA_NODE& v) { return (v.flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF; }
bool is_class_type(const OT_DATA_NODE& v) { return (v.type & 0xC000u) != 0; }
bool is_object(const OT_DATA_NODE& v) { return is_class_type(v) && OT_STYLE(v.flags) == OT_STYLE_HEAP; }
bool is_null(const OT_DATA_NODE& v) { return (v.flags & OT_FLAG_NULL) != 0; }

template <class T>
T* as(uint32_t value) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
}
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

int32_t pack_simple(obThis* to, const OT_DATA_NODE* item, OT_DATA_NODE* dest) {
  *dest = *item;
  if (is_null(*item) || !item->value || OT_STYLE(item->flags) != OT_STYLE_HEAP) return 0;
  const void* data = as<const void>(item->value);
  uint32_t size = ot_data_size(item->type, data);
  if (!size) return 0;
  void* copy = alloc_in(to, size);
  if (!copy) return OB_E_FAIL;
  memcpy(copy, data, size);
  dest->value = word(copy);
  return 0;
}

int32_t pack_enum(obThis* from, obThis* to, const OT_DATA_NODE* item, OT_DATA_NODE* dest) {
  *dest = *item;
  if (is_null(*item)) {
    dest->value = 0;
    return 0;
  }
  const char* name = ob_class_name(from, OB_HNDL(from->system_group_id, item->type));
  if (!name) return OB_E_FAIL;
  auto* rec = static_cast<PackedEnum*>(alloc_in(to, sizeof(PackedEnum)));
  if (!rec) return OB_E_FAIL;
  rec->class_name = dup_in(to, name);
  rec->value = static_cast<uint16_t>(item->value);
  dest->value = word(rec);
  return 0;
}

int32_t pack_by_value(obThis* from, obThis* to, OB_OBJECT* inst, PackedObject* rec) {
  auto* bv = static_cast<ByValueObject*>(alloc_in(to, sizeof(ByValueObject)));
  if (!bv) return OB_E_FAIL;
  rec->form = OB_PACKED_BY_VALUE;
  rec->payload = bv;
  const char* name = nullptr;
  if (inst->get_class_name(&name) < 0 || !name) return OB_E_FAIL;
  bv->class_name = dup_in(to, name);
  uint32_t count = 0;
  inst->get_field_count(&count);
  bv->fields = static_cast<OT_DATA_NODE*>(alloc_in(to, count * sizeof(OT_DATA_NODE)));
  if (!bv->fields) return OB_E_FAIL;
  bv->field_count = count;
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE field{};
    int32_t status = inst->get_field(i, &field);
    if (status >= 0) status = ob_pack_value(from, to, &field, &bv->fields[i], nullptr);
    if (status < 0) return status;
  }
  return 0;
}

int32_t pack_object(obThis* from, obThis* to, const OT_DATA_NODE* item, OT_DATA_NODE* dest) {
  OB_OBJECT* inst = as<OB_OBJECT>(item->value);
  if (is_null(*item) || !inst) {
    *dest = OT_DATA_NODE{0, kObjectFlags, static_cast<uint16_t>(OB_ROOT_CLASS_TYPE)};
    return 0;
  }
  auto* rec = static_cast<PackedObject*>(alloc_in(to, sizeof(PackedObject)));
  if (!rec) return OB_E_FAIL;
  *dest = OT_DATA_NODE{word(rec), item->flags, item->type};
  if (ob_is_rtinst_autoinstantiate(from, inst)) return pack_by_value(from, to, inst, rec);
  OB_INSTANCE_HANDLE* handle = nullptr;
  int32_t status = ob_get_local_session(from)->GetInstanceHandle(inst, &handle, OB_HANDLE_KIND_PLAIN);
  rec->form = OB_PACKED_BY_HANDLE;
  rec->payload = handle;
  return status;
}

int32_t pack_byref(obThis* from, obThis* to, const OT_DATA_NODE* item, OT_DATA_NODE* dest, OB_CALL_DATA* call) {
  if (!call) return OB_E_FAIL;
  auto* rec = static_cast<OB_BYREF_RECORD*>(alloc_in(from, sizeof(OB_BYREF_RECORD)));
  if (!rec) return OB_E_FAIL;
  rec->caller_item = const_cast<OT_DATA_NODE*>(item);
  OT_DATA_NODE* current = ob_call_packet_target(from, as<OT_REFPAK>(item->value));
  int32_t status = current ? ob_pack_value(from, to, current, &rec->callee_value, nullptr) : OB_E_FAIL;
  void** slot = ob_ptr_array_slot(&call->byrefs, call->byrefs.extent);
  if (!slot) status = OB_E_FAIL;
  if (status < 0) {
    kvstg_fee(pool_of(from), rec);
    return status;
  }
  *slot = rec;
  *dest = OT_DATA_NODE{word(rec), item->flags, item->type};
  return 0;
}

int32_t unpack_object(obThis* to, OT_DATA_NODE* item, int counted) {
  auto* rec = as<PackedObject>(item->value);
  if (!rec) return 0;  // a null reference of the root class
  OB_OBJECT* inst = nullptr;
  int32_t status = 0;
  if (rec->form == OB_PACKED_BY_VALUE) {
    auto* bv = static_cast<ByValueObject*>(rec->payload);
    int enum_flag = 0;
    OB_CLASS_HNDL cls = bv->class_name ? ob_get_class_from_name(to, bv->class_name, &enum_flag) : OB_NO_HANDLE;
    OB_GROUP* group = OB_HNDL_CLASS(cls) == OB_NO_CLASS ? nullptr : ob_group_data_srch(to, OB_HNDL_GROUP(cls));
    status = group ? OB_OBJECT_LOCAL::create(to, group, OB_HNDL_CLASS(cls), nullptr, &inst) : OB_E_FAIL;
    for (uint32_t i = 0; i < bv->field_count; ++i) {
      OT_DATA_NODE* field = &bv->fields[i];
      if (status >= 0) status = ob_unpack_value(to, nullptr, field, 1);
      if (status >= 0)
        status = ob_set_field_handing_over(to, inst, i, field);
      else
        ob_call_free_object(to, field);
    }
    kvstg_fee(pool_of(to), bv->fields);
    kvstg_fee(pool_of(to), bv->class_name);
    kvstg_fee(pool_of(to), bv);
    if (status < 0 && inst) {
      inst->destroy(0, 0);
      inst = nullptr;
    }
  } else {
    auto* handle = static_cast<OB_INSTANCE_HANDLE*>(rec->payload);
    // An instance of this very session comes back as itself. One of another
    // session arrives as a proxy, which keeps the handle's reference.
    const bool own = handle && handle->owner->GetContext() == to;
    if (own)
      inst = handle->GetInstance();
    else if (!handle || ob_create_remote_object_for_handle(to, handle, &inst) < 0)
      status = OB_E_FAIL;
    if (handle && (own || status < 0)) handle->Release();
  }
  kvstg_fee(pool_of(to), rec);
  if (status < 0 || !inst) {
    *item = OT_DATA_NODE{0, kObjectFlags, static_cast<uint16_t>(OB_ROOT_CLASS_TYPE)};
    return status < 0 ? status : OB_E_FAIL;
  }
  OB_GROUP* group = nullptr;
  *item = OT_DATA_NODE{word(inst), kObjectFlags, ob_get_obinst_class_id(to, inst, &group)};
  if (counted) ob_insert_inst_ref_dbg(to, inst, reinterpret_cast<uint32_t*>(item), __FILE__, __LINE__);
  return 0;
}

int32_t unpack_enum(obThis* to, OT_DATA_NODE* item) {
  auto* rec = as<PackedEnum>(item->value);
  if (is_null(*item)) {
    *item = OT_DATA_NODE{0, static_cast<uint16_t>(kEnumFlags | OT_FLAG_NULL), static_cast<uint16_t>(OB_NO_CLASS)};
    return 0;
  }
  if (!rec) return OB_E_FAIL;
  int enum_flag = 0;
  OB_CLASS_HNDL cls = ob_get_class_from_name(to, rec->class_name, &enum_flag);
  *item = OT_DATA_NODE{rec->value, kEnumFlags, OB_HNDL_CLASS(cls)};
  kvstg_fee(pool_of(to), rec->class_name);
  kvstg_fee(pool_of(to), rec);
  return OB_HNDL_CLASS(cls) == OB_NO_CLASS ? OB_E_FAIL : 0;
}

}  // namespace

void ob_call_free_object(obThis* ctx, OT_DATA_NODE* item) {
  if (is_object(*item) && !is_byref(*item) && !(item->flags & OT_FLAG_ARRAY)) ot_free_out_node(ctx, item);
}

OT_DATA_NODE* ob_call_packet_target(obThis* ctx, OT_REFPAK* packet) {
  if (!packet) return nullptr;
  if (packet->kind == OT_REFPAK_VARIABLE) return packet->item;
  OT_DATA_NODE* field = ob_instance_lv(ctx, static_cast<OB_OBJECT*>(packet->instance), packet->field);
  if (!field || packet->kind == OT_REFPAK_FIELD) return field;
  if (!(field->flags & OT_FLAG_ARRAY) || !field->value) return nullptr;
  return ot_array_index(ctx, as<OB_NARRAY>(field->value), packet->index);
}

OBEXPORT int32_t OBAPI ob_pack_value(obThis* from, obThis* to, const OT_DATA_NODE* item, OT_DATA_NODE* dest,
                                     OB_CALL_DATA* call) {
  if (is_byref(*item)) return pack_byref(from, to, item, dest, call);
  // Arrays do not cross sessions in this build.
  if (item->flags & OT_FLAG_ARRAY) return OB_E_FAIL;
  ot_free_val_ptr(to, dest);
  if (!is_class_type(*item)) return pack_simple(to, item, dest);
  if (is_object(*item)) return pack_object(from, to, item, dest);
  return pack_enum(from, to, item, dest);
}

OBEXPORT int32_t OBAPI ob_unpack_value(obThis* to, obThis* from, OT_DATA_NODE* item, int counted) {
  if (is_byref(*item)) {
    auto* rec = as<OB_BYREF_RECORD>(item->value);
    int32_t status = ob_unpack_value(to, from, &rec->callee_value, 1);
    if (status < 0) return status;
    rec->callee_packet = ot_build_simple_refpak(to, &rec->callee_value, 0xFFFFu);
    if (!rec->callee_packet) return OB_E_FAIL;
    *item = OT_DATA_NODE{word(rec->callee_packet), OT_FLAG_BYREF, rec->callee_value.type};
    return 0;
  }
  if (item->flags & OT_FLAG_ARRAY) return OB_E_FAIL;
  if (!is_class_type(*item)) return 0;
  if (is_object(*item)) return unpack_object(to, item, counted);
  return unpack_enum(to, item);
}
