// The attribute texts of generated objects: fonts, borders, colours and
// edit flags of columns and heading texts, and the same taken from a
// source record's texts.
#include <stdlib.h>
#include <string.h>

#include "shfont.h"
#include "kvdbi.h"
#include "kvdbisql.h"
#include "syntaxgen_local.h"

namespace {

int pitchNumber(BYTE pitchAndFamily) { return (pitchAndFamily & 1) ? 1 : (pitchAndFamily & 2) ? 2 : 0; }

const char* yesNo(uint32_t v) { return v ? "yes" : "no"; }

// The font, border and colour line of a column or text from its LOGFONT.
void formatFontLine(RZ_SYNTAXGEN* ctx, const LOGFONTA& f, int32_t points, int32_t weight, int32_t border,
                    uint32_t color, int32_t backMode, uint32_t backColor) {
  // The face is a quoted text like any other: escaped.
  rzSynAppend(ctx, "font.face=\"");
  rzSynAppendEscaped(ctx, f.lfFaceName);
  rzSynAppendf(ctx,
               "\" font.height=\"-%d\" font.weight=\"%d\" font.charset=\"%d\" font.pitch=\"%d\" font.family=\"%d\" "
               "font.underline=\"%d\" font.italic=\"%d\" border=\"%d\" color=\"%ld\" background.mode=\"%d\" "
               "background.color=\"%ld\" ",
               static_cast<int>(points), static_cast<int>(weight), f.lfCharSet, pitchNumber(f.lfPitchAndFamily),
               (f.lfPitchAndFamily & 0xF0) / 16, f.lfUnderline ? 1 : 0, f.lfItalic ? 1 : 0, static_cast<int>(border),
               static_cast<long>(static_cast<int32_t>(color)), static_cast<int>(backMode),
               static_cast<long>(static_cast<int32_t>(backColor)));
}

// Appends what the writer appends and keeps a copy of it in the pool.
template <typename Write>
char* appendKept(RZ_SYNTAXGEN* ctx, Write write) {
  const int32_t start = ctx->resultLength;
  write();
  return ctx->result ? kvstg_strdup(ctx->pool, ctx->result + start, ctx->subpool) : nullptr;
}

}  // namespace

void rzSynWriteQuoted(RZ_SYNTAXGEN* ctx, const char* words, const char* text) {
  rzSynAppend(ctx, words);
  rzSynAppendEscaped(ctx, text);
  rzSynAppend(ctx, "\" ");
}

int rzSynDescFlag(const char* text) { return text && *text && *text != '0'; }

int32_t rzSynDescNumber(const char* text) {
  if (!text) return 0;
  char digits[31];
  rzSynCopyCut(digits, text, sizeof digits);
  return static_cast<int32_t>(strtol(digits, nullptr, 10));
}

void rzSynWriteFontDesc(RZ_SYNTAXGEN* ctx, const RZ_FONTDESC* font, int bold) {
  rzSynWriteQuoted(ctx, "font.face=\"", font->face);
  rzSynWriteQuoted(ctx, "font.height=\"", font->height);
  rzSynWriteQuoted(ctx, "font.weight=\"", bold ? "700" : font->weight);
  rzSynWriteQuoted(ctx, "font.charset=\"", font->charset);
  rzSynWriteQuoted(ctx, "font.pitch=\"", font->pitch);
  rzSynWriteQuoted(ctx, "font.family=\"", font->family);
  if (rzSynDescFlag(font->underline)) rzSynAppend(ctx, "font.underline=\"1\"");
  if (rzSynDescFlag(font->italic)) rzSynAppend(ctx, "font.italic=\"1\"");
}

void rzSynWriteFormat(RZ_SYNTAXGEN* ctx, const char* text) {
  if (text) rzSynWriteQuoted(ctx, "format=\"", text);
}

void rzSynWriteBackgroundDesc(RZ_SYNTAXGEN* ctx, const RZ_BACKDESC* background) {
  rzSynWriteQuoted(ctx, " background.mode=\"", background->mode);
  rzSynWriteQuoted(ctx, "background.color=\"", background->color);
}

void rzSynWriteAlignmentDesc(RZ_SYNTAXGEN* ctx, const char* text) { rzSynWriteQuoted(ctx, "alignment=\"", text); }
void rzSynWriteColorDesc(RZ_SYNTAXGEN* ctx, const char* text) { rzSynWriteQuoted(ctx, "color =\"", text); }
void rzSynWriteBorderDesc(RZ_SYNTAXGEN* ctx, const char* text) { rzSynWriteQuoted(ctx, "border =\"", text); }

