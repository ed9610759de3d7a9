// The arguments of an external function call: scalars as stack words,
// arrays and structures packed into buffers whose addresses are passed,
// by-reference scalars as the address of the target's own storage.
#include <string.h>

#include "dll_local.h"
#include "core/api/obmgr.h"
#include "core/api/otdllcall.h"
#include "core/api/rterror.h"

namespace {

KVSTG_SUBPOOL* value_sub(obThis* ctx) { return ctx->value_subpool; }

// A new record at the end of the call's records (grown by one); null when
// no memory is left.
DllWriteBack* add_record(DllCall* call, uint32_t kind, OT_DATA_NODE* target, OT_DATA_NODE* arg, uint32_t by_ref,
                         uint16_t type) {
  const uint32_t bytes = (call->record_count + 1) * sizeof(DllWriteBack);
  auto* grown = static_cast<DllWriteBack*>(ob_realloc_in_pool(call->ctx, call->records, bytes, value_sub(call->ctx)));
  if (!grown) return nullptr;
  call->records = grown;
  DllWriteBack* rec = &grown[call->record_count++];
  *rec = DllWriteBack{kind, OT_DLL_BUFFER{nullptr, 0, 0}, target, arg, by_ref, type};
  return rec;
}

int add_bytes(DllCall* call, DWORD size, const void* value) {
  return os_vabuild_add(ob_pool(call->ctx), &call->builder, size, value);
}

int add_pointer(DllCall* call, const void* pointer) {
  return os_vabuild_ptrarg(ob_pool(call->ctx), &call->builder, pointer);
}

// An array or a structure: packed into a buffer of its own, whose address
// is the argument. item is the array or structure value.
int add_packed(DllCall* call, OT_DATA_NODE* item, OT_DATA_NODE* arg, uint32_t by_ref, uint16_t type) {
  obThis* ctx = call->ctx;
  const bool array = (item->flags & OT_FLAG_ARRAY) != 0;
  DllWriteBack* rec = add_record(call, array ? OT_DLL_WB_ARRAY : OT_DLL_WB_STRUCT, item, arg, by_ref, type);
  if (!rec) return 0;
  if (array) {
    if (!ot_dll_pack_array(ctx, item, type, &rec->buffer)) return 0;
  } else {
    OB_OBJECT* inst = ot_dll_structure_instance(item);
    if (!inst) {
      _rt_formatted_error(ctx, RT_ERR_DLL_NULL_OBJECT, call->name);
      return 0;
    }
    if (!ot_dll_pack_struct(ctx, inst, &rec->buffer)) return 0;
  }
  return add_pointer(call, rec->buffer.data);
}

// The text of a ";"-separated list with every ";" made a NUL, in a copy of
// the call's own (the argument's text may be a variable's or a constant),
// ended by two NULs as a NUL-separated list must be, also when the text did
// not end with ";".
const char* nul_separated(DllCall* call, const char* text) {
  if (!text) return nullptr;
  const size_t length = strlen(text);
  call->nul_list = static_cast<char*>(kvstg_alc(ob_pool(call->ctx), static_cast<DWORD>(length + 2), value_sub(call->ctx)));
  if (!call->nul_list) return nullptr;
  memcpy(call->nul_list, text, length);
  call->nul_list[length] = call->nul_list[length + 1] = '\0';
  for (size_t i = 0; i < length; ++i)
    if (call->nul_list[i] == ';') call->nul_list[i] = '\0';
  return call->nul_list;
}

// A scalar by value, as its declared type says.
int add_scalar(DllCall* call, const OT_DATA_NODE* arg, uint16_t type, bool nul_list) {
  obThis* ctx = call->ctx;
  switch (dll_type_use(type).arg) {
    case DLL_ARG_INT16: {
      const int32_t v = ot_get_int_value(ctx, arg);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_UINT16: {
      const uint32_t v = ot_get_uint_value(ctx, arg);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_WORD16: {
      const int32_t v = static_cast<int16_t>(arg->value & 0xFFFFu);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_INT32: {
      const int32_t v = ot_get_long_value(ctx, arg);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_UINT32: {
      const uint32_t v = ot_get_ulong_value(ctx, arg);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_FLOAT: {
      const float v = ot_get_float_value(ctx, arg);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_DOUBLE: {
      const double v = ot_get_double_value(ctx, arg);
      return add_bytes(call, sizeof v, &v);
    }
    case DLL_ARG_TEXT: {
      const char* text = static_cast<const char*>(ot_get_valptr(ctx, arg));
      if (nul_list) {
        const char* copy = nul_separated(call, text);
        if (text && !copy) return 0;
        text = copy;
      }
      return add_pointer(call, text);
    }
    case DLL_ARG_BLOB: {
      auto* blob = static_cast<const uint8_t*>(ot_get_valptr(ctx, arg));
      return add_pointer(call, blob ? blob + sizeof(uint32_t) : nullptr);
    }
    case DLL_ARG_TIME:
      return add_pointer(call, ot_get_valptr(ctx, arg));
    case DLL_ARG_REFUSED:
      break;
  }
  _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call->name);
  return 0;
}

// The address of a by-reference scalar target's own storage, into which
// the function writes directly.
void* target_storage(obThis* ctx, OT_DATA_NODE* target) {
  switch (target->type) {
    case OT_DOUBLE:
    case OT_STRING:
      return ot_get_valptr(ctx, target);
    case OT_BLOB: {
      auto* blob = static_cast<uint8_t*>(ot_get_valptr(ctx, target));
      return blob ? blob + sizeof(uint32_t) : nullptr;
    }
    default:
      return &target->value;
  }
}

int add_by_reference(DllCall* call, OT_DATA_NODE* arg, uint16_t type) {
  obThis* ctx = call->ctx;
  // Only a reference packet leads to a target that can be written.
  if ((arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK || !arg->value) {
    _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, call->name);
    return 0;
  }
  OT_DATA_NODE* target = ot_refpak_target(ctx, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value)));
  if (!target) return 0;
  if ((target->flags & OT_FLAG_ARRAY) || ot_dll_is_structure(target)) return add_packed(call, target, arg, 1, type);
  if (!add_record(call, OT_DLL_WB_SCALAR, target, arg, 1, type)) return 0;
  return add_pointer(call, target_storage(ctx, target));
}

}  // namespace

int dll_build_args(DllCall* call, OT_DATA_NODE* args, uint16_t arg_count, const OB_PARAM_DESC* params,
                   uint32_t param_count, int nul_list) {
  for (uint16_t i = 0; i < arg_count; ++i) {
    OT_DATA_NODE* arg = &args[i];
    // An argument beyond the declaration (or a declaration that cannot be
    // read) has no type it could be passed as.
    if (i >= param_count || !params) {
      _rt_formatted_error(call->ctx, RT_ERR_DLL_ARG_TYPE, call->name);
      return 0;
    }
    const OB_PARAM_DESC& param = params[i];
    int ok;
    if (OB_PARM_MODE(param.flags) == OB_PASS_REF)
      ok = add_by_reference(call, arg, param.type);
    else if ((arg->flags & OT_FLAG_ARRAY) || ot_dll_is_structure(arg))
      ok = add_packed(call, arg, arg, 0, param.type);
    else
      ok = add_scalar(call, arg, param.type, nul_list && i == OT_DLL_NUL_LIST_ARG);
    if (!ok) return 0;
  }
  return 1;
}

int dll_write_back(DllCall* call) {
  obThis* ctx = call->ctx;
  for (uint32_t i = 0; i < call->record_count; ++i) {
    DllWriteBack& rec = call->records[i];
    if (!rec.by_ref) continue;
    uint32_t pos = 0;
    int ok = 1;
    if (rec.kind == OT_DLL_WB_ARRAY)
      ok = ot_dll_read_array(ctx, rec.target, rec.type, &rec.buffer, &pos);
    else if (rec.kind == OT_DLL_WB_STRUCT)
      ok = ot_dll_read_struct(ctx, ot_dll_structure_instance(rec.target), &rec.buffer, &pos);
    if (!ok) return 0;
    auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(rec.arg->value));
    if (packet->kind != OT_REFPAK_VARIABLE && packet->update)
      packet->update(ctx, packet->instance, packet->field, packet->index);
  }
  return 1;
}

void dll_free_call(DllCall* call) {
  obThis* ctx = call->ctx;
  for (uint32_t i = 0; i < call->record_count; ++i)
    if (call->records[i].kind != OT_DLL_WB_SCALAR) ot_dll_free_buffer(ctx, &call->records[i].buffer);
  if (call->records) kvstg_fee(ob_pool(ctx), call->records);
  if (call->nul_list) kvstg_fee(ob_pool(ctx), call->nul_list);
  call->records = nullptr;
  call->record_count = 0;
  call->nul_list = nullptr;
}
