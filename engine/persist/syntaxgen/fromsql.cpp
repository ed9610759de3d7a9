// The source syntax of a new object from a select statement: the select is
// described on the caller's connected transaction (with the catalogue's
// labels, headings, validation rules and edit styles), and laid out in the
// presentation style the style text asks for.
#include <ctype.h>
#include <string.h>

#include "core/api/rzmessage.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "syntaxgen_local.h"

namespace {

// The engine's text for an empty select.
constexpr uint16_t kEmptySelect = 103;

bool blank(const char* text) {
  for (const char* p = text; *p; ++p)
    if (!isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

// The wait cursor for the whole call, the former one after.
struct WaitCursor {
  HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  WaitCursor() { ShowCursor(TRUE); }
  ~WaitCursor() {
    ShowCursor(FALSE);
    SetCursor(before);
  }
};

typedef int (*Layout)(RZ_SYNTAXGEN*);

Layout layoutOf(uint32_t style) {
  switch (style) {
    case RZ_SYN_TABULAR: case RZ_SYN_CROSSTAB: return rzSynLayoutTabular;
    case RZ_SYN_FORM: return rzSynLayoutForm;
    case RZ_SYN_GRAPH: return rzSynLayoutGraph;
    case RZ_SYN_GROUP: return rzSynLayoutGroup;
    case RZ_SYN_OLE: return rzSynLayoutOle;
    case RZ_SYN_RICHTEXT: return rzSynLayoutRichText;
    default: return rzSynLayoutColumnList;
  }
}

// The head, the layout and the closing line; 0 on a failure (the message
// in the error text).
int generate(RZ_SYNTAXGEN* ctx, const char* style) {
  if (!rzStyleParse(ctx, style)) return 0;
  rzSynWriteHeader(ctx);
  // A select of blanks only is as empty as an empty one.
  if (ctx->sourceText && blank(ctx->sourceText)) {
    rzSynFail(ctx, kEmptySelect, nullptr);
    return 0;
  }
  if (!ctx->transaction) return 0;
  return layoutOf(ctx->style)(ctx) && rzSynWriteHtmlTable(ctx);
}

}  // namespace

extern "C" char* KVAPI rzSyntaxFromSQL(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DBI_TRANSACTION* t, const char* select,
                                       const void* arguments, const char* style, char* errors) {
  WaitCursor wait;
  if (errors) *errors = 0;
  if (!pool) return nullptr;
  RZ_SYNTAXGEN* ctx = rzSynBegin(pool, sub, select, errors);
  if (!ctx) return nullptr;
  ctx->transaction = t;
  const auto* args = static_cast<const RZ_SYN_ARGUMENTS*>(arguments);
  if (args && args->count != 0) ctx->arguments = args;
  ctx->tabSequence = 10;
  rzSynReadScreen(ctx);
  const int ok = generate(ctx, style);
  // The described columns served this call only.
  if (t && t->columns) DBI_CleanUpColumnList(t);
  return rzSynEnd(ctx, ok);
}
