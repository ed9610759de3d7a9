// The display width of an expression: the number of characters a value of
// the tree can need.
#include <string.h>

#include "core/api/rzparser.h"
#include "core/exprtree/fields.h"

using exprtree::field;

namespace {

const int64_t kMostWidth = 32000;
const int64_t kUnknownWidth = 255;

// Keeps a width within 0 to 32000, so that sums and products of widths stay small and the final
// result fits an int16_t.
int64_t clamp(int64_t width) { return width > kMostWidth ? kMostWidth : width < 0 ? 0 : width; }

// The operand's value when it is a number literal, truncated to an
// integer; -1 otherwise.
int64_t literal_count(const void* node) {
  // The -1 is kept for operands that aren't number literals; a negative literal gives 0 instead,
  // so callers can tell the two apart by sign.
  if (!node || exprtree::opcode_of(node) != RZX_CONST_NUM) return -1;
  double value = *field<double>(node, 4);
  // Written as a negation so that NaN, which fails every comparison, also gives 0. A value such as
  // -0.5 passes and is truncated to 0 below.
  if (!(value > -1.0)) return 0;
  // The limit is tested before the cast because converting a double too large for int64_t is
  // undefined.
  return value >= static_cast<double>(kMostWidth) ? kMostWidth : static_cast<int64_t>(value);
}

int64_t width_of(const RZ_PARSE_CONTEXT* context, const void* node);

int64_t operand_width(const RZ_PARSE_CONTEXT* context, const void* node, uint32_t offset) {
  return width_of(context, *field<void*>(node, offset));
}

int64_t counted_width(const void* node, uint32_t offset) {
  int64_t count = literal_count(*field<void*>(node, offset));
  return count < 0 ? kUnknownWidth : count;
}

// The width by result kind of the opcodes the table does not single out.
int64_t kind_width(uint16_t opcode, const void* node) {
  // Reached only through width_of, which has already turned away null nodes and opcodes outside
  // the table; the use of info below relies on that.
  switch (rzExprResultType(node)) {
    case 3: return opcode == RZX_CALL_BOOL ? kUnknownWidth : 6;
    case 1: return opcode == RZX_CALL_NUM || opcode == RZX_ARG_NUM || opcode == RZX_CASE_NUM ? kUnknownWidth : 8;
    case 5:
    case 6: {
      bool conversion = (opcode >= RZX_DATE_STR && opcode <= RZX_TIME_STR) ||
                        (opcode >= RZX_DATE_DT && opcode <= RZX_DATETIME_DT);
      const RZ_OPCODE_INFO* info = exprtree::info_of(node);
      bool excluded = conversion || info->family == RZ_EXPR_FAMILY_CALL || info->family == RZ_EXPR_FAMILY_ARGREF ||
                      info->family == RZ_EXPR_FAMILY_CASE;
      return excluded ? kUnknownWidth : 12;
    }
    default: return kUnknownWidth;
  }
}

int64_t width_of(const RZ_PARSE_CONTEXT* context, const void* node) {
  if (!node || !exprtree::info_of(node)) return kUnknownWidth;
  uint16_t opcode = exprtree::opcode_of(node);
  switch (opcode) {
    case RZX_DAYNAME: return 10;
    case RZX_COL_STR: {
      uint16_t column = static_cast<const RZ_COLUMN_REF*>(node)->column;
      // Column numbers start at 1, so 0 has no entry and the index is one lower than the number.
      // Without a context or its columns the width is unknown.
      if (!context || !context->columns || column < 1 || column >= context->column_count) return kUnknownWidth;
      return clamp(context->columns[column - 1].length);
    }
    case RZX_CONST_STR: {
      const RZ_COUNTED_TEXT* text = *field<RZ_COUNTED_TEXT*>(node, 4);
      return text ? clamp(static_cast<int64_t>(strlen(text->text))) : 256;
    }
    case RZX_STMT_STR:
    case RZX_STMT_POINTER: return operand_width(context, node, 8);
    case RZX_FIRST_STR:
    case RZX_LAST_STR:
    case RZX_MAX_STR:
    case RZX_MIN_STR:
    case RZX_CHAR:
    case RZX_LOWER:
    case RZX_LEFTTRIM:
    case RZX_RIGHTTRIM:
    case RZX_TRIM:
    case RZX_UPPER:
    case RZX_DESCRIBE:
    case RZX_WORDCAP:
    case RZX_LARGE_STR:
    case RZX_SMALL_STR: return operand_width(context, node, 4);
    // Two operands of unknown width count 255 each, so their concatenation gives 510 rather than
    // falling back to 255.
    case RZX_CONCAT: return clamp(operand_width(context, node, 4) + operand_width(context, node, 8));
    case RZX_REPLACE: return clamp(operand_width(context, node, 4) + operand_width(context, node, 16));
    case RZX_IF_STR: {
      int64_t then_width = operand_width(context, node, 8), else_width = operand_width(context, node, 12);
      // Either branch may supply the value, so the wider one decides: widths 10 and 25 give 25.
      return then_width > else_width ? then_width : else_width;
    }
    case RZX_FILL: {
      int64_t count = literal_count(*field<void*>(node, 8));
      // Both factors are at most 32000, so the product can't overflow 64 bits. A width of 3
      // repeated 5 times gives 15, while 255 repeated 200 times is 51000 and is cut to 32000.
      return count < 0 ? kUnknownWidth : clamp(operand_width(context, node, 4) * count);
    }
    case RZX_LEFT:
    case RZX_RIGHT: return counted_width(node, 8);
    case RZX_MID: return counted_width(node, 12);
    case RZX_SPACE: return counted_width(node, 4);
    default: return kind_width(opcode, node);
  }
}

}  // namespace

extern "C" int16_t rzExprDisplayWidth(const RZ_PARSE_STATE* state, const void* node) {
  // A null state is accepted: the walk then runs without a context, and column references count as
  // unknown width.
  return static_cast<int16_t>(clamp(width_of(state ? state->context : nullptr, node)));
}
