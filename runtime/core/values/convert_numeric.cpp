// Conversions between the numeric types, in place on the node W1 deep: the
// integer types relabel or extend, floating values truncate toward zero,
// decimals go through the decimal conversions. Fixed-type sources hold
// doubles and decimals in the node's inline room. Nothing is reported for
// values out of the target's range.
#include <cstring>

#include "convert_local.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "shdec.h"

namespace cnv {

// Converts a stack node from one numeric type to another and leaves the result in the same node.
// The handlers that CNV defines enter through convert, which describes the operand as a separate
// source item and hands it to convert_number; there the getter for the target type reads the
// source and set_result labels the node. Integers and reals end up in the value word, doubles and
// decimals in the node's room. The source must be read completely before the room is written,
// because it may point into that same room.
void convert_number(obThis* ctx, OT_STACK_NODE* node, const OT_DATA_NODE& source, uint16_t target) {
  const bool null = is_null(source);
  switch (target) {
    case OT_INTEGER:
      // The cast to 16 bits leaves the upper half of the value word zero: -1 is stored as 65535,
      // and 70000 comes out as 70000 - 65536 = 4464.
      node->item.value = static_cast<uint16_t>(ot_get_int_value(ctx, &source));
      set_result(node, RT_FLAGS_WORD16, target, null);
      return;
    case OT_UINT:
      node->item.value = ot_get_uint_value(ctx, &source);
      set_result(node, RT_FLAGS_WORD16, target, null);
      return;
    case OT_LONG:
      node->item.value = static_cast<uint32_t>(ot_get_long_value(ctx, &source));
      set_result(node, RT_FLAGS_WORD32, target, null);
      return;
    case OT_ULONG:
      node->item.value = ot_get_ulong_value(ctx, &source);
      set_result(node, RT_FLAGS_WORD32, target, null);
      return;
    case OT_REAL: {
      const float value = ot_get_float_value(ctx, &source);
      // The bits of the float go into the word unchanged; a plain assignment would convert the
      // number and turn 1.5 into 1.
      std::memcpy(&node->item.value, &value, sizeof value);
      set_result(node, 0x0900u, OT_REAL, null);
      return;
    }
    case OT_DOUBLE:
      rt_node_set_double(node, ot_get_double_value(ctx, &source));
      set_result(node, kHeapFlags, OT_DOUBLE, null);
      return;
    case OT_DECIMAL: {
      SH_DEC value;
      ZeroDecimal(&value);
      // Without a returned decimal the zero set above stands. A returned one is copied before it
      // is freed, and the room is written only after that, since source may still refer to it.
      if (SH_DEC* converted = ot_get_dec_value(ctx, &source)) {
        value = *converted;
        ob_free_value(ctx, converted);
      }
      std::memcpy(node->room, &value, sizeof value);
      // The value word points into this very node, so an item copied to another node would still
      // refer to the room here.
      node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room));
      set_result(node, kHeapFlags, OT_DECIMAL, null);
      return;
    }
    default:
      return;
  }
}

}  // namespace cnv

namespace {

// The fixed-type source: its double or decimal read from the room.
template <uint16_t From, uint16_t To>
int32_t convert(obThis* ctx, const uint16_t* instruction) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  OT_DATA_NODE source = node->item;
  // The instruction decides the source type, whatever type word the node carries.
  source.type = From;
  // The value word of such a node is not relied on: the copy is pointed at the room and flagged as
  // held by pointer, and only the NULL flag is carried over.
  if (From == OT_DOUBLE || From == OT_DECIMAL) {
    source.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room));
    source.flags = static_cast<uint16_t>(cnv::kHeapFlags | (source.flags & OT_FLAG_NULL));
  }
  cnv::convert_number(ctx, node, source, To);
  return 1;
}

// A number left in the room by the code before becomes a complete value.
int32_t room_value(obThis* ctx, const uint16_t* instruction, uint16_t type) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room));
  // The NULL flag is read from the old flag word, before set_result replaces it.
  cnv::set_result(node, cnv::kHeapFlags, type, cnv::is_null(node->item));
  return 1;
}

}  // namespace

// The first two arguments are pasted into the handler's name and the last two pick the instance of
// convert: CNV(int, uint, ...) defines sm_cnv_int_to_uint.
#define CNV(from, to, FROM, TO) \
  SM_HANDLER(sm_cnv_##from##_to_##to) { return convert<FROM, TO>(ctx, instruction); }

extern "C" {

// Seven types with the other six as targets give 42 handlers; no type has one to itself.
CNV(int, uint, OT_INTEGER, OT_UINT)
CNV(int, long, OT_INTEGER, OT_LONG)
CNV(int, ulong, OT_INTEGER, OT_ULONG)
CNV(int, dec, OT_INTEGER, OT_DECIMAL)
CNV(int, float, OT_INTEGER, OT_REAL)
CNV(int, double, OT_INTEGER, OT_DOUBLE)
CNV(uint, int, OT_UINT, OT_INTEGER)
CNV(uint, long, OT_UINT, OT_LONG)
CNV(uint, ulong, OT_UINT, OT_ULONG)
CNV(uint, dec, OT_UINT, OT_DECIMAL)
CNV(uint, float, OT_UINT, OT_REAL)
CNV(uint, double, OT_UINT, OT_DOUBLE)
CNV(long, int, OT_LONG, OT_INTEGER)
CNV(long, uint, OT_LONG, OT_UINT)
CNV(long, ulong, OT_LONG, OT_ULONG)
CNV(long, dec, OT_LONG, OT_DECIMAL)
CNV(long, float, OT_LONG, OT_REAL)
CNV(long, double, OT_LONG, OT_DOUBLE)
CNV(ulong, int, OT_ULONG, OT_INTEGER)
CNV(ulong, uint, OT_ULONG, OT_UINT)
CNV(ulong, long, OT_ULONG, OT_LONG)
CNV(ulong, dec, OT_ULONG, OT_DECIMAL)
CNV(ulong, float, OT_ULONG, OT_REAL)
CNV(ulong, double, OT_ULONG, OT_DOUBLE)
CNV(dec, int, OT_DECIMAL, OT_INTEGER)
CNV(dec, uint, OT_DECIMAL, OT_UINT)
CNV(dec, long, OT_DECIMAL, OT_LONG)
CNV(dec, ulong, OT_DECIMAL, OT_ULONG)
CNV(dec, float, OT_DECIMAL, OT_REAL)
CNV(dec, double, OT_DECIMAL, OT_DOUBLE)
CNV(float, int, OT_REAL, OT_INTEGER)
CNV(float, uint, OT_REAL, OT_UINT)
CNV(float, long, OT_REAL, OT_LONG)
CNV(float, ulong, OT_REAL, OT_ULONG)
CNV(float, dec, OT_REAL, OT_DECIMAL)
CNV(float, double, OT_REAL, OT_DOUBLE)
CNV(double, int, OT_DOUBLE, OT_INTEGER)
CNV(double, uint, OT_DOUBLE, OT_UINT)
CNV(double, long, OT_DOUBLE, OT_LONG)
CNV(double, ulong, OT_DOUBLE, OT_ULONG)
CNV(double, dec, OT_DOUBLE, OT_DECIMAL)
CNV(double, float, OT_DOUBLE, OT_REAL)

SM_HANDLER(sm_conv_dbl_rvalue_to_ptr) { return room_value(ctx, instruction, OT_DOUBLE); }
SM_HANDLER(sm_conv_dec_rvalue_to_ptr) { return room_value(ctx, instruction, OT_DECIMAL); }

}  // extern "C"
