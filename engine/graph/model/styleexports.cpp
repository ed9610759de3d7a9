// Colours, fills, lines, symbols and explosion of series and data points.
// A change goes to the owner's private copy of a shared style; a copy that
// cannot be made answers -1 and leaves the shared style in place.
#include "graph/api/bgrdataexports.h"
#include "graph/api/bgrgraph.h"

namespace {

// Looks up a series or point by its number and reads or changes its look through a few shared
// helpers. A missing graph, series or point arrives at them as null and becomes a negative answer.
// Reads follow a chain from the point to its series and, for pies, to the palette. Writes mark the
// graph dirty; colours and fills go to a private style, while line types and symbols are stored in
// the element itself.
BgrSeries* series_of(BgrGraph* g, int32_t n) { return g ? g->SeriesAt(n) : nullptr; }

BgrDataItem* item_of(BgrGraph* g, int32_t n, int32_t i) {
  BgrSeries* s = series_of(g, n);
  return s ? s->Item(i) : nullptr;
}

// The resolved colour of part of the style (0 without style).
uint32_t colour_of(BgrStyle* style, int32_t part) { return style ? style->Part(part)->Resolve() : 0; }

int32_t read_colour(BgrElement* owner, int32_t part, uint32_t* out) {
  if (!owner) return -1;
  // A null out is accepted, so the call can also serve just to test that the owner exists.
  if (out) *out = colour_of(owner->style, part);
  return 0;
}

int32_t write_colour(BgrGraph* g, BgrElement* owner, int32_t part, uint32_t colour) {
  if (!owner) return -1;
  // The owner was found through g, so once it is non-null, g is too.
  g->MarkDirty();
  BgrStyle* own = owner->OwnStyle();
  return own ? own->Part(part)->SetColor(colour) : -1;
}

int32_t read_fill(BgrElement* owner, uint16_t* out) {
  if (!owner) return -1;
  // The fill is cut to 16 bits; an owner without a style reads as 0.
  if (out) *out = owner->style ? (uint16_t)owner->style->fill : 0;
  return 0;
}

int32_t write_fill(BgrGraph* g, BgrElement* owner, uint32_t fill) {
  if (!owner) return -1;
  g->MarkDirty();
  BgrStyle* own = owner->OwnStyle();
  return own ? own->SetFill(fill) : -1;
}

// The owner's line colour set made its own: a copy of its shared line
// style, or of its fill style when it has none; null when neither exists
// or no memory is left.
BgrStyle* own_line_style(BgrElement* owner, BgrStyle** line, uint32_t* owns) {
  // Later calls reuse the copy made by the first, so earlier changes to it are kept.
  if (*owns && *line) return *line;
  BgrStyle* source = *line ? *line : owner->style;
  if (!source) return nullptr;
  BgrStyle* copy = BgrCopyStyle(*owner, source, source->scene);
  // Leaves before the owner's fields are touched, so a failed copy keeps the line style it had.
  if (!copy) return nullptr;
  *line = copy;
  *owns = 1;
  return copy;
}

uint32_t line_word(uint32_t style, int16_t width) {
  // These three types carry no width, so it is dropped.
  if (style == 5 || style == 88 || style == 99) return style;
  // Style 2 with width 3 becomes 0x0302. The cast to 16 bits keeps a negative width from filling
  // the top byte.
  return style | ((uint32_t)(uint16_t)width << 8);
}

// The line style of a line type, its width written through width.
uint32_t split_line(uint32_t type, int16_t* width) {
  // Takes the second byte as a signed width: 0x0302 gives 3 and 0xFF02 gives -1. Bits above the
  // low 16 are ignored.
  if (width) *width = (int16_t)((int16_t)(type & 0xFFFF) >> 8);
  return type & 0xFF;
}

// read(series) written through out: 0; -1 null out, -2 missing series.
template <class T, class Read>
int32_t read_series(BgrGraph* g, int32_t n, T* out, Read read) {
  // Checked before the series is looked up, so a null out answers -1 even when the series is
  // missing too.
  if (!out) return -1;
  BgrSeries* s = series_of(g, n);
  if (!s) return -2;
  *out = read(s);
  return 0;
}

// The colour a pie point shows in: its palette entry while it keeps its
// series' colour.
bool pie_default(BgrGraph* g, BgrSeries* s, BgrDataItem* item) {
  // Compares resolved colours, not style ownership: a point with its own style still takes the
  // palette colour while that style matches the series.
  return g->family == BGR_FAMILY_PIE && colour_of(item->style, 0) == colour_of(s->style, 0);
}

}  // namespace

