// Test support for the arithmetic handlers: typed operand nodes pushed on
// a prepared stack and a readable form of the node an instruction leaves.
#pragma once

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/loop/loop_fixture.h"
#include "kvplat_base.h"
#include "core/api/otany.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "shdec.h"

namespace arithtest {

// An operand: a type code with its value, as text for the floating and
// decimal types ("1.5", "-8", "inf").
struct Operand {
  uint16_t type;
  const char* value;
  bool null = false;
};
inline Operand Null(Operand o) {
  o.null = true;
  return o;
}
inline Operand I(const char* v) { return {OT_INTEGER, v}; }
inline Operand U(const char* v) { return {OT_UINT, v}; }
inline Operand L(const char* v) { return {OT_LONG, v}; }
inline Operand UL(const char* v) { return {OT_ULONG, v}; }
inline Operand F(const char* v) { return {OT_REAL, v}; }
inline Operand D(const char* v) { return {OT_DOUBLE, v}; }
inline Operand X(const char* v) { return {OT_DECIMAL, v}; }
inline Operand B(const char* v) { return {OT_BOOLEAN, v}; }

inline std::string cp932(const std::string& utf8) {
  char out[1024] = {};
  const int n = kvplat_utf8_to_cp932(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
  return n > 0 ? std::string(out, static_cast<size_t>(n)) : std::string();
}

class ArithTest : public looptest::HandlerTest {
 protected:
  using HandlerTest::HandlerTest;
  // A node as the typed pushes leave it: 16-bit values in the low half of
  // the value word, reals in the word, doubles and decimals in the room.
  OT_STACK_NODE* push_operand(const Operand& o) {
    const uint16_t null = o.null ? OT_FLAG_NULL : 0;
    switch (o.type) {
      case OT_REAL: {
        const float f = std::strtof(o.value, nullptr);
        OT_DATA_NODE item{0, static_cast<uint16_t>(0x0900 | null), OT_REAL};
        std::memcpy(&item.value, &f, sizeof f);
        return push(item);
      }
      case OT_DOUBLE:
        return push_double(std::strtod(o.value, nullptr), null);
      case OT_DECIMAL: {
        OT_STACK_NODE* node = push(OT_DATA_NODE{0, static_cast<uint16_t>(RT_FLAGS_INROOM | null), OT_DECIMAL});
        SH_DEC d;
        EXPECT_NE(ConvAsciiToDecimal(&d, o.value), nullptr) << o.value;
        std::memcpy(node->room, &d, sizeof d);
        node->item.value = address_of(node->room);
        return node;
      }
      case OT_LONG:
      case OT_ULONG:
        return push(OT_DATA_NODE{static_cast<uint32_t>(std::strtoll(o.value, nullptr, 0)),
                                 static_cast<uint16_t>(RT_FLAGS_WORD32 | null), o.type});
      default:
        return push(OT_DATA_NODE{static_cast<uint32_t>(std::strtol(o.value, nullptr, 0)) & 0xFFFFu,
                                 static_cast<uint16_t>(RT_FLAGS_WORD16 | null), o.type});
    }
  }

  // Runs the instruction on the operands, pushed in order; show() of the
  // node it leaves ("" when it does not leave exactly one).
  std::string result_of(uint16_t op, std::initializer_list<Operand> operands) {
    for (const Operand& o : operands) push_operand(o);
    EXPECT_EQ(exec({op}), 1) << rt_pcode_name_index(op);
    const bool one = rt_stack_depth(ctx_) == 1;
    EXPECT_TRUE(one) << rt_pcode_name_index(op) << " leaves " << rt_stack_depth(ctx_) << " nodes";
    if (!one) {
      ctx_->expr_top = ctx_->expr_base;
      return "";
    }
    return show(rt_stack_pop(ctx_));
  }

  // "type value" of the node ("NULL " before it), reading a double or
  // decimal from the room the value word points at.
  std::string show(const OT_STACK_NODE* node) const {
    const OT_DATA_NODE& item = node->item;
    std::string out = (item.flags & OT_FLAG_NULL) ? "NULL " : "";
    const char* name = ot_get_class_name(ctx_, nullptr, item.type);
    out += name ? name : "?";
    out += " ";
    const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.value));
    switch (item.type) {
      case OT_INTEGER:
        return out + std::to_string(static_cast<int16_t>(item.value));
      case OT_UINT:
        return out + std::to_string(static_cast<uint16_t>(item.value));
      case OT_BOOLEAN:
        return out + ((item.value & 0xFFFF) ? "true" : "false");
      case OT_LONG:
        return out + std::to_string(static_cast<int32_t>(item.value));
      case OT_REAL: {
        float f;
        std::memcpy(&f, &item.value, sizeof f);
        return out + shortest(f);
      }
      case OT_DOUBLE: {
        double d;
        std::memcpy(&d, data, sizeof d);
        return out + shortest(d);
      }
      case OT_DECIMAL: {
        char text[SHDEC_TEXT_SIZE];
        return out + ConvDecimalToAscii(text, static_cast<const SH_DEC*>(data));
      }
      default:
        return out + std::to_string(item.value);
    }
  }

  template <typename T>
  static std::string shortest(T value) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
  }
};

}  // namespace arithtest
