// The style settings before the style text is read, those its "TYPE" word
// brings, and the completion of what the text left open.
#include <string.h>

#include <initializer_list>
#include <strings.h>

#include "syntaxgen_local.h"

// The face both fonts start with: "ＭＳ ゴシック" in code page 932.
const char kSynGothicFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// Needs the dots per inch, character sizes, description and report flag already in the context,
// since the conversions and choices below read them. It must run before the text is parsed,
// because it overwrites settings without looking at their old values.
void rzStyleSetDefaults(RZ_SYNTAXGEN* ctx) {
  ctx->style = RZ_SYN_TABULAR;
  ctx->units = 0;
  ctx->leftMargin = ctx->horizontalSpread = rzSynPixelsToUnitsX(ctx, 1);
  ctx->headerTopMargin = ctx->headerBottomMargin = ctx->detailTopMargin = ctx->detailBottomMargin =
      rzSynPixelsToUnitsY(ctx, 1);
  ctx->verticalSpread = rzSynPixelsToUnitsY(ctx, 15);
  for (LOGFONTA* f : {&ctx->columnFont, &ctx->textFont}) {
    memset(f, 0, sizeof *f);
    strcpy(f->lfFaceName, kSynGothicFace);
    f->lfHeight = 12;
    f->lfWeight = 400;
    f->lfPitchAndFamily = 0x11;
  }
  // Just the column font gets this character set; the text font keeps the 0 from the clearing
  // above.
  ctx->columnFont.lfCharSet = 128;
  ctx->columnBackMode = ctx->textBackMode = 1;
  ctx->editAutoSelect = 1;
  ctx->editAutoHScroll = ctx->report ? 0 : 1;
  ctx->columnColor = ctx->columnBackColor = ctx->textColor = ctx->textBackColor = 0;
  ctx->color = 0x40000000;
  ctx->textAlignment = 2;
  ctx->rowsPerDetail = 1;
  // The description, its source and the source's control may each be null, and then color and
  // units keep the values set above. The spreads were converted with units 0 before this point and
  // are not converted again when the source brings other units.
  const RZ_DESCSOURCE* source = ctx->desc ? ctx->desc->source : nullptr;
  if (source && source->control) {
    ctx->color = static_cast<uint32_t>(source->control->background_color);
    ctx->units = source->control->units;
  }
  rzSynComputePageWidth(ctx);
  ctx->richHeaderFooter = ctx->richWordWrap = ctx->richPopMenu = 1;
  ctx->richBackColor = ctx->richInputFieldBackColor = 0x40000000;
  ctx->htmlCellSpacing = ctx->htmlCellPadding = 1;
}

