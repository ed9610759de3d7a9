// Plain assignments: the value node (top) stored into the target that the
// node below it addresses. W1 is the access mode: 0 the target node holds
// the address of the target item; 1 and 2 a reference packet (2: released
// after the store). Each answers its writer's answer (1 when stored).
#include <string.h>

#include "core/instances/refpak_local.h"
#include "assign_local.h"
#include "core/api/obfield.h"
#include "core/api/rterror.h"
#include "core/api/smopcode.h"

using namespace assign;

namespace {

// Pops value and target, stores with the writer (value node, target) and
// releases a mode-2 packet.
template <typename Writer>
int32_t store(obThis* ctx, const uint16_t* instruction, Writer writer) {
  const OT_STACK_NODE* value;
  Target target;
  if (!pop_store(ctx, instruction, &value, &target)) return 0;
  const int32_t rc = writer(value, target);
  finish_store(ctx, target);
  return rc;
}

// A value held in the value word: in mode 0 the bits under the mask replace
// the target's and its NULL bit follows the value (other flag bits and the
// type stay); in the packet modes the packet writer gets the value.
template <typename Ref>
int32_t store_bits(obThis* ctx, const uint16_t* instruction, uint32_t mask, Ref ref) {
  // The common case, a variable's item as the target, without the packet
  // the general path describes the target with.
  if (instruction[1] == RT_ACCESS_ITEM) {
    OT_STACK_NODE* node = rt_stack_node(ctx, 2);
    auto* item = reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(node->item.value));
    if (item) {
      const OT_STACK_NODE* value = rt_stack_node(ctx, 1);
      item->value = (item->value & ~mask) | (value->item.value & mask);
      item->flags = refpak::with_null(item->flags, node_null(value) != 0);
      ctx->expr_top = node;
      return 1;
    }
  }
  return store(ctx, instruction, [&](const OT_STACK_NODE* value, Target& t) -> int32_t {
    if (!t.item) return ref(t.packet, value->item.value, node_null(value), value->item.type);
    t.item->value = (t.item->value & ~mask) | (value->item.value & mask);
    t.item->flags = refpak::with_null(t.item->flags, node_null(value) != 0);
    return 1;
  });
}

// The value's data wherever it lies (its room, a variable's block, a
// constant pool).
const void* data_of(obThis* ctx, const OT_STACK_NODE* value) { return ot_get_valptr(ctx, &value->item); }

double double_of(obThis* ctx, const OT_STACK_NODE* value) {
  double d = 0.0;
  const void* data = node_null(value) ? nullptr : data_of(ctx, value);
  if (data) memcpy(&d, data, sizeof d);
  return d;
}

// The heap block a value hands over to its target: the value's own block
// (the compiled code gives a value a block of its own before it is
// assigned); data that lies elsewhere (a constant pool, the expression
// stack) is copied first. None for a NULL value without a block of its own.
void* handed_block(obThis* ctx, const OT_STACK_NODE* value) {
  OT_DATA_NODE item = value->item;
  if (node_null(value) && OT_STYLE(item.flags) != OT_STYLE_HEAP) return nullptr;
  return refpak::own_data(ctx, &item) ? refpak::ptr_of(item.value) : nullptr;
}

// Stores of a block the target takes over (string, blob, date-time).
template <typename Writer>
int32_t store_block(obThis* ctx, const uint16_t* instruction, Writer writer) {
  return store(ctx, instruction, [&](const OT_STACK_NODE* value, Target& t) -> int32_t {
    return writer(t.packet, handed_block(ctx, value), node_null(value));
  });
}

OB_OBJECT* object_of(const OT_STACK_NODE* value) { return refpak::ptr_of<OB_OBJECT>(value->item.value); }

}  // namespace

