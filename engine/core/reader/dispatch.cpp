// The release statement and the dispatch of the entries to their readers
// by the entry keyword table.
#include <string.h>
#include <strings.h>

#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "rzkeyword_tables.h"
#include "reader.h"

namespace {

// The reader of the entry; non-zero fails, as the table column entry
// always does.
// UNFINISHED: the object entries (crosstab, graph, ole, report, tableblob)
// and the HTML entries fail until their readers exist.
uint16_t read_entry(RZ_COMPILE_STATE* cs, uint16_t id, int32_t number) {
  switch (id) {
    case RZ_KW_ENTRY_COMBINE: return 0;
    case RZ_KW_ENTRY_ROWSCRIBER: return rzCompileHead(cs);
    case RZ_KW_ENTRY_DETAIL: return rzCompileDetail(cs);
    case RZ_KW_ENTRY_FOOTER: return rzCompileFooter(cs);
    case RZ_KW_ENTRY_HEADER: return rzCompileHeader(cs, number);
    case RZ_KW_ENTRY_SUMMARY: return rzCompileSummary(cs);
    case RZ_KW_ENTRY_GROUP: return rzCompileGroup(cs);
    case RZ_KW_ENTRY_SPARSE: return rzCompileSparse(cs);
    case RZ_KW_ENTRY_TABLE: return rzCompileTable(cs);
    case RZ_KW_ENTRY_DATA: return rzCompileData(cs);
    case RZ_KW_ENTRY_COLUMN: return rzCompileColumn(cs, nullptr);
    case RZ_KW_ENTRY_BITMAP: return rzCompileBitmap(cs, nullptr);
    case RZ_KW_ENTRY_BUTTON: return rzCompileButton(cs, nullptr);
    case RZ_KW_ENTRY_COMPUTE: return rzCompileCompute(cs, nullptr);
    case RZ_KW_ENTRY_ELLIPSE: return rzCompileEllipse(cs, nullptr);  // also OVAL
    case RZ_KW_ENTRY_GROUPBOX: return rzCompileGroupbox(cs, nullptr);
    case RZ_KW_ENTRY_LINE: return rzCompileLine(cs, nullptr);
    case RZ_KW_ENTRY_RECTANGLE: return rzCompileRectangle(cs, nullptr);
    case RZ_KW_ENTRY_ROUNDRECTANGLE: return rzCompileRoundRectangle(cs, nullptr);
    case RZ_KW_ENTRY_TEXT: return rzCompileText(cs, nullptr);
    default: return 1;
  }
}

// One entry: keyword, optional bracketed number, "(", attributes, ")".
bool compile_entry(RZ_COMPILE_STATE* cs) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) return false;
  int32_t number = 1;
  bool bracket = false;
  uint16_t error = 0;
  if (SH_TOKEN_VALUE* p = shtoken(cs->tokens, SH_TOKEN_OTHER)) {
    bracket = strcmp(p->text, "[") == 0;
    rzTokenRelease(p);
    if (bracket) {
      rzCompileInteger(cs, &number, &error);
      if (error || !rzCompilePunctuation(cs, "]")) error = 1;
    }
  }
  uint16_t id = error ? RZ_KEYWORD_NONE : rzKeywordLookup(word->text, rzEntryKeywords, rzEntryKeywordsCount);
  rzTokenRelease(word);
  if (id == RZ_KEYWORD_NONE || !shtokenCheck(cs->tokens, SH_TOKEN_LPAREN)) return false;
  if (bracket && id != RZ_KW_ENTRY_HEADER) return false;
  if (read_entry(cs, id, number) != 0) return false;
  return shtokenCheck(cs->tokens, SH_TOKEN_RPAREN) != 0;
}

}  // namespace

extern "C" int32_t rzReaderRelease(RZ_COMPILE_STATE* cs) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) return 0;
  if (strcasecmp(word->text, "release") != 0) {
    shtokenReject(cs->tokens, word, SH_TOKEN_NAME);
    return 0;
  }
  rzTokenRelease(word);
  int32_t release = 0;
  uint16_t error = 0;
  rzCompileInteger(cs, &release, &error);
  if (error) return 0;
  return rzCompileSemicolon(cs) ? release : 0;
}

extern "C" void rzCompileDispatch(RZ_COMPILE_STATE* cs) {
  while (!shtokenCheck(cs->tokens, SH_TOKEN_END)) {
    if (!compile_entry(cs)) {
      rzCompileError(cs, 0);
      return;
    }
  }
  rzCompileFinish(cs);
}