// Returns 1 for a known word in any case, and 0 for an unknown one with the context unchanged.
// Several words share a style and differ in processing, so the word is the key.
int rzStyleApplyType(RZ_SYNTAXGEN* ctx, const char* word) {
  static const struct {
    const char* word;
    uint32_t style;
    int32_t processing;
  } kTypes[] = {{"tabular", RZ_SYN_TABULAR, 0}, {"spreadsheet", RZ_SYN_TABULAR, 1}, {"grid", RZ_SYN_TABULAR, 1},
                {"query", RZ_SYN_TABULAR, 1},   {"form", RZ_SYN_FORM, 0},           {"label", RZ_SYN_LABEL, 2},
                {"graph", RZ_SYN_GRAPH, 3},     {"crosstab", RZ_SYN_CROSSTAB, 4},   {"group", RZ_SYN_GROUP, 0},
                {"nested", RZ_SYN_NESTED, 5},   {"ole", RZ_SYN_OLE, 6},             {"richtext", RZ_SYN_RICHTEXT, 7}};
  for (const auto& t : kTypes) {
    if (strcasecmp(word, t.word) != 0) continue;
    const uint32_t before = ctx->style;
    // Tabular words are handled before the same-style test below, because the default style is
    // already tabular: "grid" would otherwise return without setting its processing or margins.
    if (t.style == RZ_SYN_TABULAR) {
      ctx->style = t.style;
      ctx->processing = t.processing;
      if (t.processing == 0) {
        ctx->editFocusRectangle = 1;
      } else {
        ctx->leftMargin = ctx->horizontalSpread = rzSynPixelsToUnitsX(ctx, 3);
        ctx->headerTopMargin = ctx->headerBottomMargin = ctx->detailTopMargin = ctx->detailBottomMargin =
            rzSynPixelsToUnitsY(ctx, 2);
        if (!strcasecmp(word, "query")) ctx->query = 1;
      }
      return 1;
    }
    // Repeating a type changes nothing, so a column border set to 2 after "form" is not put back
    // to 1 by a second "form".
    if (before == t.style) return 1;
    ctx->style = t.style;
    ctx->processing = t.processing;
    if (t.style == RZ_SYN_FORM) {
      ctx->textAlignment = 1;
      ctx->columnBorder = 1;
      ctx->textBackMode = ctx->columnBackMode = 0;
      ctx->textBackColor = ctx->columnBackColor = 0x40000000;
      ctx->horizontalSpread = rzSynPixelsToUnitsX(ctx, 6);
      ctx->editFocusRectangle = 0;
    } else if (t.style == RZ_SYN_LABEL) {
      // Set before the spread is converted, so its 6 pixels are counted at 1000 units per 96
      // pixels.
      ctx->units = 2;
      ctx->columnBorder = 0;
      ctx->textBackMode = ctx->columnBackMode = 0;
      ctx->textAlignment = 1;
      ctx->textBackColor = ctx->columnBackColor = 0x40000000;
      ctx->horizontalSpread = rzSynPixelsToUnitsX(ctx, 6);
    }
    return 1;
  }
  return 0;
}

// Runs after the text is read, when style, borders and units are final. Margins and spreads marked
// in given keep their values, and the rest are replaced whatever they hold.
void rzStyleFinish(RZ_SYNTAXGEN* ctx) {
  // These are the indexes into given and must match those the parser marks; left_margin, for
  // instance, marks entry 0.
  enum { kLeft, kHeaderTop, kHeaderBottom, kDetailTop, kDetailBottom, kHSpread };
  if ((ctx->style == RZ_SYN_TABULAR && ctx->processing == 0 && (ctx->columnBorder || ctx->textBorder)) ||
      ctx->style == RZ_SYN_GROUP) {
    if (!ctx->given[kHSpread]) ctx->horizontalSpread = rzSynPixelsToUnitsX(ctx, 4);
    // Follows the spread, so it also copies one written in the text: a given spread of 20 makes
    // the left margin 20.
    if (!ctx->given[kLeft]) ctx->leftMargin = ctx->horizontalSpread;
    const int32_t four = rzSynPixelsToUnitsY(ctx, 4);
    if (!ctx->given[kHeaderTop]) ctx->headerTopMargin = four;
    if (!ctx->given[kHeaderBottom]) ctx->headerBottomMargin = four;
    if (!ctx->given[kDetailTop]) ctx->detailTopMargin = four;
    if (!ctx->given[kDetailBottom]) ctx->detailBottomMargin = four;
  }
  if (ctx->style == RZ_SYN_FORM) {
    if (!ctx->given[kLeft]) ctx->leftMargin = rzSynPixelsToUnitsX(ctx, 8);
    // Replaces the 6 pixels set with the form type unless the text gave a spread.
    if (!ctx->given[kHSpread]) ctx->horizontalSpread = rzSynPixelsToUnitsX(ctx, 8);
  }
  // Print margins have no given mark, so 0 means not set. At 96 dots per inch, 96 / 4 is 24
  // pixels, or 96 base units across and 85 down.
  if (!ctx->printMarginLeft) ctx->printMarginLeft = rzSynPixelsToUnitsX(ctx, ctx->dpiX / 4);
  if (!ctx->printMarginRight) ctx->printMarginRight = rzSynPixelsToUnitsX(ctx, ctx->dpiX / 4);
  if (!ctx->printMarginTop) ctx->printMarginTop = rzSynPixelsToUnitsY(ctx, ctx->dpiY / 4);
  if (!ctx->printMarginBottom) ctx->printMarginBottom = rzSynPixelsToUnitsY(ctx, ctx->dpiY / 4);
}