extern "C" {

// ---- series

int32_t KVAPI BGR_GetSeriesColor(BgrGraph* g, int32_t n, uint32_t* c) { return read_colour(series_of(g, n), 0, c); }
int32_t KVAPI BGR_GetSeriesBkColor(BgrGraph* g, int32_t n, uint32_t* c) { return read_colour(series_of(g, n), 1, c); }
int32_t KVAPI BGR_GetSeriesShadeColor(BgrGraph* g, int32_t n, uint32_t* c) {
  return read_colour(series_of(g, n), 2, c);
}
int32_t KVAPI BGR_SetSeriesColor(BgrGraph* g, int32_t n, uint32_t c) { return write_colour(g, series_of(g, n), 0, c); }
int32_t KVAPI BGR_SetSeriesBkColor(BgrGraph* g, int32_t n, uint32_t c) {
  return write_colour(g, series_of(g, n), 1, c);
}
int32_t KVAPI BGR_SetSeriesShadeColor(BgrGraph* g, int32_t n, uint32_t c) {
  return write_colour(g, series_of(g, n), 2, c);
}
int32_t KVAPI BGR_GetSeriesFill(BgrGraph* g, int32_t n, uint16_t* f) { return read_fill(series_of(g, n), f); }
int32_t KVAPI BGR_SetSeriesFill(BgrGraph* g, int32_t n, uint32_t f) { return write_fill(g, series_of(g, n), f); }

int32_t KVAPI BGR_GetSeriesLineColor(BgrGraph* g, int32_t n, uint32_t* c) {
  // A series without a line style draws its lines in its fill colour.
  return read_series(g, n, c, [](BgrSeries* s) { return colour_of(s->lineStyle ? s->lineStyle : s->style, 0); });
}

int32_t KVAPI BGR_SetSeriesLineColor(BgrGraph* g, int32_t n, uint32_t c) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  // The first change copies the shared style, so other users of that style keep their colour.
  BgrStyle* line = own_line_style(s, &s->lineStyle, &s->ownsLineStyle);
  if (!line) return -1;
  g->MarkDirty();
  return line->foreground->SetColor(c);
}

int32_t KVAPI BGR_GetSeriesLineTypeEx(BgrGraph* g, int32_t n, uint32_t* style, int16_t* width) {
  // The width is written only when the series exists; on an error it is left as it was.
  return read_series(g, n, style, [&](BgrSeries* s) { return split_line(s->lineType, width); });
}
int32_t KVAPI BGR_GetSeriesLineType(BgrGraph* g, int32_t n, uint32_t* style) {
  return BGR_GetSeriesLineTypeEx(g, n, style, nullptr);
}

int32_t KVAPI BGR_SetSeriesLineType(BgrGraph* g, int32_t n, uint32_t type) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  s->lineType = type;
  g->MarkDirty();
  return 0;
}
int32_t KVAPI BGR_SetSeriesLineTypeEx(BgrGraph* g, int32_t n, uint32_t style, int16_t width) {
  return BGR_SetSeriesLineType(g, n, line_word(style, width));
}

int32_t KVAPI BGR_GetSeriesOverlay(BgrGraph* g, int32_t n, uint32_t* flag) {
  return read_series(g, n, flag, [](BgrSeries* s) { return s->overlay; });
}

int32_t KVAPI BGR_SetSeriesOverlay(BgrGraph* g, int32_t n, uint32_t flag) {
  BgrSeries* s = series_of(g, n);
  if (!s) return -1;
  const int32_t answer = s->SetOverlay(flag);
  // Runs only when the overlay was really switched on, not after a refusal (1) or a switch-off.
  // For the same position it arrives at the symbol SetOverlay chose, so the picture made there is
  // kept.
  if (answer == 0 && s->overlay) s->ResetStyle(n);
  g->MarkDirty();
  return answer;
}

