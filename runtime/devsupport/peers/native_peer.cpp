// The field-0 binding of development classes and the result forms their
// methods share.
#include "devsupport/peers/native_peer.h"

#include <string.h>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "devsupport/peers/prof_seconds.h"
#include "kvobinst.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kPeerField = KV_SYSFIELD_PROFILING___NATIVEPEER;

uint32_t word(const void* p) { return (uint32_t)(uintptr_t)p; }
OB_OBJECT* object_at(uint32_t w) { return (OB_OBJECT*)(uintptr_t)w; }

}  // namespace

extern "C" {

void* ob_get_native_peer(obThis* ctx, OB_OBJECT* object) {
  return object ? (void*)(uintptr_t)ob_get_ulong_field(ctx, object, kPeerField) : nullptr;
}

void* peer_of_current(obThis* ctx) { return ob_get_native_peer(ctx, ctx->curr_rtinst); }

void peer_bind(obThis* ctx, OB_OBJECT* object, uint32_t* holder, void* native) {
  *holder = word(object);
  ob_insert_inst_ref_dbg(ctx, object, holder, "obprof", __LINE__);
  ob_set_ulong_field(ctx, object, kPeerField, word(native));
}

OB_OBJECT* peer_script_object(obThis* ctx, uint32_t* holder, void* native, uint16_t class_id) {
  if (*holder) return object_at(*holder);
  OB_OBJECT* made = nullptr;
  if (!ob_instantiate_system_object(ctx, class_id, &made) || !made) return nullptr;
  peer_bind(ctx, made, holder, native);
  return made;
}

void peer_unbind(obThis* ctx, uint32_t* holder, int destroy) {
  OB_OBJECT* object = object_at(*holder);
  if (!object) return;
  ob_set_ulong_field(ctx, object, kPeerField, 0);
  // The entry goes without destroying: the object is destroyed here or
  // stays the script's.
  ob_clear_instance_ref_no_del(ctx, holder);
  *holder = 0;
  if (destroy) ob_destroy_rtinst(ctx, object);
}

OB_NARRAY* peer_object_array(obThis* ctx, uint16_t class_id) {
  return ot_array_create_unbounded(ctx, OB_HNDL(ctx->system_group_id, class_id), 0);
}

int peer_array_append(obThis* ctx, OB_NARRAY* array, OB_OBJECT* object, uint16_t class_id) {
  OT_DATA_NODE* element = ot_array_index(ctx, array, ot_array_num_items(ctx, array));
  OT_DATA_NODE source{word(object), (uint16_t)OT_WITH_STYLE(0, OT_STYLE_HEAP), class_id};
  return element && ot_assign_lvalue_any(ctx, element, &source, class_id) ? 1 : 0;
}

OT_REFPAK* peer_ref_arg(obThis* ctx) {
  OT_DATA_NODE* reference = ot_get_next_lvalue_arg(ctx, nullptr);
  if (!reference || (reference->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  return (OT_REFPAK*)(uintptr_t)reference->value;
}

void peer_return_long(obThis* ctx, int32_t value, int null) {
  OT_DATA_NODE item{(uint32_t)value, (uint16_t)(OB_FLD_FLAGS_LONG | (null ? OT_FLAG_NULL : 0)), OT_LONG};
  ot_set_return_val(ctx, &item);
}

void peer_return_int(obThis* ctx, int16_t value, int null) {
  OT_DATA_NODE item{(uint32_t)(uint16_t)value, (uint16_t)(OB_FLD_FLAGS_INT | (null ? OT_FLAG_NULL : 0)), OT_INTEGER};
  ot_set_return_val(ctx, &item);
}

void peer_return_ulong(obThis* ctx, uint32_t value, int null) {
  OT_DATA_NODE item{value, (uint16_t)(OB_FLD_FLAGS_LONG | (null ? OT_FLAG_NULL : 0)), OT_ULONG};
  ot_set_return_val(ctx, &item);
}

void peer_return_bool(obThis* ctx, int value, int null) {
  OT_DATA_NODE item{value ? 1u : 0u, (uint16_t)(OB_FLD_FLAGS_INT | (null ? OT_FLAG_NULL : 0)), OT_BOOLEAN};
  ot_set_return_val(ctx, &item);
}

void peer_return_text(obThis* ctx, const char* text) {
  char* copy = kvstg_strdup(ctx->pool, text ? text : "", ctx->lvalue_subpool);
  OT_DATA_NODE item{word(copy), (uint16_t)(OT_OWN_HEAP_FLAGS | (copy ? 0 : OT_FLAG_NULL)), OT_STRING};
  ot_set_return_val(ctx, &item);
}

void peer_return_double(obThis* ctx, double value, int null) { ot_set_return_double(ctx, &value, null); }

void peer_return_object(obThis* ctx, OB_OBJECT* object, uint16_t class_id) {
  OT_DATA_NODE item{word(object), (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (object ? 0 : OT_FLAG_NULL)), class_id};
  ot_set_return_val(ctx, &item);
}

void peer_return_seconds(obThis* ctx, int64_t ticks, int64_t per_second, int null) {
  ot_set_return_dec(ctx, null ? nullptr : prof_ticks_to_seconds(ctx, ticks, per_second), null);
}

void peer_return_code(obThis* ctx, uint32_t code, int null) {
  ot_set_return_enum(ctx, KV_SYSENUM_ERRORRETURN, code, null);
}

int peer_refuse_protected(obThis* ctx, const char* method) {
  if (!ctx->protected_session) return 0;
  _rt_formatted_error(ctx, RT_ERR_PROTECTED_FUNCTION, method);
  return 1;
}

int peer_file_name_arg(obThis* ctx, const char* method, OT_VALUE_ARG* arg, const char** name) {
  *arg = OT_VALUE_ARG{};
  *name = nullptr;
  if (peer_refuse_protected(ctx, method)) return 0;
  *arg = ot_next_value_arg(ctx);
  if (!arg->null) *name = static_cast<const char*>(arg->data);
  if (*name) return 1;
  peer_return_code(ctx, KV_SYSVAL_ERRORRETURN_SUCCESS, 1);
  return 0;
}

}  // extern "C"
