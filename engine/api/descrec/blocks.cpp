// The blocks the object records share: font, background, pen, brush, HTML
// link and layout flags, and the column type of an expression's result.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "descrec_local.h"
#include "rzopcode_table.h"

namespace descrec {

// A lead byte standing last would take the NUL after it as its second byte,
// and a reader would step over the end.
void cut_copy(char* out, const char* text, size_t limit) {
  if (!text) return;
  size_t n = 0;
  while (text[n]) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1] ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  memcpy(out, text, n);
}

void font_block(rzInfoFontBlock* out, const RZ_FONT* font) {
  if (!font) return;
  out->height = text(font->height);
  out->width = text(font->width);
  out->weight = text(font->weight);
  out->italic = text(font->italic);
  out->underline = text(font->underline);
  out->strikethrough = text(font->strikethrough);
  out->charset = text(font->charset);
  out->pitch = text(font->pitch);
  out->family = text(font->family);
  out->face = text(font->face);
  out->orientation = text(font->orientation);
  out->escapement = text(font->escapement);
}

void background_block(rzInfoBackgroundBlock* out, const RZ_BACKGROUND& background) {
  out->mode = text(background.mode);
  out->color = text(background.color);
}

void pen_block(rzInfoPenBlock* out, const RZ_PEN& pen) {
  out->style = text(pen.style);
  out->width = text(pen.width);
  out->color = text(pen.color);
}

void brush_block(rzInfoBrushBlock* out, const RZ_BRUSH& brush) {
  out->color = text(brush.color);
  out->hatch = text(brush.hatch);
}

void link_block(rzInfoHtmlLink* out, const RZ_HTML_LINK* link) {
  if (!link) return;
  out->link = text(link->link);
  out->target = text(link->target);
  out->arguments = link->args_text;
}

void flag_words(void* out, uint16_t object_flags, const uint16_t* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int32_t word = flag(bits[i] && (object_flags & bits[i]));
    memcpy(static_cast<char*>(out) + 4 * i, &word, 4);
  }
}

void layout_flags(rzInfoLayoutFlags* out, uint16_t f) {
  static const uint16_t kSeven[] = {RZ_OBJF_RESIZEABLE,   RZ_OBJF_MOVEABLE,          RZ_OBJF_HEIGHT_AUTOSIZE,
                                    RZ_OBJF_SLIDE_LEFT,   RZ_OBJF_SLIDE_UP_ALL,      RZ_OBJF_SLIDE_UP_DIRECTLY,
                                    RZ_OBJF_HIDE_SNAKED};
  flag_words(out, f, kSeven, 7);
}

void layout_flags6(rzInfoLayoutFlags6* out, uint16_t f) {
  static const uint16_t kSix[] = {RZ_OBJF_RESIZEABLE,   RZ_OBJF_MOVEABLE,          RZ_OBJF_SLIDE_LEFT,
                                  RZ_OBJF_SLIDE_UP_ALL, RZ_OBJF_SLIDE_UP_DIRECTLY, RZ_OBJF_HIDE_SNAKED};
  flag_words(out, f, kSix, 6);
}

uint16_t result_column_type(const RZ_STATEMENT* s) {
  // The result kinds of the expression nodes: 1 number, 5 time, 6 date.
  const void* node = s && s->kind != RZX_LIST && s->tree ? s->tree : s;
  switch (rzExprResultType(node)) {
    case 1: return 2;
    case 5: return 5;
    case 6: return 3;
    default: return 1;
  }
}

}  // namespace descrec
