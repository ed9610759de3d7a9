// Calls of the running application's global script functions: the name
// and the arguments' kinds find the function through the session; its
// return type chooses the call node. Without a session nothing is parsed.
#include <string.h>

#include "fjstr.h"
#include "kvfunccall.h"
#include "parser.h"

namespace rzparse {

namespace {

// Script-function names are at most this long; a longer one names none.
constexpr size_t kScriptNameMax = 149;

// The value type a script function receives for an argument of the kind.
uint16_t value_type(uint16_t k) {
  switch (k) {
    case KIND_NUMBER: return 4;  // double
    case KIND_BOOL: return 7;
    case KIND_TIME: return 13;
    case KIND_DATE: return 14;  // datetime
    default: return 6;          // string
  }
}

uint16_t call_opcode(uint16_t return_type) {
  switch (return_type) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 10: return RZX_CALL_NUM;
    case 6: case 18: return RZX_CALL_STR;
    case 7: return RZX_CALL_BOOL;
    case 12: case 14: return RZX_CALL_DATE;
    case 13: return RZX_CALL_TIME;
    default: return RZX_NOT_BUILTIN;
  }
}

}  // namespace

void* script_call(RZ_PARSE_STATE* st) {
  if (failed(st) || !st->runtime_context) return nullptr;
  SH_TOKEN_VALUE* name = take(st, SH_TOKEN_NAME);
  if (!name) return nullptr;
  if (!at_lparen(st)) {
    push_back(st, name, SH_TOKEN_NAME);
    return nullptr;
  }
  take_type(st, SH_TOKEN_LPAREN);
  size_t length = strlen(name->text);
  char* lower = length <= kScriptNameMax ? kvstg_strdup(st->pool, name->text, st->sub) : nullptr;
  release(st, name);
  if (!lower) {
    fail(st, 14);
    return nullptr;
  }
  fjstrlwr(lower);
  int16_t mark = st->operands.top;
  if (!at_type(st, SH_TOKEN_RPAREN)) {
    do {
      void* argument = subexpr(st);
      if (!argument || !push(st, &st->operands, argument)) {
        st->operands.top = mark;
        fail(st, 14);
        return nullptr;
      }
    } while (take_symbol(st, ","));
  }
  uint16_t count = static_cast<uint16_t>(st->operands.top - mark);
  void** arguments = &st->operands.entries[mark + 1];
  st->operands.top = mark;
  if (!take_type(st, SH_TOKEN_RPAREN)) {
    fail(st, 13);
    return nullptr;
  }
  uint16_t* types = static_cast<uint16_t*>(kvstg_alc(st->pool, 2u * count + 2, st->sub));
  if (!types) {
    fail(st, 14);
    return nullptr;
  }
  for (uint16_t i = 0; i < count; ++i) types[i] = value_type(kind(arguments[i]));
  uint16_t return_type = 0;
  uint32_t status = 0;
  struct OB_FUNCCALL_INFO* info = ob_func_search(st->runtime_context, lower, types, count, &return_type, &status);
  kvstg_fee(st->pool, types);
  if (info) ob_del_funccall_info(st->runtime_context, info);
  if (status == 1) return nullptr;  // no global function of that name
  uint16_t opcode = info && status == 0 ? call_opcode(return_type) : static_cast<uint16_t>(RZX_NOT_BUILTIN);
  void* n = opcode != RZX_NOT_BUILTIN ? node(st, opcode, 12 + 4u * count) : nullptr;
  if (!n) {
    fail(st, 14);
    return nullptr;
  }
  set_ptr(n, 4, lower);
  set_u16(n, 8, count);
  for (uint16_t i = 0; i < count; ++i) set_ptr(n, 12 + 4u * i, arguments[i]);
  return n;
}

}  // namespace rzparse
