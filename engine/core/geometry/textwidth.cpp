// The width an object's content needs in a row: an aligned text fills its
// width, a left-aligned one needs its measured extent.
#include <stdlib.h>

#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpresent.h"
#include "core/api/rzshapes.h"
#include "geometry_local.h"
#include "kvstg.h"

namespace {

// Right, centre and justify alignments.
bool aligned(RZ_INSTANCE* in, const RZ_OBJECT_SLOTS& s) {
  const int32_t a = rz_geom_value(in, *s.alignment);
  return a >= 1 && a <= 3;
}

// The extent across of a text in the object's font (0 without a device);
// owned texts are freed.
int32_t measured(RZ_INSTANCE* in, const RZ_OBJECT_SLOTS& s, RZ_DRAW_CONTEXT* context, const char* text, bool owned,
                 int prefix) {
  SIZE extent = {0, 0};
  if (HDC dc = rz_geom_measure_dc(in, context)) {
    HFONT before = rzFontSelect(in, *s.font, context, 0);
    rzMeasureText(in, dc, text, &extent, prefix);
    if (before) SelectObject(dc, before);
  }
  if (owned && text) kvstg_fee(in->pool, const_cast<char*>(text));
  return extent.cx;
}

// A column's text by its edit style: through the code table for an edit
// with a code table and a drop-down list, through the drop-down child,
// else formatted for display.
int32_t column_width(RZ_INSTANCE* in, RZ_OBJECT* object, const RZ_OBJECT_SLOTS& s, RZ_DRAW_CONTEXT* context,
                     int32_t row) {
  const RZ_COLUMN_OBJ* column = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (aligned(in, s)) return rz_geom_value(in, *s.position[2]);
  row += column->row_in_detail;
  if (row < 0 || row >= rz_geom_row_count(in)) return rz_geom_value(in, *s.position[2]);
  const uint32_t style = column->edit_style & RZ_STYLE_CODE_MASK;
  if (style == RZ_STYLE_CHECKBOX || style == RZ_STYLE_RADIOBUTTONS) return rzAttrPixels(in, *s.position[2]);
  const bool coded = (style == RZ_STYLE_EDIT && (column->edit_style & RZ_EDIT_CODETABLE)) || style == RZ_STYLE_DDLB;
  if (coded || style == RZ_STYLE_DDRZ) {
    std::vector<char> shown(static_cast<size_t>(rzTextScratchSize(in)));
    if (coded)
      rzCodeTableDisplayText(in, shown.data(), row, object);
    else
      rzDropChildDisplayText(in, shown.data(), row, object, 1);
    return measured(in, s, context, shown.data(), false, 0);
  }
  return measured(in, s, context, rzItemFormatForDisplay(in, row, object), true, 0);
}

int32_t content_width(RZ_INSTANCE* in, RZ_OBJECT* object, const RZ_OBJECT_SLOTS& s, RZ_DRAW_CONTEXT* context,
                      int32_t row) {
  switch (object->kind) {
    case RZ_OBJ_COLUMN: return column_width(in, object, s, context, row);
    case RZ_OBJ_COMPUTE:
      if (aligned(in, s)) break;
      return measured(in, s, context, rzComputeDisplayText(in, object, nullptr), true, 0);
    case RZ_OBJ_TEXT:
      if (aligned(in, s)) break;
      return measured(in, s, context, rzEvalAttrString(in, reinterpret_cast<RZ_TEXT_OBJ*>(object)->text), false, 1);
    case RZ_OBJ_REPORT: {
      int32_t width;
      if ((object->flags & RZ_OBJF_SLIDE_LEFT) && rz_geom_nested_width(in, object, context, row, &width)) return width;
      break;
    }
    case RZ_OBJ_LINE: {
      const RzLineSpan span = rz_geom_span(in, *s.position[0], *s.position[2]);
      return span.high - span.low + 1;
    }
    default: break;
  }
  return rz_geom_value(in, *s.position[2]);
}

}  // namespace

extern "C" int32_t rzObjectTextWidth(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row,
                                     int32_t) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s)) return 0;
  if (object->flags & RZ_OBJF_SIZE_TO_DISPLAY) return in->client_width;
  RZ_LAYOUT_CACHE* cache = rz_geom_cache(object);
  if (cache && (cache->state & RZ_LC_WIDTH_VALID)) return cache->width;
  RzEvalRow at(in, row);
  const int32_t width = content_width(in, object, s, context, row);
  if (cache) {
    cache->width = width;
    cache->state |= RZ_LC_WIDTH_VALID;
  }
  return width;
}
