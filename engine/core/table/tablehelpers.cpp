// Token helpers of the table module's readers.
#include <string.h>

#include "core/api/rzexpr.h"
#include "table_local.h"

namespace rztable {

bool take(RZ_COMPILE_STATE* cs, SH_TOKEN_TYPE type) { return shtokenCheck(cs->tokens, type) != 0; }

int word_id(RZ_COMPILE_STATE* cs, const RZ_KEYWORD* table, uint32_t count) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) return kNoWord;
  uint16_t id = rzKeywordLookup(word->text, table, count);
  // Released only after the lookup, which reads the token's text. The id is a plain number and
  // outlives it.
  rzTokenRelease(word);
  return id == RZ_KEYWORD_NONE ? kUnknownWord : id;
}

void replace_text(RZ_COMPILE_STATE* cs, char** slot, char* text) {
  // Freeing the old text first lets an attribute be given twice without a leak. The slot must hold
  // null or a pool text.
  kvstg_fee(cs->pool, *slot);
  *slot = text;
}

bool read_text(RZ_COMPILE_STATE* cs, char** slot) {
  char* text = rzCompileString(cs);
  // On failure the slot keeps its earlier text, still owned by the record.
  if (!text) return false;
  replace_text(cs, slot, text);
  return true;
}

void* pool_zalloc(RZ_COMPILE_STATE* cs, uint32_t size) {
  void* block = kvstg_alc(cs->pool, size, cs->instance->sub);
  if (block) memset(block, 0, size);
  return block;
}

RZ_STATEMENT* compile_text(RZ_COMPILE_STATE* cs, uint16_t kind, const char* text) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc) return nullptr;
  // The context only borrows the text, which must stay valid through the parse and the placeholder
  // call below.
  pc->text = text;
  RZ_STATEMENT* statement = rzParseStatement(pc, kind, 0, nullptr);
  return statement ? statement : rzCompilePlaceholder(cs, kind, text);
}

}  // namespace rztable
