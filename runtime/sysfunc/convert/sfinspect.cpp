// The value inspection functions: whether a value is null, whether a text
// reads as a date, a time or a number, whether an object reference refers
// to an object, the bounds of arrays, setting a variable to null, colours
// from their components. The object types of system classes and the parent
// of an object are the system class library's.
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "core/api/rtinspect.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdt.h"

using namespace sf;

namespace {

// Whether the next argument is null; its data is freed.
bool next_is_null(obThis* ctx) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  const bool null = is_null_item(item);
  if (item) ot_free_val_ptr(ctx, item);
  return null;
}

// The item a by-reference argument stands for: the target of its reference
// packet, or the item itself when it came by value.
OT_DATA_NODE* target_of(obThis* ctx, OT_DATA_NODE* arg) {
  if (!arg || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return arg;
  const OT_REFPAK* packet = (const OT_REFPAK*)(uintptr_t)arg->value;
  return packet ? ot_refpak_target(ctx, packet) : nullptr;
}

// The text tests; null for a null text.
int32_t text_test(obThis* ctx, bool (*test)(const char*)) {
  TextArg t(ctx);
  return_bool(ctx, !t.null() && test(t.text()), t.null());
  return 1;
}

// LowerBound and UpperBound: -1 for a variable that is no array and for a
// dimension the array does not have; null when the variable or the
// dimension is null.
int32_t bound(obThis* ctx, uint32_t argc, bool upper) {
  OT_DATA_NODE* arg = ot_get_next_lvalue_arg(ctx, nullptr);
  int32_t dimension_null = 0;
  const int32_t dimension = argc >= 2 ? ot_get_intarg(ctx, &dimension_null) : 1;
  const OT_DATA_NODE* target = is_null_item(arg) ? nullptr : target_of(ctx, arg);
  if (is_null_item(arg) || (target && (target->flags & OT_FLAG_NULL)) || dimension_null) {
    return_long(ctx, -1, true);
    return 1;
  }
  OB_ARRAY_INFO* info = target ? ob_get_array_info(ctx, target) : nullptr;
  if (!info || dimension < 1 || (uint32_t)dimension > info->dim_count)
    return_long(ctx, -1);
  else
    return_long(ctx, upper ? info->dims[dimension - 1].upper : info->dims[dimension - 1].lower);
  ob_free_memory(ctx, info);
  return 1;
}

}  // namespace

// The null flag itself: never null.
SF_HANDLER(fnIsNull) {
  return_bool(ctx, next_is_null(ctx));
  return 1;
}

SF_HANDLER(fnIsDate) {
  return text_test(ctx, [](const char* t) { return rtinspect::text_is(t, SHDT_DATE); });
}

SF_HANDLER(fnIsTime) {
  return text_test(ctx, [](const char* t) { return rtinspect::text_is(t, SHDT_TIME); });
}

SF_HANDLER(fnIsNumber) { return text_test(ctx, rtinspect::text_is_number); }

// True when the reference refers to an object; null for a null reference.
SF_HANDLER(fnIsValid) {
  uint32_t instance = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &instance, &null);
  return_bool(ctx, instance != 0, null != 0);
  return 1;
}

SF_HANDLER(fnLowerBound) { return bound(ctx, argc, false); }
SF_HANDLER(fnUpperBound) { return bound(ctx, argc, true); }

// Frees what the variable holds and makes it null: 1, or -1 when the
// argument leads to no variable; never null.
SF_HANDLER(fnSetNull) {
  OT_DATA_NODE* target = target_of(ctx, ot_get_next_lvalue_arg(ctx, nullptr));
  if (target) {
    rtDataFree(ctx, target);
    target->flags |= OT_FLAG_NULL;
  }
  return_int(ctx, target ? 1 : -1);
  return 1;
}

// Each component counts by its low eight bits; null (0) when one is null.
SF_HANDLER(fnRgb) {
  int32_t null[3] = {0, 0, 0};
  uint32_t part[3];
  for (int k = 0; k < 3; ++k) part[k] = (uint16_t)ot_get_intarg(ctx, &null[k]) & 0xFFu;
  const bool any_null = null[0] || null[1] || null[2];
  return_long(ctx, any_null ? 0 : (int32_t)(part[2] << 16 | part[1] << 8 | part[0]), any_null);
  return 1;
}

// Bound to no script function: fetches its argument and answers 0.
SF_HANDLER(fnSizeOf) {
  return_long(ctx, 0, next_is_null(ctx));
  return 1;
}
