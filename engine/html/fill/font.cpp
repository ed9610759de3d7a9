// The font and colours of an object's layout item: weight, slant, lines,
// alignment, the text and background colours (a transparent background
// takes the band's colour), the size in pixels at the instance's vertical
// resolution and zoom, and the CSS font text with its generic family.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzunits.h"
#include "fill_local.h"

namespace {

// A text put together in a fixed room, cut where the room ends.
struct FontText {
  char* text;
  size_t room;
  size_t length = 0;
  void add(const char* s, size_t n) {
    if (n > room - 1 - length) n = room - 1 - length;
    memcpy(text + length, s, n);
    length += n;
  }
  void add(const char* s) { add(s, strlen(s)); }
};

bool constant(const RZ_STATEMENT* s) { return !s || !s->tree; }

// Whether every attribute the font step reads is without an expression.
bool constant_look(const RZ_FONT* font, const RZ_BACKGROUND* background, const RZ_STATEMENT* alignment) {
  if (font && !(constant(font->face) && constant(font->family) && constant(font->height) && constant(font->pitch) &&
                constant(font->weight) && constant(font->italic) && constant(font->underline) &&
                constant(font->strikethrough)))
    return false;
  return (!background || (constant(background->mode) && constant(background->color))) && constant(alignment);
}

// The fields the font step fills, from one item into another; the font's
// own fields only where there is a font.
void copy_look(RZ_HTML_ITEM* to, const RZ_HTML_ITEM& from, bool font) {
  if (font) {
    to->weight = from.weight;
    to->italic = from.italic, to->underline = from.underline, to->strike_out = from.strike_out;
  }
  to->alignment = from.alignment;
  to->text_color = from.text_color, to->back_color = from.back_color, to->transparent = from.transparent;
  to->font_pixels = from.font_pixels, to->char_width = from.char_width;
  memcpy(to->font, from.font, strnlen(from.font, sizeof from.font - 1) + 1);
}

void compute_font(RZ_HTML_GENERATOR* g, RZ_HTML_ITEM* item, RZ_FONT* font, RZ_BACKGROUND* background,
                  RZ_STATEMENT* alignment, uint32_t text_color, uint32_t band_color) {
  using rzfill::eval_long;
  using rzfill::kTransparentBit;
  RZ_INSTANCE* in = g->instance;
  const char* face = nullptr;
  int32_t family = 0, height = 0, pitch = 0;
  if (font) {
    face = font->face ? rzEvalAttrString(in, font->face) : nullptr;
    family = eval_long(g, font->family, 0);
    height = eval_long(g, font->height, 0);
    pitch = eval_long(g, font->pitch, 0);
    item->weight = static_cast<uint16_t>(eval_long(g, font->weight, 400));
    item->italic = eval_long(g, font->italic, 0) != 0;
    item->underline = eval_long(g, font->underline, 0) != 0;
    item->strike_out = eval_long(g, font->strikethrough, 0) != 0;
  }
  const int32_t align = eval_long(g, alignment, 0);
  item->alignment = static_cast<uint16_t>(align < 0 || align > 3 ? 0 : align);
  item->text_color = rzResolveColor(text_color);

  // A transparent background shows the band, or the control's own colour
  // where the band is transparent too.
  const int32_t mode = background ? eval_long(g, background->mode, 0) : 1;
  const auto color = static_cast<uint32_t>(background ? eval_long(g, background->color, 0) : 0);
  item->transparent = mode == 1 || (color & kTransparentBit);
  uint32_t back = color;
  if (item->transparent) back = (band_color & kTransparentBit) ? in->background_color : band_color;
  item->back_color = rzResolveColor(back);

  // Points from the height: a negative height is points; a positive one
  // (object units) is pixels first, those pixels at the instance's
  // resolution giving the points.
  const int32_t dpi = in->screen_dpi_y > 0 ? in->screen_dpi_y : 96;
  int32_t points = height > 0 ? rzUnitsToPixelsY(in, height) * 72 / dpi : -height;
  if (points < 0) points = -points;
  int32_t pixels = dpi * points / 72;
  if (in->zoom > 0) pixels = pixels * in->zoom / 100;
  item->font_pixels = pixels;
  item->char_width = pixels * (g->context->netscape ? 90 : 60) / 100;

  const char* generic = "";
  switch (family) {
    case 1:
    case 3: generic = ", serif"; break;
    case 2: generic = ", sans-serif"; break;
    case 4: generic = ", cursive"; break;
    case 5: generic = ", fantasy"; break;
    default: generic = pitch == 1 ? ", monospace" : ""; break;
  }
  // "<points>pt <face><generic>", the face quoted but for Netscape, cut to
  // the item's room.
  FontText out{item->font, sizeof item->font};
  char digits[16];
  char* p = digits + sizeof digits;
  const int64_t value = points;
  for (uint64_t n = static_cast<uint64_t>(value < 0 ? -value : value);; n /= 10) {
    *--p = static_cast<char>('0' + n % 10);
    if (n < 10) break;
  }
  if (value < 0) *--p = '-';
  out.add(p, static_cast<size_t>(digits + sizeof digits - p));
  const bool quoted = !g->context->netscape;
  out.add(quoted ? "pt \"" : "pt ");
  out.add(face ? face : "");
  if (quoted) out.add("\"");
  out.add(generic);
  out.text[out.length] = 0;
}

}  // namespace

namespace rzfill {

// A look whose attributes are all constant is worked out once for its
// colours and then copied.
void fill_font(RZ_HTML_GENERATOR* g, RZ_HTML_ITEM* item, RZ_FONT* font, RZ_BACKGROUND* background,
               RZ_STATEMENT* alignment, uint32_t text_color, uint32_t band_color) {
  if (!constant_look(font, background, alignment)) {
    compute_font(g, item, font, background, alignment, text_color, band_color);
    return;
  }
  const FontKey key{font, background, alignment, text_color, band_color,
                   static_cast<uint32_t>(g->instance->background_color)};
  bool found = false;
  FontFill* kept = font_fill(g, key, &found);
  if (found) {
    copy_look(item, kept->item, font != nullptr);
    return;
  }
  compute_font(g, item, font, background, alignment, text_color, band_color);
  if (kept) copy_look(&kept->item, *item, font != nullptr);
}

}  // namespace rzfill
