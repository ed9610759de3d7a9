// The style functions of points and series: the getters of each style kind
// into by-reference variables, and the two setters that choose the style
// by the enumeration of their style value.
#include "graph/api/bgrdataexports.h"
#include "fngr_local.h"
#include "kvscriptrefs.h"

namespace {

// What a style function works on: a point (series and point numbers) or a
// whole series (point 0).
struct StyleTarget {
  FngrCall call;
  int16_t series = 0;
  int16_t point = 0;
  bool is_point = false;
  // An unknown series name arrives here as 0 and fails the test. The point number is not checked,
  // so a bad one is left for the graph to refuse.
  bool found() const { return call.work() && series > 0; }
};

// The series number must be fetched before the point number, and both after fngrFindGraph has
// consumed the graph object's name.
StyleTarget point_target(obThis* ctx, uint32_t argc) {
  StyleTarget t{fngrFindGraph(ctx, argc)};
  t.is_point = true;
  t.series = t.call.integer();
  t.point = t.call.integer();
  return t;
}

StyleTarget series_target(obThis* ctx, uint32_t argc) {
  StyleTarget t{fngrFindGraph(ctx, argc)};
  // The name is fetched before fngrSeriesByName tests for a graph, so it is consumed even when
  // there is none and the arguments after it still line up.
  t.series = static_cast<int16_t>(fngrSeriesByName(t.call, t.call.text()));
  return t;
}

// The colour functions by colour type: 0 foreground, 1 background, 2
// shade, any other type the line colour.
using ItemColourGet = int32_t(KVAPI*)(BgrGraph*, int32_t, int32_t, uint32_t*);
using SeriesColourGet = int32_t(KVAPI*)(BgrGraph*, int32_t, uint32_t*);
using ItemColourSet = int32_t(KVAPI*)(BgrGraph*, int32_t, int32_t, uint32_t);
using SeriesColourSet = int32_t(KVAPI*)(BgrGraph*, int32_t, uint32_t);
// The four tables share one index, so their entries must stay in the same order, with the line
// colour last.
constexpr ItemColourGet kItemColourGet[] = {BGR_GetItemColor, BGR_GetItemBkColor, BGR_GetItemShadeColor,
                                            BGR_GetItemLineColor};
constexpr SeriesColourGet kSeriesColourGet[] = {BGR_GetSeriesColor, BGR_GetSeriesBkColor, BGR_GetSeriesShadeColor,
                                                BGR_GetSeriesLineColor};
constexpr ItemColourSet kItemColourSet[] = {BGR_SetItemColor, BGR_SetItemBkColor, BGR_SetItemShadeColor,
                                            BGR_SetItemLineColor};
constexpr SeriesColourSet kSeriesColourSet[] = {BGR_SetSeriesColor, BGR_SetSeriesBkColor, BGR_SetSeriesShadeColor,
                                                BGR_SetSeriesLineColor};
constexpr int32_t kLineColour = 3;
// Types 0 to 2 keep their value, while 3, 7 or -1 all give 3, so the index stays inside the
// four-entry tables whatever the script passes.
int32_t colour_index(int32_t type) { return type >= 0 && type < kLineColour ? type : kLineColour; }

// The caller must have checked found() first, because the graph and series are passed on untested.
int32_t get_colour(const StyleTarget& t, int32_t type, uint32_t* colour) {
  const int32_t k = colour_index(type);
  return t.is_point ? kItemColourGet[k](t.call.graph, t.series, t.point, colour)
                    : kSeriesColourGet[k](t.call.graph, t.series, colour);
}

int32_t set_colour(const StyleTarget& t, int32_t type, uint32_t colour) {
  const int32_t k = colour_index(type);
  return t.is_point ? kItemColourSet[k](t.call.graph, t.series, t.point, colour)
                    : kSeriesColourSet[k](t.call.graph, t.series, colour);
}

int32_t get_fill(const StyleTarget& t, uint16_t* fill) {
  return t.is_point ? BGR_GetItemFill(t.call.graph, t.series, t.point, fill)
                    : BGR_GetSeriesFill(t.call.graph, t.series, fill);
}
int32_t get_symbol(const StyleTarget& t, int32_t* symbol) {
  return t.is_point ? BGR_GetItemBitmapEnum(t.call.graph, t.series, t.point, symbol)
                    : BGR_GetSeriesBitmapEnum(t.call.graph, t.series, symbol);
}
// A null width selects the plain call, which asks for the style alone; otherwise the Ex call fills
// both.
int32_t get_line(const StyleTarget& t, uint32_t* style, int16_t* width) {
  BgrGraph* g = t.call.graph;
  if (t.is_point)
    return width ? BGR_GetItemLineTypeEx(g, t.series, t.point, style, width)
                 : BGR_GetItemLineType(g, t.series, t.point, style);
  return width ? BGR_GetSeriesLineTypeEx(g, t.series, style, width) : BGR_GetSeriesLineType(g, t.series, style);
}

// The integer result of a getter: 1 when it answered >= 0 (the variable
// then assigned by assign), else -1; no graph or series: -1.
template <class Get, class Assign>
int32_t getter(StyleTarget& t, OT_REFPAK* packet, Get get, Assign assign) {
  bool done = false;
  // The order of the tests matters: get uses the graph and series, so it runs only after found()
  // and with a variable to assign. If any test fails, the script's variable is left untouched.
  if (t.found() && packet && get() >= 0) {
    assign();
    done = true;
  }
  // Failure is reported through the result value -1, while the function itself still returns 1.
  t.call.result(RzResultKind::Integer, done ? 1 : -1);
  return 1;
}

// The colour type precedes the variable in the script's arguments, so it is fetched first. The
// lambdas capture locals by reference, which holds because getter runs them before it returns.
int32_t colour_getter(StyleTarget t) {
  const int32_t type = t.call.raw();
  OT_REFPAK* packet = t.call.reference();
  uint32_t colour = 0;
  return getter(t, packet, [&] { return get_colour(t, type, &colour); },
                [&] { ot_assign_ref_long(t.call.ctx, packet, static_cast<int32_t>(colour), 0); });
}

int32_t fill_getter(StyleTarget t) {
  OT_REFPAK* packet = t.call.reference();
  uint16_t fill = 0;
  return getter(t, packet, [&] { return get_fill(t, &fill); },
                [&] { ot_assign_ref_enum(t.call.ctx, packet, fill, 0, kFngrFillPattern); });
}

int32_t symbol_getter(StyleTarget t) {
  OT_REFPAK* packet = t.call.reference();
  int32_t symbol = 0;
  // The symbol is read as 32 bits but assigned as a 16-bit enumeration value, so only its low half
  // reaches the script.
  return getter(t, packet, [&] { return get_symbol(t, &symbol); },
                [&] { ot_assign_ref_enum(t.call.ctx, packet, static_cast<uint16_t>(symbol), 0, kFngrSymbolType); });
}

// The line style, and its width when the count reaches a second variable.
int32_t line_getter(StyleTarget t, uint32_t width_from) {
  OT_REFPAK* style_packet = t.call.reference();
  // The second variable is fetched only when the count reaches it, and always after the style
  // variable.
  OT_REFPAK* width_packet = t.call.argc >= width_from ? t.call.reference() : nullptr;
  const bool with_width = t.call.argc >= width_from;
  uint32_t style = 0;
  int16_t width = 0;
  // When a width was asked for but its variable cannot be had, a null packet is handed over. The
  // getter then answers -1 and assigns neither variable, rather than the style alone.
  return getter(
      t, with_width && !width_packet ? nullptr : style_packet,
      [&] { return get_line(t, &style, with_width ? &width : nullptr); },
      [&] {
        ot_assign_ref_enum(t.call.ctx, style_packet, static_cast<uint16_t>(style), 0, kFngrLineStyle);
        if (with_width) ot_assign_ref_int(t.call.ctx, width_packet, width, 0);
      });
}

// Sets the style the value item names (by its type code; its low 16 bits
// the value), with the colour or line width of the optional last argument.
int32_t style_setter(StyleTarget t, uint32_t optional_from) {
  // The item is kept whole because its type code, not just its value, decides which setter is
  // called below.
  const OT_DATA_NODE style = t.call.value();
  const uint16_t v = static_cast<uint16_t>(style.value);
  const bool has_more = t.call.argc >= optional_from;
  int16_t width = 0;
  int32_t colour = 0;
  if (has_more) {
    // The last argument is a width for a line style and a colour for every other type, so the
    // style must be fetched before it can be read. This happens before the target is checked.
    if (style.type == kFngrLineStyle)
      width = t.call.integer();
    else
      colour = t.call.whole();
  }
  // The answer stays -1 when the graph or series was not found, which gives a failed status.
  int32_t answer = -1;
  if (t.found()) {
    BgrGraph* g = t.call.graph;
    const int16_t s = t.series, p = t.point;
    // The overlay setting belongs to a series as a whole, so this branch excludes points.
    if (style.type == OT_BOOLEAN && !t.is_point) {
      answer = BGR_SetSeriesOverlay(g, s, v);
    } else if (style.type == kFngrFillPattern) {
      answer = t.is_point ? BGR_SetItemFill(g, s, p, v) : BGR_SetSeriesFill(g, s, v);
    } else if (style.type == kFngrColourType) {
      // A colour type without its colour sets nothing: there is no colour
      // to give the graph.
      answer = has_more ? set_colour(t, v, static_cast<uint32_t>(colour)) : -1;
    } else if (style.type == kFngrSymbolType) {
      answer = t.is_point ? BGR_SetItemBitmapEnum(g, s, p, v) : BGR_SetSeriesBitmapEnum(g, s, v);
    } else {
      // Types not matched above are handled as line styles. The style is first set alone, and only
      // if the graph accepts it is it set again with the width; the second answer then decides the
      // status.
      answer = t.is_point ? BGR_SetItemLineType(g, s, p, v) : BGR_SetSeriesLineType(g, s, v);
      if (answer >= 0 && has_more)
        answer = t.is_point ? BGR_SetItemLineTypeEx(g, s, p, v, width) : BGR_SetSeriesLineTypeEx(g, s, v, width);
    }
  }
  return t.call.status(answer >= 0);
}

int32_t overlay_getter(StyleTarget t) {
  OT_REFPAK* packet = t.call.reference();
  uint32_t flag = 0;
  // The graph's flag may be any nonzero number, and it is reduced to 1 or 0 before it is assigned
  // as a boolean.
  return getter(t, packet, [&] { return BGR_GetSeriesOverlay(t.call.graph, t.series, &flag); },
                [&] { ot_assign_ref_bool(t.call.ctx, packet, flag ? 1 : 0, 0); });
}

}  // namespace

