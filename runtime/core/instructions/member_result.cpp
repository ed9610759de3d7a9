// The return value of the call that ended last, moved into the loop's
// call-result node in the form the call instruction asks for.
#include <math.h>
#include <string.h>

#include "member_local.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "shdec.h"

namespace member {
namespace {

float float_of(const OT_DATA_NODE& item) {
  float f;
  memcpy(&f, &item.value, sizeof f);
  return f;
}

// Whether the slot holds a real that is not NULL and not finite.
bool real_overflow(const OT_STACK_NODE& slot) {
  return slot.item.type == OT_REAL && !(slot.item.flags & OT_FLAG_ARRAY) && !is_null(slot.item) &&
         !isfinite(float_of(slot.item));
}

// The whole node; a value in the slot's room moves to the result's room.
int32_t take_plain(obThis* ctx, OT_STACK_NODE* result, const OT_STACK_NODE* slot, uint16_t group) {
  if (!slot) {
    *result = OT_STACK_NODE{};
    result->item.flags = RT_FLAGS_INROOM;
    result->group = OB_NO_GROUP;
    return 1;
  }
  if (real_overflow(*slot)) return rt_error(ctx, RT_ERR_OVERFLOW);
  *result = *slot;
  if (slot->item.value == word_of(slot->room)) result->item.value = word_of(result->room);
  result->group = group;
  return 1;
}

// The slot's number: absent without a slot or a value; its NULL flag.
// A slot that was not set (type 0) counts as NULL.
const void* number_of(obThis* ctx, const OT_STACK_NODE* slot, uint16_t* null) {
  *null = slot && (is_null(slot->item) || slot->item.type == OT_VOID) ? OT_FLAG_NULL : 0;
  if (!slot || *null || !slot->item.value) return nullptr;
  return ot_get_valptr(ctx, &slot->item);
}

void set_inroom(OT_STACK_NODE* result, const void* bytes, uint32_t size, uint16_t type, uint16_t null) {
  memcpy(result->room, bytes, size);
  result->item.value = word_of(result->room);
  result->item.flags = static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | null);
  result->item.type = type;
}

// store_anyway: the double is stored even after an absorbed overflow.
int32_t take_double(obThis* ctx, OT_STACK_NODE* result, const OT_STACK_NODE* slot, bool store_anyway) {
  uint16_t null;
  double value = 0.0;
  if (const void* data = number_of(ctx, slot, &null)) memcpy(&value, data, sizeof value);
  int32_t answer = 1;
  if (!null && !isfinite(value)) {
    answer = rt_error(ctx, RT_ERR_OVERFLOW);
    if (!store_anyway) return answer;
  }
  set_inroom(result, &value, sizeof value, OT_DOUBLE, null);
  return answer;
}

int32_t take_decimal(obThis* ctx, OT_STACK_NODE* result, const OT_STACK_NODE* slot) {
  uint16_t null;
  SH_DEC value;
  ZeroDecimal(&value);
  if (const void* data = number_of(ctx, slot, &null)) memcpy(&value, data, sizeof value);
  set_inroom(result, &value, sizeof value, OT_DECIMAL, null);
  return 1;
}

// The form an any-typed result takes by the slot's type.
ResultForm any_form(const OT_STACK_NODE* slot) {
  if (!slot || (slot->item.flags & OT_FLAG_ARRAY)) return ResultForm::Plain;
  if (slot->item.type == OT_DOUBLE) return ResultForm::Double;
  if (slot->item.type == OT_DECIMAL) return ResultForm::Decimal;
  return ResultForm::Plain;
}

}  // namespace

int32_t take_call_result(obThis* ctx, OT_STACK_NODE* result, ResultForm form) {
  uint16_t group = OB_NO_GROUP;
  OT_STACK_NODE* slot = ot_get_return_value(ctx, &group);
  int32_t answer;
  switch (form == ResultForm::Any ? any_form(slot) : form) {
    case ResultForm::Double:
      answer = take_double(ctx, result, slot, form == ResultForm::Any);
      break;
    case ResultForm::Decimal:
      answer = take_decimal(ctx, result, slot);
      break;
    default:
      answer = take_plain(ctx, result, slot, group);
      break;
  }
  if (slot) slot->item.value = 0;
  return answer;
}

}  // namespace member

OBEXPORT int32_t OBAPI ot_take_call_result(obThis* ctx, OT_STACK_NODE* result) {
  return member::take_call_result(ctx, result, member::ResultForm::Plain);
}
