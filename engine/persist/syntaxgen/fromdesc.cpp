// The source syntax of a new object from a caller's column description:
// the style text chooses the layout and overrides its attributes; a source
// record lends the fonts, colours and band heights of an existing control.
#include <string.h>

#include "kvrzentries.h"
#include "syntaxgen_local.h"

namespace {

typedef int (*Layout)(RZ_SYNTAXGEN*);

// Form and nested objects share one layout; a style value without a case of its own falls through
// to the label layout.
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
  // Emptied before the first return, so a caller who passed a buffer reads an empty message even
  // when the pool or the description is null.
  if (errors) *errors = 0;
  if (!pool || !desc) return nullptr;
  RZ_SYNTAXGEN* ctx = rzSynBegin(pool, sub, source, errors);
  if (!ctx) return nullptr;
  ctx->desc = desc;
  const auto* args = static_cast<const RZ_SYN_ARGUMENTS*>(arguments);
  // An argument block with a count of zero or less leaves the context without arguments.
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
  // The order matters: rzStyleParse runs before ctx->style is read to choose the layout. The first
  // step that fails skips the rest, and rzSynEnd is told so through ok.
  const bool ok = rzStyleParse(ctx, style) && rzSynWriteHeader(ctx) && layoutOf(ctx->style)(ctx) &&
                  rzSynWriteHtmlTable(ctx);
  // Reached on success and failure alike, so the heading font made above is deleted once, while
  // the context that holds its handle is still there.
  if (ctx->headingFontHandle) DeleteObject(ctx->headingFontHandle);
  return rzSynEnd(ctx, ok);
}

// A null text gives 0 without touching the pool.
extern "C" int32_t KVAPI rzSyntaxFree(KVSTG_POOL* pool, char* syntax) {
  return syntax ? kvstg_fee(pool, syntax) : 0;
}
