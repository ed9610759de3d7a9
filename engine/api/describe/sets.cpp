// The attribute sets objects share (background, font, pen, brush), the
// band name, the two slide answers and the HTML link of an object.
#include <stdio.h>

#include "core/api/rzgeometry.h"
#include "rzkeyword_tables.h"
#include "describe_local.h"

namespace {

// The set's answer for the path: -1 when the table does not hold it, 1
// answered ("?" without the set), the slot chosen by the keyword's id.
template <typename Set>
int set_answer(RZ_DESCRIBE_REQUEST* r, const Set* set, const char* path, const RZ_KEYWORD* table, uint32_t count,
               RZ_STATEMENT* const* (*slot)(const Set&, uint16_t)) {
  // The id is looked up before the set is tested, so an unknown path gives -1 and leaves the
  // answer untouched even when the object has no such set.
  const uint16_t id = rzKeywordLookup(path, table, count);
  if (id == RZ_KEYWORD_NONE) return -1;
  if (!set) {
    rzDescribeAppend(r, "?");
    return 1;
  }
  // The slot function returns the address of the set's field, not its content, so a known keyword
  // without a field (null address) can be told from a field whose statement is null. The first
  // returns 0 with nothing appended; the second still goes to rzDescribeAttrExpr.
  RZ_STATEMENT* const* field = slot(*set, id);
  if (!field) return 0;
  rzDescribeAttrExpr(r, *field);
  return 1;
}

// Maps a font keyword id to the address of its field in the set. An id without a case falls
// through to null, which set_answer turns into 0, so a keyword added to the table also needs a
// case here.
RZ_STATEMENT* const* font_slot(const RZ_FONT& f, uint16_t id) {
  switch (id) {
    case RZ_KW_FONT_FONT_CHARSET: return &f.charset;
    case RZ_KW_FONT_FONT_FACE: return &f.face;
    case RZ_KW_FONT_FONT_FAMILY: return &f.family;
    case RZ_KW_FONT_FONT_HEIGHT: return &f.height;
    case RZ_KW_FONT_FONT_ITALIC: return &f.italic;
    case RZ_KW_FONT_FONT_PITCH: return &f.pitch;
    case RZ_KW_FONT_FONT_STRIKETHROUGH: return &f.strikethrough;
    case RZ_KW_FONT_FONT_WEIGHT: return &f.weight;
    case RZ_KW_FONT_FONT_WIDTH: return &f.width;
    case RZ_KW_FONT_FONT_UNDERLINE: return &f.underline;
    case RZ_KW_FONT_FONT_ORIENTATION: return &f.orientation;
    case RZ_KW_FONT_FONT_ESCAPEMENT: return &f.escapement;
  }
  return nullptr;
}

RZ_STATEMENT* const* background_slot(const RZ_BACKGROUND& b, uint16_t id) {
  // The ids are tested one after the other, and an id that is neither colour nor mode gives null,
  // as in font_slot.
  return id == RZ_KW_BACKGROUND_BACKGROUND_COLOR ? &b.color : id == RZ_KW_BACKGROUND_BACKGROUND_MODE ? &b.mode : nullptr;
}

RZ_STATEMENT* const* pen_slot(const RZ_PEN& p, uint16_t id) {
  switch (id) {
    case RZ_KW_PEN_PEN_STYLE: return &p.style;
    case RZ_KW_PEN_PEN_WIDTH: return &p.width;
    case RZ_KW_PEN_PEN_COLOR: return &p.color;
  }
  return nullptr;
}

RZ_STATEMENT* const* brush_slot(const RZ_BRUSH& b, uint16_t id) {
  return id == RZ_KW_BRUSH_BRUSH_HATCH ? &b.hatch : id == RZ_KW_BRUSH_BRUSH_COLOR ? &b.color : nullptr;
}

}  // namespace

// The keyword table and the slot function must belong to the same set, since the ids found in the
// one are the cases of the other. The object parameter is not used; the result is that of
// set_answer.
int rzDescribeBackground(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT*, const RZ_BACKGROUND* set, const char* path) {
  return set_answer(r, set, path, rzBackgroundKeywords, rzBackgroundKeywordsCount, background_slot);
}

