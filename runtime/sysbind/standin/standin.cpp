// The stand-in of the rich-text library, which lies outside the system: each
// export the system class library binds into it takes the arguments its
// slots declare and answers a neutral value of the declared result type (0,
// false, an empty string, an enumeration's code 0). A setter keeps its value
// for the control window it acts on, and its getter answers that value
// from then on.
#include <stdint.h>

#include "kvapi.h"
#include "core/api/obfield.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "standin_local.h"

namespace {

// Takes at most the declared arguments the call passes (a letter per
// argument: 'r' by reference, 'v' by value).
void take_args(obThis* ctx, uint32_t arg_count, const char* args) {
  for (uint32_t k = 0; k < arg_count && args[k]; ++k) {
    uint16_t* group = nullptr;
    if (args[k] == 'r')
      ot_get_next_lvalue_arg(ctx, &group);
    else
      ot_get_next_evaled_arg(ctx);
  }
}

// Sets the kept value as the result; a text becomes the result's own copy.
void set_result(obThis* ctx, uint16_t result, const RtcStored& value) {
  uint16_t flags = ot_type_default_flags(ctx, OB_HNDL(ctx->system_group_id, result));
  uint32_t word = value.value;
  if (value.null) {
    flags = static_cast<uint16_t>(flags | OT_FLAG_NULL);
    word = 0;
  } else if (result == OT_STRING) {
    word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx, value.text.c_str())));
  }
  OT_DATA_NODE item{word, flags, result};
  ot_set_return_val(ctx, &item);
}

// Takes the declared arguments, then sets the result; 1.
int32_t standin_call(obThis* ctx, uint32_t arg_count, const char* args, uint16_t result) {
  take_args(ctx, arg_count, args);
  if (result == OT_VOID) {
    ot_no_return_val(ctx);
    return 1;
  }
  OT_DATA_NODE item{0, ot_type_default_flags(ctx, OB_HNDL(ctx->system_group_id, result)), result};
  ot_init_default_data(ctx, &item, ctx->system_group, 0);
  ot_set_return_val(ctx, &item);
  return 1;
}

// The value of the one argument of the type given, as the setter keeps it.
RtcStored take_value(obThis* ctx, uint16_t type) {
  RtcStored v{type, false, 0, {}};
  int32_t null = 0;
  if (type == OT_STRING) {
    // An argument of another type keeps no text.
    const OT_DATA_NODE* next = ot_peek_next_arg(ctx);
    if (!next || (next->type != OT_STRING && next->type != OT_CHARACTER)) {
      ot_get_next_evaled_arg(ctx);
      v.null = true;
      return v;
    }
    OT_VALUE_ARG arg = ot_next_value_arg(ctx);
    v.null = arg.null != 0;
    if (arg.data) v.text = static_cast<const char*>(arg.data);
    ot_free_value_arg(ctx, &arg);
    return v;
  }
  if (type == OT_LONG) {
    v.value = static_cast<uint32_t>(ot_get_longarg(ctx, &null));
  } else if (type == OT_INTEGER || type == OT_BOOLEAN) {
    v.value = static_cast<uint16_t>(ot_get_intarg(ctx, &null));
  } else {
    // An enumeration's code travels in the item.
    const OT_DATA_NODE* arg = ot_get_next_evaled_arg(ctx);
    null = !arg || (arg->flags & OT_FLAG_NULL);
    v.value = arg ? (arg->value & 0xFFFF) : 0;
  }
  v.null = null != 0;
  if (v.null) v.value = 0;
  return v;
}

// A setter of the value its getter answers: with its argument, it keeps the
// value for the call's control window (nothing without one), then answers
// neutrally; 1.
int32_t standin_set(obThis* ctx, uint32_t arg_count, uint16_t type, uint16_t result, const char* key) {
  if (arg_count >= 1) {
    const RtcStored value = take_value(ctx, type);
    if (HWND window = rtc_control_window(ctx)) rtc_store(window, key, value);
  }
  return standin_call(ctx, 0, "", result);
}

// The getter of a kept value: the value its setter kept for the call's
// control window, else the neutral value; 1.
int32_t standin_get(obThis* ctx, uint32_t arg_count, uint16_t result, const char* key) {
  RtcStored value{};
  HWND window = rtc_control_window(ctx);
  if (!window || !rtc_stored(window, key, &value) || value.type != result)
    return standin_call(ctx, arg_count, "", result);
  set_result(ctx, result, value);
  return 1;
}

}  // namespace

#include "kvrtc70j_standin.inc"