int32_t KVAPI BGR_GetSeriesBitmapEnum(BgrGraph* g, int32_t n, int32_t* symbol) {
  return read_series(g, n, symbol, [](BgrSeries* s) { return s->symbol; });
}

int32_t KVAPI BGR_SetSeriesBitmapEnum(BgrGraph* g, int32_t n, int32_t symbol) {
  BgrSeries* s = series_of(g, n);
  return s ? s->SetSymbol(symbol) : -1;
}

// ---- data points

int32_t KVAPI BGR_GetItemColor(BgrGraph* g, int32_t n, int32_t i, uint32_t* c) {
  BgrDataItem* item = item_of(g, n, i);
  if (!item) return -1;
  // Pie points take the palette entry of their own position, so slices differ although they share
  // one style. The series is not tested again, as the point was found through it.
  if (c) *c = pie_default(g, g->SeriesAt(n), item) ? BgrDefaultColor(i) : colour_of(item->style, 0);
  return 0;
}

int32_t KVAPI BGR_GetItemBkColor(BgrGraph* g, int32_t n, int32_t i, uint32_t* c) {
  return read_colour(item_of(g, n, i), 1, c);
}

int32_t KVAPI BGR_GetItemShadeColor(BgrGraph* g, int32_t n, int32_t i, uint32_t* c) {
  BgrDataItem* item = item_of(g, n, i);
  if (!item) return -1;
  if (!c) return 0;
  if (pie_default(g, g->SeriesAt(n), item)) {
    // The shade is the palette colour at half brightness, with the top byte kept. The mask removes
    // the bit each channel shifts into the one below: 0x00FF01 halves to 0x007F80 and becomes
    // 0x007F00.
    const uint32_t base = BgrDefaultColor(i);
    *c = (base & 0xFF000000u) | ((base >> 1) & 0x7F7F7Fu);
  } else {
    *c = colour_of(item->style, 2);
  }
  return 0;
}

int32_t KVAPI BGR_GetItemFill(BgrGraph* g, int32_t n, int32_t i, uint16_t* f) { return read_fill(item_of(g, n, i), f); }
int32_t KVAPI BGR_SetItemColor(BgrGraph* g, int32_t n, int32_t i, uint32_t c) {
  return write_colour(g, item_of(g, n, i), 0, c);
}
int32_t KVAPI BGR_SetItemBkColor(BgrGraph* g, int32_t n, int32_t i, uint32_t c) {
  return write_colour(g, item_of(g, n, i), 1, c);
}
int32_t KVAPI BGR_SetItemShadeColor(BgrGraph* g, int32_t n, int32_t i, uint32_t c) {
  return write_colour(g, item_of(g, n, i), 2, c);
}
int32_t KVAPI BGR_SetItemFill(BgrGraph* g, int32_t n, int32_t i, uint32_t f) {
  return write_fill(g, item_of(g, n, i), f);
}

int32_t KVAPI BGR_ResetItemColors(BgrGraph* g, int32_t n, int32_t i) {
  BgrDataItem* item = item_of(g, n, i);
  if (!item) return -1;
  BgrSeries* s = g->SeriesAt(n);
  // Only private styles are deleted, since a shared one is still in use by the series. This has to
  // happen before the pointers are replaced below.
  if (item->ownsStyle) BgrDelete(item->style);
  if (item->ownsLineStyle) BgrDelete(item->lineStyle);
  item->style = s->style;
  item->ownsStyle = 0;
  item->lineStyle = nullptr;
  item->ownsLineStyle = 0;
  // The scene follows the style now shared, or the series itself when it has no style. Line type,
  // symbol and explosion are not reset.
  item->scene = s->style ? s->style->scene : s->scene;
  g->MarkDirty();
  return 0;
}

int32_t KVAPI BGR_GetItemLineColor(BgrGraph* g, int32_t n, int32_t i, uint32_t* c) {
  return read_series(g, n, c, [&](BgrSeries* s) {
    BgrDataItem* item = s->Item(i);
    BgrStyle* chosen = item ? (item->lineStyle ? item->lineStyle : item->style) : nullptr;
    // A point still on the series' style has no line colour of its own, so the series' line style
    // comes first. A missing point reads the same way and is not an error.
    if (!chosen || chosen == s->style) chosen = s->lineStyle ? s->lineStyle : s->style;
    return colour_of(chosen, 0);
  });
}