int rzDescribeFont(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT*, const RZ_FONT* set, const char* path) {
  return set_answer(r, set, path, rzFontKeywords, rzFontKeywordsCount, font_slot);
}

int rzDescribePen(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT*, const RZ_PEN* set, const char* path) {
  return set_answer(r, set, path, rzPenKeywords, rzPenKeywordsCount, pen_slot);
}

int rzDescribeBrush(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT*, const RZ_BRUSH* set, const char* path) {
  return set_answer(r, set, path, rzBrushKeywords, rzBrushKeywordsCount, brush_slot);
}

// The band is compared by address with the instance's own bands first, and only then searched for
// in the groups. Exactly one answer is appended on every path.
void rzDescribeBandName(RZ_DESCRIBE_REQUEST* r, const RZ_OBJECT* object) {
  RZ_INSTANCE* in = r->answered;
  RZ_BAND* band = object ? object->band : nullptr;
  if (!band) {
    // No object, or an object without a band, is answered as an attribute without a statement, not
    // as "?".
    rzDescribeAttrExpr(r, nullptr);
    return;
  }
  char text[32];
  if (band == in->detail_band) {
    rzDescribeAppend(r, "detail");
  } else if (rzIsInHeaderList(in, band)) {
    // A header with no neighbour in the list is the only one and gets the plain name. Otherwise
    // the zero-based index is shown from one, so index 0 gives "header[1]".
    if (!band->next && !band->previous) {
      rzDescribeAppend(r, "header");
    } else {
      snprintf(text, sizeof text, "header[%d]", band->header_index + 1);
      rzDescribeAppend(r, text);
    }
  } else if (band == in->footer_band) {
    rzDescribeAppend(r, "footer");
  } else if (band == in->summary_band) {
    rzDescribeAppend(r, "summary");
  } else if (band == in->background_band) {
    rzDescribeAppend(r, "background");
  } else if (band == in->foreground_band) {
    rzDescribeAppend(r, "foreground");
  } else {
    // Groups are numbered by their place in the list, starting at 1: the trailer of the third
    // group answers "trailer.3". The counter moves in the loop header, so the continue below still
    // counts the group it skips.
    int n = 1;
    for (const RZ_GROUP* g = in->groups; g; g = g->next, ++n) {
      if (band != g->header && band != g->trailer) continue;
      snprintf(text, sizeof text, band == g->header ? "header.%d" : "trailer.%d", n);
      rzDescribeAppend(r, text);
      return;
    }
    // Reached only when the band is none of the instance's bands and belongs to no group.
    rzDescribeAppend(r, "?");
  }
}

int rzDescribeFlag(RZ_DESCRIBE_REQUEST* r, const RZ_OBJECT* object) {
  if (!object)
    rzDescribeAppend(r, "?");
  else
    rzDescribeYesNo(r, object->flags & RZ_OBJF_SLIDE_LEFT);
  return 0;
}

// The "all above" flag is tested first, so it wins when both slide-up flags are set. The return
// value is 0 in each case.
int rzDescribeSlide(RZ_DESCRIBE_REQUEST* r, const RZ_OBJECT* object) {
  if (!object)
    rzDescribeAppend(r, "?");
  else if (object->flags & RZ_OBJF_SLIDE_UP_ALL)
    rzDescribeAppend(r, "allabove");
  else if (object->flags & RZ_OBJF_SLIDE_UP_DIRECTLY)
    rzDescribeAppend(r, "directlyabove");
  else
    rzDescribeAppend(r, "no");
  return 0;
}

// Answers one of three link attributes, whose ids the caller passes in because they differ by
// keyword table. False means the id is none of them and nothing was appended, so the caller can go
// on trying other attributes.
bool rzDescribeHtmlLink(RZ_DESCRIBE_REQUEST* r, const RZ_HTML_LINK* link, uint16_t id_link, uint16_t id_target,
                        uint16_t id_args, uint16_t id) {
  if (id != id_link && id != id_target && id != id_args) return false;
  if (!link)
    rzDescribeAppend(r, "?");
  else if (id == id_args)
    rzDescribeAppend(r, link->args_text ? link->args_text : "?");
  else
    rzDescribeAttrExpr(r, id == id_link ? link->link : link->target);
  return true;
}
