// The source syntax of a new object from a caller's column description:
// the style text chooses the layout and overrides its attributes; a source
// record lends the fonts, colours and band heights of an existing control.
#include <string.h>

#include "kvrzentries.h"
#include "syntaxgen_local.h"

namespace {

typedef int (*Layout)(RZ_SYNTAXGEN*);

Layout layoutOf(uint32_t style) {
  switch (style) {
    case RZ_SYN_TABULAR: return rzSynLayoutTabularDesc;
    case RZ_SYN_FORM: case RZ_SYN_NESTED: return rzSynLayoutFormDesc;
    case RZ_SYN_GRAPH: return rzSynLayoutGraphDesc;
    case RZ_SYN_CROSSTAB: return rzSynLayoutCrosstabDesc;
    case RZ_SYN_GROUP: return rzSynLayoutGroupDesc;
    case RZ_SYN_OLE: return rzSynLayoutOleDesc;
    case RZ_SYN_RICHTEXT: return rzSynLayoutRichTextDesc;
    default: return rzSynLayoutLabelDesc;
  }
}

}  // namespace

extern "C" char* KVAPI rzSyntaxFromDesc(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const RZ_COLDESC* desc,
                                        const char* source, const void* arguments, const char* style,
                                        char* errors) {
  if (errors) *errors = 0;
  if (!pool || !desc) return nullptr;
  KVSTG_SUBPOOL* own = kvstg_new_pool(pool);
  if (!own) return nullptr;
  auto* ctx = static_cast<RZ_SYNTAXGEN*>(kvstg_alc(pool, sizeof(RZ_SYNTAXGEN), own));
  if (!ctx) {
    kvstg_free_pool(pool, own);
    return nullptr;
  }
  memset(ctx, 0, sizeof *ctx);
  ctx->pool = pool;
  ctx->resultSubpool = sub;
  ctx->subpool = own;
  ctx->errorText = errors;
  ctx->desc = desc;
  ctx->sourceText = source;
  const auto* args = static_cast<const RZ_SYN_ARGUMENTS*>(arguments);
  if (args && args->count > 0) ctx->arguments = args;
  if (const RZ_DESCSOURCE* s = desc->source) {
    ctx->headingFont = s->headingFont;
    ctx->headingBackground = s->headingBackground;
    ctx->headingColor = s->headingColor;
    ctx->headingBorder = s->headingBorder;
    ctx->headingHeight = s->headingHeight;
    ctx->columnFontDesc = s->columnFont;
    ctx->columnBackground = s->columnBackground;
    ctx->columnColorText = s->columnColor;
    ctx->columnHeight = s->columnHeight;
    ctx->columnBorderText = s->columnBorder;
  }
  rzSynReadScreen(ctx);
  if (ctx->headingFont) ctx->headingFontHandle = rzSynFontFromDesc(ctx, ctx->headingFont);
  const bool ok = rzStyleParse(ctx, style) && rzSynWriteHeader(ctx) && layoutOf(ctx->style)(ctx) &&
                  rzSynWriteHtmlTable(ctx);
  char* result = ctx->result;
  // A text that could not grow whole is no syntax either.
  const bool whole = result && !ctx->lostText;
  if (ctx->headingFontHandle) DeleteObject(ctx->headingFontHandle);
  kvstg_free_pool(pool, own);
  if (ok && whole) return result;
  if (result) kvstg_fee(pool, result);
  return nullptr;
}

extern "C" int32_t KVAPI rzSyntaxFree(KVSTG_POOL* pool, char* syntax) {
  return syntax ? kvstg_fee(pool, syntax) : 0;
}
