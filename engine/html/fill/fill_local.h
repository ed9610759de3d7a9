// The shared steps of the object fillers.
#ifndef RZ_HTML_FILL_FILL_LOCAL_H
#define RZ_HTML_FILL_FILL_LOCAL_H

#include <stdint.h>

#include "core/api/rzobjects.h"
#include "html/api/rzhtmlgen.h"

namespace rzfill {

// Bit 29 of a colour: transparent.
constexpr uint32_t kTransparentBit = 0x20000000u;

// The statement's value for the instance's evaluation row, the fallback
// without a statement; a constant one is converted once per generation.
// Readies the generator's kept values for a filler's call: made with the
// first call, forgotten when the measures they were worked out under
// (units, resolutions, zooms, printing) changed. Called again after a
// filler changes the measures.
void begin_fill(RZ_HTML_GENERATOR* g);

int32_t eval_attr_long(RZ_HTML_GENERATOR* g, RZ_STATEMENT* statement);
inline int32_t eval_long(RZ_HTML_GENERATOR* g, RZ_STATEMENT* statement, int32_t fallback) {
  return statement ? eval_attr_long(g, statement) : fallback;
}

// The font, background and alignment of an object whose attributes are
// all constant, and the colours the font step is given (the control's own
// background among them): the same inputs give the same fields.
struct FontKey {
  const RZ_FONT* font;
  const RZ_BACKGROUND* background;
  const RZ_STATEMENT* alignment;
  uint32_t text_color, band_color, control_color;
  bool operator==(const FontKey&) const = default;
};

// What the font step gave for its inputs.
struct FontFill {
  FontKey key;
  RZ_HTML_ITEM item; /* the fields filled */
};

// The kept fill of the inputs (*found set), or a new entry with them whose
// item the caller fills; null without memory.
FontFill* font_fill(RZ_HTML_GENERATOR* g, const FontKey& key, bool* found);

// A room of at least `size` bytes, its first byte 0, kept for the
// generation (the display texts of the columns are made in it); null
// without memory.
char* display_room(RZ_HTML_GENERATOR* g, size_t size);

// Font, alignment and colours of the item.
void fill_font(RZ_HTML_GENERATOR* g, RZ_HTML_ITEM* item, RZ_FONT* font, RZ_BACKGROUND* background,
               RZ_STATEMENT* alignment, uint32_t text_color, uint32_t band_color);

}  // namespace rzfill

#endif
