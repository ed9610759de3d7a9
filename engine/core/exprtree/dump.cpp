// A tree as one line of text: each node as its opcode name followed by its
// fields in parentheses.
#include <stdio.h>

#include "core/api/rztext.h"
#include "core/exprtree/fields.h"

using exprtree::field;

namespace {

// Walks an expression tree depth first and appends its text to one growing buffer taken from the
// caller's pool. tree() writes the opcode name and hands each operand to field_text(), which picks
// the format by the operand's form and calls tree() again for child nodes, so the recursion goes
// as deep as the tree. The pieces all pass through put(), and rzExprDump() checks the outcome
// once, after the walk.
struct Dump {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  RZ_TEXTBUF out;
  bool ok;

  // Once an append fails, ok stays false and the && skips further appends, so the walk runs on
  // without effect and no caller has to check.
  void put(const char* text) { ok = ok && rzTextAppend(pool, sub, &out.text, &out.capacity, &out.length, text); }
  void put_quoted(const char* text, char quote) {
    char mark[2] = {quote, 0};
    put(mark);
    for (const char* p = text; *p; ++p) {
      char one[3] = {*p, 0, 0};
      // The quote mark in use and the backslash get a backslash before them: inside single quotes
      // an apostrophe is escaped, while a double quote stays as it is.
      if (*p == quote || *p == '\\') one[0] = '\\', one[1] = *p;
      put(one);
    }
    put(mark);
  }
  void put_number(const char* format, double value) {
    char text[40];
    snprintf(text, sizeof text, format, value);
    put(text);
  }
  void put_int(long value) {
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    put(text);
  }

  void field_text(const void* node, const RZ_EXPR_OPERAND& operand) {
    uint32_t at = operand.offset;
    switch (operand.form) {
      case RZ_OPERAND_NODE: tree(*field<void*>(node, at)); break;
      case RZ_OPERAND_NODES: {
        void* const* slots = field<void*>(node, at);
        put("[");
        for (uint32_t k = 0, n = exprtree::array_slots(node, operand); k < n; ++k) {
          if (k) put(", ");
          tree(slots[k]);
        }
        put("]");
        break;
      }
      case RZ_OPERAND_TEXT:
      case RZ_OPERAND_TEXT_AT:
      case RZ_OPERAND_NAME: {
        const char* text = *field<const char*>(node, at);
        if (text) put_quoted(text, '"');
        else put("null");
        break;
      }
      case RZ_OPERAND_COUNTED_TEXT: {
        const RZ_COUNTED_TEXT* text = *field<RZ_COUNTED_TEXT*>(node, at);
        if (text) put_quoted(text->text, '\'');
        else put("null");
        break;
      }
      case RZ_OPERAND_DISTINCT:
      case RZ_OPERAND_POINTER: put(*field<void*>(node, at) ? "*" : "-"); break;
      case RZ_OPERAND_ROW_OFFSET:
      case RZ_OPERAND_RANGE: put_int(*field<int16_t>(node, at)); break;
      case RZ_OPERAND_SHARED_FLAG:
      case RZ_OPERAND_U16: put_int(*field<uint16_t>(node, at)); break;
      case RZ_OPERAND_I32: put_int(*field<int32_t>(node, at)); break;
      case RZ_OPERAND_U8: put_int(*field<uint8_t>(node, at)); break;
      case RZ_OPERAND_F64: put_number("%.15g", *field<double>(node, at)); break;
      case RZ_OPERAND_TIME: {
        const SH_TIME* t = field<SH_TIME>(node, at);
        char text[64];
        // The stored year counts from 1900 and the month from 0, so year 120 and month 0 print as
        // 2020-1.
        snprintf(text, sizeof text, "%d-%u-%u %u:%u:%u.%06ld", t->year + 1900, t->month + 1u, t->day, t->hour,
                 t->minute, t->second, static_cast<long>(t->microsecond));
        put(text);
        break;
      }
      default: put("?"); break;
    }
  }

  void tree(const void* node) {
    if (!node) return put("null");
    const RZ_OPCODE_INFO* info = exprtree::info_of(node);
    // An opcode without a name in the table shows as its number, such as #64, and without
    // operands, since no layout is read for it.
    if (!info || !info->name) {
      put("#");
      return put_int(exprtree::opcode_of(node));
    }
    put(info->name);
    if (!info->operand_count) return;
    put("(");
    for (uint8_t i = 0; i < info->operand_count; ++i) {
      if (i) put(", ");
      field_text(node, info->operands[i]);
    }
    put(")");
  }
};

}  // namespace

extern "C" char* rzExprDump(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const void* node) {
  Dump dump{pool, sub, {nullptr, 0, 0}, true};
  dump.tree(node);
  if (!dump.ok) {
    // A partial text is released, so the caller gets either the whole dump, which it must free to
    // the same pool, or null.
    kvstg_fee(pool, dump.out.text);
    return nullptr;
  }
  return dump.out.text;
}
