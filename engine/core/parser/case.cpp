// CASE(subject WHEN list THEN result ... [ELSE result]): the WHEN lists
// hold values, ranges ("to") and comparisons ("is" and an operator), all of
// the subject's kind; the results share the first result's kind.
#include "core/api/rzexprtree.h"
#include "parser.h"

namespace rzparse {

namespace {

// The WHEN form of a comparison after "is"; RZX_NOT_BUILTIN for another
// operator.
uint16_t when_opcode(const char* op) {
  static const struct {
    const char* text;
    uint16_t code;
  } kWhen[] = {{"=", RZX_WHEN_EQ}, {"<>", RZX_WHEN_NE}, {"<", RZX_WHEN_LT},
               {"<=", RZX_WHEN_LE}, {">", RZX_WHEN_GT}, {">=", RZX_WHEN_GE}};
  for (const auto& w : kWhen)
    if (strcmp(w.text, op) == 0) return w.code;
  return RZX_NOT_BUILTIN;
}

// One entry of a WHEN list.
void* when_entry(RZ_PARSE_STATE* st) {
  if (take_word(st, "is")) {
    SH_TOKEN_VALUE* op = take(st, SH_TOKEN_OTHER);
    uint16_t code = op ? when_opcode(op->text) : static_cast<uint16_t>(RZX_NOT_BUILTIN);
    release(st, op);
    if (code == RZX_NOT_BUILTIN) {
      fail(st, 8);
      return nullptr;
    }
    void* operand = subexpr(st);
    if (!operand) return nullptr;
    void* n = node(st, code, 8);
    if (n) set_ptr(n, 4, operand);
    return n;
  }
  void* low = subexpr(st);
  if (!low || !take_word(st, "to")) return low;
  void* high = subexpr(st);
  if (!high) return nullptr;
  if (kind(low) != kind(high)) {
    fail(st, 8);
    return nullptr;
  }
  void* n = node(st, RZX_WHEN_RANGE, 12);
  if (n) {
    set_ptr(n, 4, low);
    set_ptr(n, 8, high);
  }
  return n;
}

// The comma-separated entries of one kind as a value list.
void* when_list(RZ_PARSE_STATE* st) {
  int16_t mark = st->operands.top;
  do {
    void* entry = when_entry(st);
    if (!entry) return nullptr;
    if (st->operands.top > mark && kind(entry) != kind(st->operands.entries[mark + 1])) {
      fail(st, 8);
      return nullptr;
    }
    if (!push(st, &st->operands, entry)) return nullptr;
  } while (take_symbol(st, ","));
  return value_list(st, mark);
}

uint16_t case_opcode(uint16_t k) {
  switch (k) {
    case KIND_STRING: return RZX_CASE_STR;
    case KIND_NUMBER: return RZX_CASE_NUM;
    case KIND_TIME: return RZX_CASE_TIME;
    case KIND_DATE: return RZX_CASE_DATE;
    default: return RZX_NOT_BUILTIN;
  }
}

// The branches after the subject, pushed as pairs of WHEN list and THEN
// result above the mark; the ELSE result (or null) in otherwise.
bool branches(RZ_PARSE_STATE* st, uint16_t subject_kind, int16_t mark, void** otherwise) {
  *otherwise = nullptr;
  while (take_word(st, "when")) {
    void* list = when_list(st);
    if (!list || u16(list, 6) != subject_kind || !take_word(st, "then")) return false;
    void* result = subexpr(st);
    if (!result) return false;
    if (st->operands.top > mark && kind(result) != kind(st->operands.entries[mark + 2])) return false;
    if (!push(st, &st->operands, list) || !push(st, &st->operands, result)) return false;
  }
  if (st->operands.top == mark) return false;
  if (take_word(st, "else")) {
    *otherwise = subexpr(st);
    if (!*otherwise || kind(*otherwise) != kind(st->operands.entries[mark + 2])) return false;
  }
  return take_type(st, SH_TOKEN_RPAREN);
}

}  // namespace

void* case_form(RZ_PARSE_STATE* st) {
  int16_t mark = st->operands.top;
  void* subject = subexpr(st);
  void* otherwise = nullptr;
  void* n = nullptr;
  if (subject && branches(st, kind(subject), mark, &otherwise)) {
    uint16_t count = static_cast<uint16_t>((st->operands.top - mark) / 2);
    // A CASE gives a string, number, time or date.
    uint16_t code = case_opcode(kind(st->operands.entries[mark + 2]));
    if (code != RZX_NOT_BUILTIN) n = node(st, code, 16 + 8u * count);
    if (n) {
      set_ptr(n, 4, subject);
      set_ptr(n, 8, otherwise);
      set_u16(n, 12, count);
      set_u16(n, 14, kind(subject));
      for (uint16_t i = 0; i < 2 * count; ++i) set_ptr(n, 16 + 4u * i, st->operands.entries[mark + 1 + i]);
    }
  }
  st->operands.top = mark;
  if (!n) fail(st, 14);
  return n;
}

}  // namespace rzparse
