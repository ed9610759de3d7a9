// Comparisons of any-typed values: a boolean result, NULL when either
// operand is NULL. Numbers compare in the result type of the pair, texts
// in the user's collation, dates by whole days, times by seconds. The data
// an operand owns is freed once it has been read.
#include <cmath>
#include <cstring>

#include "any_numbers.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "otequal.h"
#include "core/api/rterror.h"
#include "shdt.h"

using namespace anyops;

namespace {

// The relation each entry point passes down. One ordering value then serves all six: with an order
// of -1, kLt, kLe and kNe hold and the other three do not. kEq and kNe stand apart through
// is_ordering, because some types can be tested for equality but have no order.
enum class Rel { kEq, kNe, kGt, kLt, kGe, kLe };

bool is_ordering(Rel rel) { return rel != Rel::kEq && rel != Rel::kNe; }

// Whether the relation holds for an ordering value (negative: left below).
bool holds(Rel rel, int order) {
  switch (rel) {
    case Rel::kEq:
      return order == 0;
    case Rel::kNe:
      return order != 0;
    case Rel::kGt:
      return order > 0;
    case Rel::kLt:
      return order < 0;
    case Rel::kGe:
      return order >= 0;
    default:
      return order <= 0;
  }
}

// Gives -1, 0 or 1 without subtracting, so distant values cannot overflow. A NaN would come out as
// 0, that is as equal, which is why compare_numbers deals with it beforehand.
template <typename T>
int order_of(T a, T b) {
  return (a > b) - (a < b);
}

// A NULL result always carries the value false, so callers may pass an order of 0 when they did
// not compare anything.
int write(OT_DATA_NODE* result, Rel rel, int order, bool null) {
  set_boolean(result, !null && holds(rel, order), null);
  return 1;
}

// An item without data reads as the empty string, so callers can pass the result straight to the
// comparison.
const char* text_of(obThis* ctx, const OT_DATA_NODE* item) {
  const char* text = item->value ? static_cast<const char*>(ot_get_valptr(ctx, item)) : nullptr;
  return text ? text : "";
}

const SH_TIME* time_of(obThis* ctx, const OT_DATA_NODE* item) {
  return static_cast<const SH_TIME*>(ot_get_valptr(ctx, item));
}

// A blob's body starts with its length in four bytes, followed by the content. A missing body
// counts as length 0.
uint32_t blob_length(const void* body) {
  uint32_t length = 0;
  if (body) std::memcpy(&length, body, sizeof length);
  return length;
}

int compare_numbers(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Rel rel) {
  // The pair's type decides which fields are read below: lx and rx for decimals, lf and rf for
  // real and double, li and ri for the rest. A long 2 against a double 2.5 is thus compared in
  // floating point and ranks below it.
  const NumericPair p = read_pair(ctx, left, right);
  if (p.type == OT_DECIMAL) return write(result, rel, CompareDecimal(&p.lx, &p.rx), p.null);
  if (p.type == OT_REAL || p.type == OT_DOUBLE) {
    // An operand that is not a number answers true for =, > and >=.
    if (std::isnan(p.lf) || std::isnan(p.rf)) {
      set_boolean(result, rel == Rel::kEq || rel == Rel::kGt || rel == Rel::kGe, p.null);
      return 1;
    }
    return write(result, rel, order_of(p.lf, p.rf), p.null);
  }
  return write(result, rel, order_of(p.li, p.ri), p.null);
}

// A character array against a string, in the order of the operands.
int compare_chararray(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Rel rel) {
  const bool null = is_null(left) || is_null(right);
  if (null) return write(result, rel, 0, true);
  const bool left_array = is_array(left);
  OT_DATA_NODE* string = left_array ? right : left;
  char* made = ot_get_string_from_chararray(ctx, left_array ? left : right);
  const char* text = text_of(ctx, string);
  // The array may stand on either side, but a must stay the left operand because the sign of order
  // depends on it. For "abc" < array "abd", a is the string and b the made text, so order is
  // negative and kLt holds.
  const char* a = left_array ? (made ? made : "") : text;
  const char* b = left_array ? text : (made ? made : "");
  const int order = ot_ansi_strcmp(ctx, a, b);
  // Either a or b points into this text, so it can be freed only after the comparison. The array
  // operand itself is not consumed.
  ob_free_value(ctx, made);
  consume(ctx, string);
  return write(result, rel, order, false);
}

// A string against a character: the string's first character.
int compare_string_char(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Rel rel) {
  const bool null = is_null(left) || is_null(right);
  if (null) return write(result, rel, 0, true);
  // Taken as unsigned, so that codes from 0x80 up rank above ASCII instead of turning negative.
  const unsigned char a = static_cast<unsigned char>(ot_get_char_value(ctx, left));
  const unsigned char b = static_cast<unsigned char>(ot_get_char_value(ctx, right));
  consume(ctx, left->type == OT_STRING ? left : right);
  // Orderings go through kvstg_lchrcmp, while equality compares the plain codes. For "abc" = 'a'
  // both codes are 97, so order is 0 and kEq holds.
  return write(result, rel, is_ordering(rel) ? kvstg_lchrcmp(a, b) : (a != b), false);
}

// The two type words name the same type: equal, or one a system class and
// the other a class that resolves to it.
bool same_type(obThis* ctx, uint16_t a, uint16_t b) {
  if (a == b) return true;
  const bool a_system = OB_CLASS_KIND(a) == OB_KIND_SYSTEM;
  const bool b_system = OB_CLASS_KIND(b) == OB_KIND_SYSTEM;
  // Two different system types, or two different classes that are not system ones, are never the
  // same; only a mixed pair needs to be resolved.
  if (a_system == b_system) return false;
  OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
  if (!group) group = ctx->current_group;
  uint16_t other = a_system ? b : a;
  // The call resolves the class in place, changing group and other, so both are local copies and
  // the operands keep their type words.
  if (!ob_class_indirect(ctx, &group, &other)) return false;
  return other == (a_system ? a : b);
}

// Two operands of one type. false when the type has no order for an
// ordering test (no result written).
bool compare_same(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Rel rel) {
  // A NULL operand's data is not followed below: order stays 0, and write ignores it.
  const bool null = is_null(left) || is_null(right);
  int order = 0;
  switch (left->type) {
    case OT_STRING:
      if (!null) order = ot_ansi_strcmp(ctx, text_of(ctx, left), text_of(ctx, right));
      break;
    case OT_BLOB: {
      if (is_ordering(rel)) return false;
      if (!null) {
        const void* a = ot_get_valptr(ctx, left);
        const void* b = ot_get_valptr(ctx, right);
        const uint32_t length = blob_length(a);
        // Here order is only 0 or 1, enough for = and <>. Unequal lengths decide first, so the
        // byte comparison never runs past the shorter blob; "ab" against "abc" stops at 2 != 3.
        // The offset of 4 skips the length, and a zero length skips the comparison, since a body
        // may then be null.
        order = length != blob_length(b) ||
                (length && kvstg_huge_memcmp(static_cast<const uint8_t*>(a) + 4, static_cast<const uint8_t*>(b) + 4,
                                             length) != 0);
      }
      break;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      if (!null) {
        const SH_TIME* a = time_of(ctx, left);
        const SH_TIME* b = time_of(ctx, right);
        if (a && b) {
          order = left->type == OT_TIME ? shdtDiffTime(a, b) : shdtDiffDate(a, b);
          // The time of day counts only when the days are equal: midnight on 2024-02-01 is later
          // than 23:59:59 on 2024-01-31, although its time is smaller.
          if (left->type == OT_DATETIME && order == 0) order = shdtDiffTime(a, b);
        }
      }
      break;
    case OT_CHARACTER:
      order = kvstg_lchrcmp(static_cast<unsigned char>(left->value), static_cast<unsigned char>(right->value));
      break;
    default: {
      if (is_ordering(rel)) return false;
      // A 16-bit item counts by its low half only: value words 0x00010001 and 0x00000001 are equal
      // under the mask.
      const uint32_t mask = OT_STYLE(left->flags) == OT_STYLE_U16 ? 0xFFFFu : 0xFFFFFFFFu;
      write(result, rel, (left->value & mask) != (right->value & mask), null);
      return true;
    }
  }
  // Freed only now, as the comparisons above read the operands' data in place.
  consume(ctx, left);
  consume(ctx, right);
  write(result, rel, order, null);
  return true;
}

int compare(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Rel rel) {
  // Arrays must be sorted out first, because an array item carries the type of its elements. A
  // character array has the type OT_CHARACTER and would otherwise be taken for a single character
  // further down.
  if (is_array(left) || is_array(right)) {
    const bool char_string = (is_array(left) && left->type == OT_CHARACTER && !is_array(right) &&
                              right->type == OT_STRING) ||
                             (is_array(right) && right->type == OT_CHARACTER && !is_array(left) &&
                              left->type == OT_STRING);
    if (char_string) return compare_chararray(ctx, result, left, right, rel);
    if (is_array(left) && is_array(right) && !is_ordering(rel)) {
      int32_t null_seen = 0;
      const int equal = ot_is_array_eq(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(left->value)),
                                       reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(right->value)), &null_seen);
      // Inequality becomes order 1 and equality order 0; a NULL met during the comparison makes
      // the whole result NULL.
      return write(result, rel, !equal, null_seen != 0);
    }
    // Written before the error is raised, so when the error is absorbed the caller finds a false
    // boolean.
    set_boolean(result, false, false);
    return array_error(ctx);
  }
  // Numbers come before the type check, since a long and a double have different type words and
  // still compare.
  if (is_numeric(left) && is_numeric(right)) return compare_numbers(ctx, result, left, right, rel);
  if ((left->type == OT_STRING && right->type == OT_CHARACTER) ||
      (left->type == OT_CHARACTER && right->type == OT_STRING))
    return compare_string_char(ctx, result, left, right, rel);
  if (!same_type(ctx, left->type, right->type)) return mismatch(ctx, left, right);
  // An ordering test on a type without an order leaves the result item unwritten and raises no
  // error; the answer is 1 all the same.
  compare_same(ctx, result, left, right, rel);
  return 1;
}

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_eq_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return compare(ctx, result, left, right, Rel::kEq);
}
OBEXPORT int OBAPI ot_ne_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return compare(ctx, result, left, right, Rel::kNe);
}
OBEXPORT int OBAPI ot_gt_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return compare(ctx, result, left, right, Rel::kGt);
}
OBEXPORT int OBAPI ot_lt_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return compare(ctx, result, left, right, Rel::kLt);
}
OBEXPORT int OBAPI ot_ge_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return compare(ctx, result, left, right, Rel::kGe);
}
OBEXPORT int OBAPI ot_le_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return compare(ctx, result, left, right, Rel::kLe);
}

}  // extern "C"
