// Attribute values as statements: a quoted value compiled for its kind,
// the unresolved placeholder kept when it does not compile yet, and the
// sharing of equal statements within one compile.
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzexpr.h"
#include "kvstg.h"

namespace {

bool same_constant_part(const void* a, const void* b) {
  return (*static_cast<char* const*>(a) != nullptr) == (*static_cast<char* const*>(b) != nullptr);
}

// Whether an earlier statement with the same source text may stand for
// the new one.
bool matches(const RZ_STATEMENT* earlier, const RZ_STATEMENT* s) {
  if (earlier->kind != s->kind || (earlier->flags & RZ_STMTF_UNRESOLVED)) return false;
  switch (s->kind) {
    case RZX_STMT_INT:
      return reinterpret_cast<const RZ_STMT_INT_T*>(earlier)->unit_kind ==
             reinterpret_cast<const RZ_STMT_INT_T*>(s)->unit_kind;
    case RZX_STMT_STR:
      return same_constant_part(&reinterpret_cast<const RZ_STMT_STR_T*>(earlier)->constant,
                                &reinterpret_cast<const RZ_STMT_STR_T*>(s)->constant);
    case RZX_STMT_POINTER:
      return same_constant_part(&reinterpret_cast<const RZ_STMT_POINTER_T*>(earlier)->constant,
                                &reinterpret_cast<const RZ_STMT_POINTER_T*>(s)->constant);
    case RZX_STMT_FORMAT:
      return reinterpret_cast<const RZ_STMT_FORMAT_T*>(earlier)->value_type ==
             reinterpret_cast<const RZ_STMT_FORMAT_T*>(s)->value_type;
    default:
      return false;
  }
}

void set_shared(RZ_STATEMENT* s) {
  switch (s->kind) {
    case RZX_STMT_INT: reinterpret_cast<RZ_STMT_INT_T*>(s)->shared = 1; break;
    case RZX_STMT_STR: reinterpret_cast<RZ_STMT_STR_T*>(s)->shared = 1; break;
    case RZX_STMT_FORMAT: reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->shared = 1; break;
    case RZX_STMT_POINTER: reinterpret_cast<RZ_STMT_POINTER_T*>(s)->shared = 1; break;
    default: break;
  }
}

bool is_shareable(uint16_t kind) {
  return kind == RZX_STMT_INT || kind == RZX_STMT_STR || kind == RZX_STMT_FORMAT || kind == RZX_STMT_POINTER;
}

}  // namespace

extern "C" RZ_PARSE_CONTEXT* rzCompileParseContext(RZ_COMPILE_STATE* cs) {
  if (cs->parse_context) return cs->parse_context;
  RZ_INSTANCE* in = cs->instance;
  RZ_PARSE_CONTEXT* pc = static_cast<RZ_PARSE_CONTEXT*>(kvstg_alc(cs->pool, sizeof(RZ_PARSE_CONTEXT), in->sub));
  if (!pc) return nullptr;
  memset(pc, 0, sizeof *pc);
  pc->pool = cs->pool;
  pc->sub = in->sub;
  pc->runtime_context = in->runtime_context;
  pc->column_count = 1;
  pc->group_count = static_cast<uint16_t>(in->group_count);
  cs->parse_context = pc;
  in->parse_context = pc;
  return pc;
}

extern "C" RZ_STATEMENT* rzCompilePlaceholder(RZ_COMPILE_STATE* cs, uint16_t kind, const char* text) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc) return nullptr;
  const char* before = pc->text;
  pc->text = text;
  RZ_STATEMENT* s = rzMakeDefaultStatement(pc, kind);
  pc->text = before;
  if (!s) return nullptr;
  s->flags |= RZ_STMTF_UNRESOLVED;
  if (cs->deferred) {
    RZ_DEFERRED* record = static_cast<RZ_DEFERRED*>(kvstg_alc(cs->pool, sizeof(RZ_DEFERRED), cs->sub));
    if (record) {
      record->statement = s;
      record->kind = kind;
      shlist_insert(cs->deferred, record);
    }
  }
  return s;
}

extern "C" RZ_STATEMENT* rzCompileStatementText(RZ_COMPILE_STATE* cs, const char* text, uint16_t kind) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc) return nullptr;
  bool constant = kind != RZX_NOT_BUILTIN && kind != RZX_STMT_NUM;
  char message[RZ_COMPILE_ERROR_SIZE];
  pc->text = text;
  RZ_STATEMENT* s = rzParseStatement(pc, kind, constant, message);
  pc->text = nullptr;
  if (!s) return rzCompilePlaceholder(cs, kind, text);
  if (constant && s->tree) cs->instance->state1 |= RZ_SF1_HAS_EXPRESSIONS;
  return s;
}

extern "C" RZ_STATEMENT* rzCompileValue(RZ_COMPILE_STATE* cs, uint16_t* error, uint16_t kind) {
  SH_TOKEN_VALUE* quoted = shtoken(cs->tokens, SH_TOKEN_STRING);
  RZ_STATEMENT* s = quoted ? rzCompileStatementText(cs, quoted->text, kind) : nullptr;
  rzTokenRelease(quoted);
  if (!s) *error = 1;
  return s;
}

extern "C" RZ_STATEMENT* rzStatementIntern(RZ_COMPILE_STATE* cs, RZ_STATEMENT* s) {
  if (!s || !cs->statements || (s->flags & RZ_STMTF_UNRESOLVED) || !s->source) return s;
  if (is_shareable(s->kind)) {
    for (void* item = shhash_search(cs->statements, s->source); item;
         item = shhash_searchNext(cs->statements, s->source)) {
      RZ_STATEMENT* earlier = static_cast<RZ_STATEMENT*>(item);
      if (earlier == s) return s;
      if (matches(earlier, s)) {
        rzExprFree(cs->instance, s);
        set_shared(earlier);
        return earlier;
      }
    }
  }
  shhash_insert(cs->statements, s);
  return s;
}