void rzSynWriteColumnAttrs(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* column) {
  // A described column's catalogue tag, its line-break escapes made line
  // breaks.
  auto* t = static_cast<DBI_TRANSACTION*>(ctx->transaction);
  if (column && column->tag && t) {
    char* tag = nullptr;
    DBI_Text2CtrlChars(t, column->tag, &tag);
    if (tag) {
      rzSynAppend(ctx, "tag=\"");
      rzSynAppendEscaped(ctx, tag);
      rzSynAppendChar(ctx, '"');
      kvstg_fee(t->pool, tag);
    }
  }
  const bool cached = ctx->columnAttrCache != nullptr;
  if (cached) {
    rzSynAppend(ctx, ctx->columnAttrCache);
  } else if (!ctx->columnFontDesc) {
    ctx->columnAttrCache = appendKept(ctx, [&] {
      formatFontLine(ctx, ctx->columnFont, ctx->columnPoints, ctx->columnFont.lfWeight, ctx->columnBorder,
                     ctx->columnColor, ctx->columnBackMode, ctx->columnBackColor);
    });
  } else {
    rzSynWriteFontDesc(ctx, ctx->columnFontDesc, 0);
  }
  // A column with a catalogue edit style has its edit attributes from it.
  if (!column || !column->editstyle)
    rzSynAppendf(ctx, " edit.autoselect=%s edit.autohscroll=%s edit.autovscroll=%s edit.focusrectangle=%s ",
                 yesNo(ctx->editAutoSelect), yesNo(ctx->editAutoHScroll), yesNo(ctx->editAutoVScroll),
                 yesNo(ctx->editFocusRectangle));
  if (cached) return;
  if (ctx->columnBackground) rzSynWriteBackgroundDesc(ctx, ctx->columnBackground);
  if (ctx->columnColorText) rzSynWriteColorDesc(ctx, ctx->columnColorText);
  if (ctx->columnBorderText) rzSynWriteBorderDesc(ctx, ctx->columnBorderText);
}

void rzSynWriteBoldFont(RZ_SYNTAXGEN* ctx) {
  formatFontLine(ctx, ctx->columnFont, ctx->columnPoints, 700, ctx->columnBorder, ctx->columnColor,
                 ctx->columnBackMode, ctx->columnBackColor);
}

void rzSynWriteTextAttrs(RZ_SYNTAXGEN* ctx) {
  if (ctx->textAttrCache) {
    rzSynAppend(ctx, ctx->textAttrCache);
    rzSynAppendf(ctx, "alignment=\"%d\" ", static_cast<int>(ctx->textAlignment));
    return;
  }
  if (!ctx->headingFont) {
    ctx->textAttrCache = appendKept(ctx, [&] {
      formatFontLine(ctx, ctx->textFont, ctx->textPoints, ctx->textFont.lfWeight, ctx->textBorder, ctx->textColor,
                     ctx->textBackMode, ctx->textBackColor);
    });
  } else {
    rzSynWriteFontDesc(ctx, ctx->headingFont, 0);
  }
  rzSynAppendf(ctx, "alignment=\"%d\" ", static_cast<int>(ctx->textAlignment));
  if (ctx->headingBackground) rzSynWriteBackgroundDesc(ctx, ctx->headingBackground);
  if (ctx->headingColor) rzSynWriteColorDesc(ctx, ctx->headingColor);
  if (ctx->headingBorder) rzSynWriteBorderDesc(ctx, ctx->headingBorder);
}

HFONT rzSynFontFromDesc(RZ_SYNTAXGEN* ctx, const RZ_FONTDESC* font) {
  if (!font) return nullptr;
  LOGFONTA f = {};
  const int16_t h = static_cast<int16_t>(rzSynDescNumber(font->height));
  HDC dc = GetDC(nullptr);
  const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : ctx->dpiY;
  f.lfHeight = h >= 0 ? ctx->charHeight * h * 2 / 128 : -MulDiv(-h, dpiY, 72);
  f.lfWidth = rzSynDescNumber(font->width);
  if (f.lfWidth) f.lfWidth = rzSynUnitsToPixelsX(ctx, f.lfWidth);
  f.lfWeight = rzSynDescNumber(font->weight);
  f.lfItalic = rzSynDescFlag(font->italic) ? 1 : 0;
  f.lfUnderline = rzSynDescFlag(font->underline) ? 1 : 0;
  f.lfCharSet = static_cast<BYTE>(rzSynDescNumber(font->charset));
  const int32_t pitch = rzSynDescNumber(font->pitch), family = rzSynDescNumber(font->family);
  if (pitch == 1 || pitch == 2) f.lfPitchAndFamily = static_cast<BYTE>(f.lfPitchAndFamily + pitch);
  if (family >= 1 && family <= 5) f.lfPitchAndFamily = static_cast<BYTE>(f.lfPitchAndFamily + 0x10 * family);
  rzSynCopyCut(f.lfFaceName, font->face, sizeof f.lfFaceName);
  HFONT made = shCreateFontIndirect(&f);
  if (dc) ReleaseDC(nullptr, dc);
  return made;
}
