// Operator sequences reduced by precedence over the two stacks, with the
// type check and opcode choice at each reduction, and the readers of a
// whole sub-expression and of a typed argument.
#include "parser.h"

namespace rzparse {

namespace {

bool is_comparison(uint16_t code) { return code <= RZX_NUM_GE; }

// "a NOT <op> b" is "a <inverse op> b".
uint16_t inverted(uint16_t comparison) {
  switch (comparison) {
    case RZX_NUM_LT: return RZX_NUM_GE;
    case RZX_NUM_LE: return RZX_NUM_GT;
    case RZX_NUM_NE: return RZX_NUM_EQ;
    case RZX_NUM_EQ: return RZX_NUM_NE;
    case RZX_NUM_GT: return RZX_NUM_LE;
    default: return RZX_NUM_LT;
  }
}

bool is_in(uint16_t code) { return code == RZX_IN_NUM || (code >= RZX_IN_STR && code <= RZX_IN_TIME); }
bool is_between(uint16_t code) { return code >= RZX_BETWEEN_NUM && code <= RZX_BETWEEN_TIME; }

// The next operator's code: a symbol or a name of the operator table;
// anything else is pushed back and gives RZX_NOT_BUILTIN.
uint16_t read_operator(RZ_PARSE_STATE* st) {
  SH_TOKEN_TYPE type = SH_TOKEN_OTHER;
  SH_TOKEN_VALUE* v = take(st, type);
  if (!v) v = take(st, type = SH_TOKEN_NAME);
  if (!v) return RZX_NOT_BUILTIN;
  return lookup(st, v, type, rzOperatorNames, rzOperatorNamesCount);
}

// The kind-dependent opcode of a comparison: number 0-5, string +6, time
// +12, date +18.
void check_comparison(RZ_PARSE_STATE* st, void* n, void* left, void* right) {
  uint16_t a = kind(left), b = kind(right);
  if (a != b) {
    fail(st, 109);
    return;
  }
  uint16_t code = op(n);
  switch (a) {
    case KIND_NUMBER: break;
    case KIND_STRING: code = static_cast<uint16_t>(code + 6); break;
    case KIND_TIME: code = static_cast<uint16_t>(code + 12); break;
    case KIND_DATE: code = static_cast<uint16_t>(code + 18); break;
    default: fail(st, 25); return;
  }
  set_op(n, code);
  if (code != RZX_STR_EQ) return;
  // A string column against a string literal, either way round.
  if (op(right) == RZX_COL_STR && op(left) == RZX_CONST_STR) {
    set_ptr(n, 4, right);
    set_ptr(n, 8, left);
    set_op(n, RZX_STRCOL_EQ_CONST);
  } else if (op(left) == RZX_COL_STR && op(right) == RZX_CONST_STR) {
    set_op(n, RZX_STRCOL_EQ_CONST);
  }
}

// The type check and opcode choice of a reduced operator with its
// operands in place.
void check(RZ_PARSE_STATE* st, void* n) {
  void* left = ptr(n, 4);
  void* right = ptr(n, 8);
  uint16_t code = op(n);
  if (is_comparison(code)) return check_comparison(st, n, left, right);
  switch (code) {
    case RZX_AND:
    case RZX_OR:
      if (kind(left) != KIND_BOOL || kind(right) != KIND_BOOL) fail(st, 23);
      return;
    case RZX_MUL:
    case RZX_SUB:
    case RZX_DIV:
    case RZX_POW:
      if (kind(left) != KIND_NUMBER || kind(right) != KIND_NUMBER) fail(st, 25);
      return;
    case RZX_ADD:
      if (kind(left) == KIND_NUMBER && kind(right) == KIND_NUMBER) return;
      if (kind(left) == KIND_STRING || kind(right) == KIND_STRING)
        set_op(n, RZX_CONCAT);
      else
        fail(st, 25);
      return;
    case RZX_LIKE:
      if (kind(left) != KIND_STRING || kind(right) != KIND_STRING ||
          (ptr(n, 12) && kind(ptr(n, 12)) != KIND_STRING))
        fail(st, 26);
      return;
    default:
      if (is_in(code) || is_between(code)) {
        // The upper bound of BETWEEN is held to the lower bound's kind too:
        // the evaluator reads all three by one kind.
        if (kind(left) != kind(right) || (is_between(code) && kind(ptr(n, 12)) != kind(right))) fail(st, 8);
        return;
      }
      fail(st, 21);
  }
}

// The two-operand node of the code; its operands come with the reduction.
bool binary(RZ_PARSE_STATE* st, uint16_t code) {
  void* n = node(st, code, 12);
  if (!n) return false;
  reduce(st, n);
  void* right = unary(st);
  if (!right) {
    fail(st, 17);
    return false;
  }
  return push(st, &st->operands, right);
}

// BETWEEN lower "and" upper: the lower bound is the node's right operand,
// the upper one goes to +12; the lower bound's kind chooses the opcode.
bool between(RZ_PARSE_STATE* st) {
  void* n = node(st, RZX_BETWEEN_NUM, 16);
  if (!n) return false;
  reduce(st, n);
  void* lower = unary(st);
  if (!lower || !take_word(st, "and")) {
    fail(st, 8);
    return false;
  }
  push(st, &st->operands, lower);
  void* upper = unary(st);
  if (!upper) {
    fail(st, 8);
    return false;
  }
  set_ptr(n, 12, upper);
  switch (kind(lower)) {
    case KIND_STRING: set_op(n, RZX_BETWEEN_STR); break;
    case KIND_NUMBER: set_op(n, RZX_BETWEEN_NUM); break;
    case KIND_TIME: set_op(n, RZX_BETWEEN_TIME); break;
    case KIND_DATE: set_op(n, RZX_BETWEEN_DATE); break;
    default: fail(st, 8); return false;
  }
  return true;
}

// IN ( value, ... ): the list is the node's right operand, its element
// kind chooses the opcode.
bool in_list(RZ_PARSE_STATE* st) {
  if (!take_type(st, SH_TOKEN_LPAREN)) {
    fail(st, 8);
    return false;
  }
  void* n = node(st, RZX_IN_NUM, 12);
  if (!n) return false;
  reduce(st, n);
  int16_t mark = st->operands.top;
  do {
    void* element = subexpr(st);
    if (!element) {
      fail(st, 8);
      return false;
    }
    if (kind(element) != kind(st->operands.top > mark ? st->operands.entries[mark + 1] : element)) {
      fail(st, 8);
      return false;
    }
    if (!push(st, &st->operands, element)) return false;
  } while (take_symbol(st, ","));
  if (!take_type(st, SH_TOKEN_RPAREN)) {
    fail(st, 8);
    return false;
  }
  void* list = value_list(st, mark);
  if (!list) return false;
  switch (u16(list, 6)) {
    case KIND_STRING: set_op(n, RZX_IN_STR); break;
    case KIND_NUMBER: set_op(n, RZX_IN_NUM); break;
    case KIND_TIME: set_op(n, RZX_IN_TIME); break;
    case KIND_DATE: set_op(n, RZX_IN_DATE); break;
    default: fail(st, 8); return false;
  }
  return push(st, &st->operands, list);
}

// The pattern or escape of LIKE: the rest of the expression, which must be
// a string. When the rest fails a kind check of its own operators (as
// "'A%' AND id > 1" does), the message names the string LIKE needs.
void* like_operand(RZ_PARSE_STATE* st) {
  void* operand = subexpr(st);
  uint16_t id = st->error_id;
  if (id == 23 || id == 25 || id == 109) {
    st->error_id = 0;
    kvstg_fee(st->pool, st->error);
    st->error = nullptr;
    fail(st, 26);
    return nullptr;
  }
  if (!operand) fail(st, 8);
  return operand;
}

// LIKE pattern [escape expression].
bool like(RZ_PARSE_STATE* st) {
  void* n = node(st, RZX_LIKE, 16);
  if (!n) return false;
  reduce(st, n);
  void* pattern = like_operand(st);
  if (!pattern) return false;
  push(st, &st->operands, pattern);
  if (take_word(st, "escape")) {
    void* escape = like_operand(st);
    if (!escape) return false;
    set_ptr(n, 12, escape);
  }
  return true;
}

}  // namespace

int precedence(uint16_t code) {
  switch (code) {
    case RZX_AND:
    case RZX_OR: return 1;
    case RZX_NOT: return 3;
    case RZX_ADD:
    case RZX_SUB: return 5;
    case RZX_MUL:
    case RZX_DIV: return 6;
    case RZX_POW: return 7;
    default:
      if (is_comparison(code)) return 2;
      if (code == RZX_LIKE || is_in(code) || is_between(code)) return 4;
      return 0;
  }
}

void reduce(RZ_PARSE_STATE* st, void* new_operator) {
  int level = new_operator ? precedence(op(new_operator)) : 0;
  while (!failed(st) && st->operators.top >= st->operators.base && st->operators.top >= 1) {
    void* top = st->operators.entries[st->operators.top];
    int top_level = precedence(op(top));
    if (!top_level) {
      fail(st, 21);
      return;
    }
    if (level > top_level) break;
    pop_operator(st);
    if (op(top) == RZX_NOT) {
      set_ptr(top, 4, pop_operand(st));
    } else {
      set_ptr(top, 8, pop_operand(st));
      set_ptr(top, 4, pop_operand(st));
      if (failed(st)) return;
      check(st, top);
    }
    if (failed(st)) return;
    push(st, &st->operands, top);
  }
  if (new_operator && !failed(st)) push(st, &st->operators, new_operator);
}

bool operators(RZ_PARSE_STATE* st, void* left) {
  void* operand = left ? left : unary(st);
  if (!operand || failed(st) || !push(st, &st->operands, operand)) return false;
  while (!failed(st)) {
    uint16_t code = read_operator(st);
    if (code == RZX_NOT_BUILTIN) return true;
    if (code == RZX_NOT) {
      code = read_operator(st);
      if (is_comparison(code)) {
        code = inverted(code);
      } else if (code == RZX_LIKE || code == RZX_IN_NUM || code == RZX_BETWEEN_NUM) {
        void* negation = node(st, RZX_NOT, 8);
        if (!negation) return false;
        reduce(st, negation);
      } else {
        fail(st, 8);
        return false;
      }
    }
    bool ok;
    switch (code) {
      case RZX_BETWEEN_NUM: ok = between(st); break;
      case RZX_IN_NUM: ok = in_list(st); break;
      case RZX_LIKE: ok = like(st); break;
      default: ok = binary(st, code); break;
    }
    if (!ok) return false;
  }
  return false;
}

void* subexpr(RZ_PARSE_STATE* st) {
  if (failed(st)) return nullptr;
  int16_t saved[2];
  open_frame(st, saved);
  operators(st, nullptr);
  return close_frame(st, saved);
}

void* any_arg(RZ_PARSE_STATE* st, bool comma_before) {
  if (failed(st)) return nullptr;
  if (comma_before && !take_symbol(st, ",")) {
    fail(st, 22);
    return nullptr;
  }
  return subexpr(st);
}

void* typed_arg(RZ_PARSE_STATE* st, uint16_t k, bool comma_before) {
  void* n = any_arg(st, comma_before);
  if (!n || kind(n) != k) {
    fail(st, expected_message(k));
    return nullptr;
  }
  return n;
}

}  // namespace rzparse
