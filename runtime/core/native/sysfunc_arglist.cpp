// The argument list of a native call and the getters that fetch its
// arguments in order.
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"

namespace {

OT_ARGLIST* list_of(obThis* ctx) { return ctx->arglist; }

OT_DATA_NODE* take(obThis* ctx) { return ot_take_next_arg(ctx); }

bool is_null(const OT_DATA_NODE* arg) { return (arg->flags & OT_FLAG_NULL) != 0; }
bool is_array(const OT_DATA_NODE* arg) { return (arg->flags & OT_FLAG_ARRAY) != 0; }

void report_null(const OT_DATA_NODE* arg, int32_t* null) {
  if (null) *null = arg ? is_null(arg) : 1;
}

// A new string of a character or a character array's elements; the array
// is freed unless the caller shares it with the callee: a variable's or a
// field's own array, pushed by a plain push or dot, comes marked as lent
// (0xC0), while one copied for the call (the copying pushes, an
// expression's result) is the call's own.
char* string_of_char(obThis* ctx, OT_DATA_NODE* arg) {
  if (!is_array(arg)) return ot_get_string_from_char(ctx, static_cast<char>(arg->value & 0xFF));
  char* text = ot_get_string_from_chararray(ctx, arg);
  if (!ot_data_lent(arg)) ot_free_out_node(ctx, arg);
  return text;
}

}  // namespace

OBEXPORT void OBAPI ot_set_arglist(obThis* ctx, OT_DATA_NODE* args, uint16_t* groups) {
  auto* list = static_cast<OT_ARGLIST*>(rt_vm_state(ctx)->own_arglist);
  if (!list) {
    list = static_cast<OT_ARGLIST*>(
        kvstg_alc(ctx->pool, sizeof(OT_ARGLIST), nullptr));
    if (!list) return;
    rt_vm_state(ctx)->own_arglist = list;
  }
  *list = OT_ARGLIST{args, groups, 0};
  ctx->arglist = list;
}

OBEXPORT uint32_t OBAPI ot_init_arglist(obThis*, uint32_t x) { return x; }

OBEXPORT OT_DATA_NODE* OBAPI ot_get_next_evaled_arg(obThis* ctx) {
  OT_DATA_NODE* arg = take(ctx);
  if (!arg || is_null(arg) || arg->type != OT_CHARACTER || (arg->flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF)
    return arg;
  char* text = string_of_char(ctx, arg);
  *arg = OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), OT_OWN_HEAP_FLAGS, OT_STRING};
  return arg;
}

OBEXPORT OT_DATA_NODE* OBAPI ot_get_next_evaled_arg_no_convert(obThis* ctx) { return take(ctx); }

OBEXPORT OT_DATA_NODE* OBAPI ot_get_next_lvalue_arg(obThis* ctx, uint16_t** group) {
  OT_ARGLIST* list = list_of(ctx);
  if (group) *group = list && list->groups ? &list->groups[list->cursor] : nullptr;
  return take(ctx);
}

OBEXPORT int32_t OBAPI ot_get_simple_intarg(obThis* ctx, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  return arg ? static_cast<int16_t>(arg->value & 0xFFFF) : 0;
}

OBEXPORT int32_t OBAPI ot_get_simple_longarg(obThis* ctx, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  return arg ? static_cast<int32_t>(arg->value) : 0;
}

// The converting getters: any numeric argument read as the type, then its
// data freed.
#define KV_CONVERTING_GETTER(name, type, convert)     \
  OBEXPORT type OBAPI name(obThis* ctx, int32_t* null) { \
    OT_DATA_NODE* arg = take(ctx);                    \
    report_null(arg, null);                           \
    return arg ? convert(ctx, arg) : 0;               \
  }
KV_CONVERTING_GETTER(ot_get_intarg, int16_t, ot_convert_to_int)
KV_CONVERTING_GETTER(ot_get_uintarg, uint16_t, ot_convert_to_uint)
KV_CONVERTING_GETTER(ot_get_ulongarg, uint32_t, ot_convert_to_ulong)
#undef KV_CONVERTING_GETTER

// The most common argument, a long that holds its number in the item, is
// read without the general conversion (which gives the same value and frees
// nothing for it).
OBEXPORT int32_t OBAPI ot_get_longarg(obThis* ctx, int32_t* null) {
  int32_t value = 0, plain_null = 0;
  if (ot_take_plain_longarg(ctx, &value, &plain_null)) {
    if (null) *null = plain_null;
    return value;
  }
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  return arg ? ot_convert_to_long(ctx, arg) : 0;
}

OBEXPORT SH_DEC* OBAPI ot_get_decarg(obThis* ctx, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  if (!arg) return nullptr;
  if (is_null(arg)) {
    ot_free_val_ptr(ctx, arg);
    return nullptr;
  }
  return ot_convert_to_dec(ctx, arg);
}

OBEXPORT float* OBAPI ot_get_floatarg(obThis* ctx, float* out, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  *out = arg ? ot_convert_to_float(ctx, arg) : 0.0f;
  return out;
}

OBEXPORT double* OBAPI ot_get_doublearg(obThis* ctx, double* out, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  if (!arg) {
    *out = 0.0;
  } else if (is_null(arg)) {
    *out = 0.0;
    ot_free_val_ptr(ctx, arg);
  } else {
    *out = ot_convert_to_double(ctx, arg);
  }
  return out;
}

OBEXPORT void OBAPI ot_get_obinstarg(obThis* ctx, uint32_t* inst, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  *inst = arg ? arg->value : 0;
}

OBEXPORT void* OBAPI ot_get_valptr_arg(obThis* ctx, int32_t* null) {
  OT_DATA_NODE* arg = take(ctx);
  report_null(arg, null);
  if (!arg || is_null(arg)) return nullptr;
  if (arg->type == OT_CHARACTER) return string_of_char(ctx, arg);
  return ot_get_valptr(ctx, arg);
}