extern "C" {

FNGR_FUNCTION(DataStyleColor) { return colour_getter(point_target(ctx, argc)); }
FNGR_FUNCTION(DataStyleFillPat) { return fill_getter(point_target(ctx, argc)); }
// The width is the fourth argument, after series, point and style.
FNGR_FUNCTION(DataStyleLine) { return line_getter(point_target(ctx, argc), 4); }
FNGR_FUNCTION(DataStyleSymType) { return symbol_getter(point_target(ctx, argc)); }
FNGR_FUNCTION(SeriesStyleBool) { return overlay_getter(series_target(ctx, argc)); }
FNGR_FUNCTION(SeriesStyleColor) { return colour_getter(series_target(ctx, argc)); }
FNGR_FUNCTION(SeriesStyleFillPat) { return fill_getter(series_target(ctx, argc)); }
// A series is named by one argument instead of two numbers, so the width is already the third:
// name, style, width.
FNGR_FUNCTION(SeriesStyleLine) { return line_getter(series_target(ctx, argc), 3); }
FNGR_FUNCTION(SeriesStyleSymType) { return symbol_getter(series_target(ctx, argc)); }
// The optional colour or width comes fourth here, after series, point and style value, and third
// in SetSeriesStyle.
FNGR_FUNCTION(SetDataStyle) { return style_setter(point_target(ctx, argc), 4); }
FNGR_FUNCTION(SetSeriesStyle) { return style_setter(series_target(ctx, argc), 3); }

}  // extern "C"