int32_t KVAPI BGR_SetItemLineColor(BgrGraph* g, int32_t n, int32_t i, uint32_t c) {
  BgrDataItem* item = item_of(g, n, i);
  if (!item) return -1;
  BgrStyle* line = own_line_style(item, &item->lineStyle, &item->ownsLineStyle);
  // Answers -2 here, where the series version answers -1, so a missing point can be told from a
  // failed copy.
  if (!line) return -2;
  g->MarkDirty();
  return line->foreground->SetColor(c);
}

int32_t KVAPI BGR_GetItemLineTypeEx(BgrGraph* g, int32_t n, int32_t i, uint32_t* style, int16_t* width) {
  return read_series(g, n, style, [&](BgrSeries* s) {
    BgrDataItem* item = s->Item(i);
    // A missing point reads as 99 with width 0, and one set to follow its series reads the series'
    // type and width.
    return split_line(!item ? 99 : item->lineType == BGR_LINE_OF_SERIES ? s->lineType : item->lineType, width);
  });
}
int32_t KVAPI BGR_GetItemLineType(BgrGraph* g, int32_t n, int32_t i, uint32_t* style) {
  return BGR_GetItemLineTypeEx(g, n, i, style, nullptr);
}

int32_t KVAPI BGR_SetItemLineType(BgrGraph* g, int32_t n, int32_t i, uint32_t type) {
  BgrDataItem* item = item_of(g, n, i);
  if (!item) return -1;
  // Stored as given, so BGR_LINE_OF_SERIES makes the point follow its series again.
  item->lineType = type;
  g->MarkDirty();
  return 0;
}
int32_t KVAPI BGR_SetItemLineTypeEx(BgrGraph* g, int32_t n, int32_t i, uint32_t style, int16_t width) {
  return BGR_SetItemLineType(g, n, i, line_word(style, width));
}

int32_t KVAPI BGR_GetItemBitmapEnum(BgrGraph* g, int32_t n, int32_t i, int32_t* symbol) {
  // A point following its series reads as the series' symbol, and a missing one as 99 with a
  // successful answer.
  return read_series(g, n, symbol, [&](BgrSeries* s) { return s->ItemSymbol(i); });
}

int32_t KVAPI BGR_SetItemBitmapEnum(BgrGraph* g, int32_t n, int32_t i, int32_t symbol) {
  BgrDataItem* item = item_of(g, n, i);
  // This call has no picture name to give, so the custom code is refused before anything is
  // changed.
  if (!item || symbol == BGR_SYMBOL_CUSTOM) return -1;
  g->MarkDirty();
  BgrDelete(item->customSymbol);
  BgrDelete(item->symbolPicture);
  item->customSymbol = nullptr;
  item->symbolPicture = nullptr;
  item->symbol = symbol;
  // No symbol needs no picture, and a point following its series uses the series' one.
  if (symbol == 0 || symbol == BGR_SYMBOL_OF_SERIES) return 0;
  item->symbolPicture = BgrNewSymbolPicture(*item, g->scene, BgrBuiltinSymbol(symbol));
  // On -2 the new symbol code stays set, only without its picture.
  return item->symbolPicture ? 0 : -2;
}

int32_t KVAPI BGR_GetItemPieExplodePercent(BgrGraph* g, int32_t n, int32_t i, int32_t* percent) {
  BgrSeries* s = series_of(g, n);
  // The series is tested before the out pointer, so a missing series answers -2 even when percent
  // is null.
  if (!s) return -2;
  BgrDataItem* item = s->Item(i);
  if (!percent || !item) return -1;
  *percent = item->explodePercent;
  return 0;
}

int32_t KVAPI BGR_SetItemPieExplodePercent(BgrGraph* g, int32_t n, int32_t i, int32_t percent) {
  BgrDataItem* item = item_of(g, n, i);
  if (!item) return -1;
  g->MarkDirty();
  // Values from 0 to 500 are accepted; 501 answers -1 and the old percentage stays.
  if (percent < 0 || percent > 500) return -1;
  item->explodePercent = percent;
  return 0;
}

}  // extern "C"
