// Operands: "not" with a whole boolean expression, a negated number and
// the primaries (references, literals, parentheses, function calls).
#include <stdlib.h>
#include <string.h>

#include "parser.h"
#include "shdt.h"

namespace rzparse {

namespace {

// A number literal: its first 255 characters as a decimal number.
void* number_literal(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* v) {
  char text[256];
  strncpy(text, v->text, 255);
  text[255] = 0;
  release(st, v);
  void* n = node(st, RZX_CONST_NUM, 12);
  if (!n) return nullptr;
  double value = strtod(text, nullptr);
  memcpy(static_cast<char*>(n) + 4, &value, sizeof value);
  return n;
}

void* time_literal(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* v, uint16_t opcode, int mode) {
  void* n = node(st, opcode, 16);
  if (n) {
    // The fields a mode does not read stay zero: the node is stored byte
    // for byte.
    SH_TIME t;
    memset(&t, 0, sizeof t);
    if (shdtParse(&t, v->text, mode) != 0) {
      t.year = SH_NO_DATE;
      t.hour = SH_NO_TIME;
    }
    memcpy(static_cast<char*>(n) + 4, &t, sizeof t);
  }
  release(st, v);
  return n;
}

// The literals: a string keeps the token's counted text itself.
void* literal(RZ_PARSE_STATE* st) {
  if (SH_TOKEN_VALUE* v = take(st, SH_TOKEN_STRING)) {
    void* n = node(st, RZX_CONST_STR, 8);
    if (!n) {
      release(st, v);
      return nullptr;
    }
    set_ptr(n, 4, v);
    return n;
  }
  if (SH_TOKEN_VALUE* v = take(st, SH_TOKEN_INTEGER)) return number_literal(st, v);
  if (SH_TOKEN_VALUE* v = take(st, SH_TOKEN_REAL)) return number_literal(st, v);
  if (SH_TOKEN_VALUE* v = take(st, SH_TOKEN_DATE)) return time_literal(st, v, RZX_CONST_DATE, SHDT_DATE);
  if (SH_TOKEN_VALUE* v = take(st, SH_TOKEN_TIME)) return time_literal(st, v, RZX_CONST_TIME, SHDT_TIME);
  if (SH_TOKEN_VALUE* v = take(st, SH_TOKEN_DATETIME)) return time_literal(st, v, RZX_CONST_DATETIME, SHDT_DATETIME);
  return nullptr;
}

// "(" expression ")".
void* parenthesised(RZ_PARSE_STATE* st) {
  void* inner = subexpr(st);
  if (failed(st)) return nullptr;
  if (!take_type(st, SH_TOKEN_RPAREN)) {
    fail(st, 18);
    return nullptr;
  }
  if (!inner) fail(st, 8);
  return inner;
}

}  // namespace

void* primary(RZ_PARSE_STATE* st) {
  if (failed(st)) return nullptr;
  if (void* n = column_ref(st)) return n;
  if (failed(st)) return nullptr;
  if (void* n = literal(st)) return n;
  if (failed(st)) return nullptr;
  if (take_type(st, SH_TOKEN_LPAREN)) return parenthesised(st);
  if (void* n = compute_ref(st)) return n;
  if (failed(st)) return nullptr;
  if (void* n = argument_ref(st)) return n;
  if (failed(st)) return nullptr;
  return function(st);
}

void* unary(RZ_PARSE_STATE* st) {
  if (failed(st)) return nullptr;
  if (take_word(st, "not")) {
    void* n = node(st, RZX_NOT, 8);
    void* operand = typed_arg(st, KIND_BOOL, false);
    if (!n || !operand) return nullptr;
    set_ptr(n, 4, operand);
    return n;
  }
  if (take_symbol(st, "-")) {
    void* operand = primary(st);
    if (!operand || kind(operand) != KIND_NUMBER) {
      fail(st, 25);
      return nullptr;
    }
    void* n = node(st, RZX_NEG, 8);
    if (n) set_ptr(n, 4, operand);
    return n;
  }
  return primary(st);
}

}  // namespace rzparse
