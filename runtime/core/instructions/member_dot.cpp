// Dot: the value of an object's field pushed in place of the object and
// the member record, shared, as an inline number, or with data of its own.
#include "push_shapes.h"
#include "member_local.h"
#include "core/api/smopcode.h"

using namespace member;

namespace {

enum class Shape { Shared, Double, Decimal, Any };

// A field that refers to its group's constant pool is read there: the copy
// points at the constant itself.
OT_DATA_NODE readable_field(obThis* ctx, OT_DATA_NODE field, OB_GROUP* group) {
  if (OT_STYLE(field.flags) == OT_STYLE_CONST && !(field.flags & OT_FLAG_ARRAY)) {
    field.value = word_of(ot_get_group_valptr(ctx, &field, group));
    field.flags = OT_WITH_STYLE(field.flags, OT_STYLE_HEAP);
  }
  return field;
}

// A NULL double or decimal in the room: 0.0 or the zero decimal.
void push_null_number(obThis* ctx, Shape shape) {
  const OT_DATA_NODE none{0, OT_FLAG_NULL, shape == Shape::Double ? uint16_t{OT_DOUBLE} : uint16_t{OT_DECIMAL}};
  if (shape == Shape::Double)
    rt_push_inroom_double(ctx, &none);
  else
    rt_push_inroom_dec(ctx, &none);
}

void push_field(obThis* ctx, Shape shape, const OT_DATA_NODE& field, const HeldInstance& held) {
  switch (shape) {
    case Shape::Shared:
      return rt_push_shared_item(ctx, &field, held.group_id());
    case Shape::Double: {
      const OT_DATA_NODE readable = readable_field(ctx, field, held.group());
      return rt_push_inroom_double(ctx, &readable);
    }
    case Shape::Decimal: {
      const OT_DATA_NODE readable = readable_field(ctx, field, held.group());
      return rt_push_inroom_dec(ctx, &readable);
    }
    case Shape::Any: {
      const OT_DATA_NODE readable = readable_field(ctx, field, held.group());
      return rt_push_any_item(ctx, &readable, held.group_id());
    }
  }
}

// After an absorbed error the stack keeps its depth: the number shapes get
// a NULL number, the others the object node marked NULL.
void push_substitute(obThis* ctx, Shape shape, const OT_STACK_NODE& object, uint16_t group) {
  if (shape == Shape::Double || shape == Shape::Decimal)
    push_null_number(ctx, shape);
  else
    push_null_object(ctx, object, group);
}

int32_t dot(obThis* ctx, Shape shape) {
  const DotOperands ops = pop_dot_operands(ctx);
  HeldInstance held;
  const DotField target = start_dot(ctx, ops, held);
  if (target.start == DotStart::Failed) return 0;
  if (target.start == DotStart::Raised) {
    push_substitute(ctx, shape, ops.object, target.group);
    return target.go_on;
  }
  OT_DATA_NODE field{};
  if (held.inst()->get_field(target.field, &field) < 0) return 0;
  push_field(ctx, shape, field, held);
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_dot) { return dot(ctx, Shape::Shared); }
SM_HANDLER(sm_dot_double) { return dot(ctx, Shape::Double); }
SM_HANDLER(sm_dot_dec) { return dot(ctx, Shape::Decimal); }
SM_HANDLER(sm_dot_any) { return dot(ctx, Shape::Any); }

}  // extern "C"