extern "C" {

SM_HANDLER(sm_assign_int) {
  return store_bits(ctx, instruction, 0xFFFFu, [ctx](OT_REFPAK* p, uint32_t v, uint16_t null, uint16_t) {
    return ot_assign_ref_int(ctx, p, static_cast<int16_t>(v), null);
  });
}

SM_HANDLER(sm_assign_uint) {
  return store_bits(ctx, instruction, 0xFFFFu, [ctx](OT_REFPAK* p, uint32_t v, uint16_t null, uint16_t) {
    return ot_assign_ref_uint(ctx, p, static_cast<uint16_t>(v), null);
  });
}

SM_HANDLER(sm_assign_enum) {
  return store_bits(ctx, instruction, 0xFFFFu, [ctx](OT_REFPAK* p, uint32_t v, uint16_t null, uint16_t type) {
    return ot_assign_ref_enum(ctx, p, static_cast<uint16_t>(v), null, type);
  });
}

SM_HANDLER(sm_assign_long) {
  return store_bits(ctx, instruction, 0xFFFFFFFFu, [ctx](OT_REFPAK* p, uint32_t v, uint16_t null, uint16_t) {
    return ot_assign_ref_long(ctx, p, static_cast<int32_t>(v), null);
  });
}

SM_HANDLER(sm_assign_ulong) {
  return store_bits(ctx, instruction, 0xFFFFFFFFu, [ctx](OT_REFPAK* p, uint32_t v, uint16_t null, uint16_t) {
    return ot_assign_ref_ulong(ctx, p, v, null);
  });
}

SM_HANDLER(sm_assign_float) {
  return store_bits(ctx, instruction, 0xFFFFFFFFu, [ctx](OT_REFPAK* p, uint32_t v, uint16_t null, uint16_t) {
    float f;
    memcpy(&f, &v, sizeof f);
    return ot_assign_ref_float(ctx, p, f, null);
  });
}

SM_HANDLER(sm_assign_dec) {
  return store(ctx, instruction, [ctx](const OT_STACK_NODE* value, Target& t) {
    const SH_DEC* dec = node_null(value) ? nullptr : static_cast<const SH_DEC*>(data_of(ctx, value));
    const int32_t rc = ot_assign_ref_dec(ctx, t.packet, dec, node_null(value));
    refpak::free_expression_block(ctx, value->item);  // the target has its own copy
    return rc;
  });
}

SM_HANDLER(sm_assign_double) {
  return store(ctx, instruction, [ctx](const OT_STACK_NODE* value, Target& t) {
    const int32_t rc = ot_assign_ref_double(ctx, t.packet, double_of(ctx, value), node_null(value));
    refpak::free_expression_block(ctx, value->item);
    return rc;
  });
}

SM_HANDLER(sm_assign_blob) {
  return store_block(ctx, instruction,
                     [ctx](OT_REFPAK* p, void* block, uint16_t null) { return ot_assign_ref_blob(ctx, p, block, null); });
}

SM_HANDLER(sm_assign_string) {
  return store_block(ctx, instruction, [ctx](OT_REFPAK* p, void* block, uint16_t null) {
    return ot_assign_ref_string(ctx, p, static_cast<char*>(block), null);
  });
}

// Date, time and date-time share the 12-byte record.
SM_HANDLER(sm_assign_time) {
  return store_block(ctx, instruction,
                     [ctx](OT_REFPAK* p, void* block, uint16_t null) { return ot_assign_ref_time(ctx, p, block, null); });
}

SM_HANDLER(sm_assign_obinst) {
  return store(ctx, instruction, [ctx](const OT_STACK_NODE* value, Target& t) {
    if (t.item) return ot_assign_lvalue_obinst(ctx, t.item, object_of(value), node_null(value));
    return ot_assign_ref_obinst(ctx, t.packet, object_of(value), node_null(value), value->item.type);
  });
}

// The checked object assignment: a non-conforming class is runtime error
// 20523 (nothing stored), an autoinstantiated class is copied.
SM_HANDLER(sm_assign_ancestor) {
  return store(ctx, instruction, [ctx](const OT_STACK_NODE* value, Target& t) {
    return ot_assign_ref_obinst(ctx, t.packet, object_of(value), node_null(value), value->item.type);
  });
}

SM_HANDLER(sm_assign_array) {
  return store(ctx, instruction, [ctx](const OT_STACK_NODE* value, Target& t) {
    OT_DATA_NODE* item = t.target_item(ctx);
    if (!item) return 0;
    return ot_assign_lvalue_array(ctx, item, refpak::ptr_of<OB_NARRAY>(value->item.value), 0);
  });
}

// W2: the target's declared type code.
SM_HANDLER(sm_assign_any) {
  return store(ctx, instruction, [ctx, instruction](const OT_STACK_NODE* value, Target& t) {
    OT_DATA_NODE copy = value->item;
    return ot_assign_ref_any(ctx, t.packet, &copy, instruction[2]);
  });
}

}  // extern "C"
