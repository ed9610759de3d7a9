/* The records a graph's settings cross between the runtime library and the
 * engine library's business graphs in: the display attributes of one text
 * element (94 bytes), the settings of one axis (306 bytes) and the
 * definition of a whole graph control (1372 bytes). All three are packed and
 * little-endian; their offsets are binding on both sides. */
#ifndef KV_BGRSETTINGS_H
#define KV_BGRSETTINGS_H

#include <stddef.h>
#include <stdint.h>

#include "windows.h"

#pragma pack(push, 1)

/* Display attributes of one text element. Reading them resolves system
 * colours, gives a font height of 0 when auto size is on and never gives a
 * null text (an empty format or expression is ""). */
typedef struct BgrDisplayAttributeSettings {
  uint8_t reserved[8];         /* neither read nor written by the graphs */
  uint32_t text_colour;
  uint32_t back_colour;
  uint16_t fill_pattern;
  uint32_t autosize;
  uint32_t alignment;          /* horizontal: 0 left, 1 centre, 2 right */
  LOGFONTA font;
  const char* format;
  const char* display_expression;
} BgrDisplayAttributeSettings;

/* Settings of one axis. The numeric bounds count on a number axis, the
 * date-time bounds on a date-time, date or time axis, both only with
 * automatic scaling off. */
typedef struct BgrAxisSettings {
  const char* label;           /* the title text */
  uint32_t autoscale;
  double minimum, maximum, round_to;
  uint16_t major_divisions, minor_divisions;
  uint32_t scale_value;        /* value type: 0 actual, 1 cumulative, 2 percentage, 3 cumulative percentage */
  uint32_t scale_type;         /* 0 linear, 1 log 10, 2 log e */
  uint32_t frame, primary_line, secondary_line, major_grid_line, minor_grid_line, drop_lines, origin_line;
  uint32_t major_tic, minor_tic;
  uint32_t shade_back_edge;
  BgrDisplayAttributeSettings dispattr;       /* tick labels */
  BgrDisplayAttributeSettings label_dispattr; /* title */
  uint32_t data_type;          /* 1 text, 2 number, 3 date-time, 4 date, 5 time */
  uint32_t round_to_unit;
  uint16_t display_every_n_labels;
  uint8_t min_datetime[12];    /* SH_TIME */
  uint8_t max_datetime[12];    /* SH_TIME */
} BgrAxisSettings;

/* The definition of a graph control, from which the engine re-creates its
 * graph. Bytes not named here are not read. */
typedef struct BgrGraphSettings {
  uint32_t use_defaults;       /* non-zero: built-in settings, the record's type, 3D values, axes and texts ignored */
  HWND window;
  uint32_t graph_type;
  int32_t width, height;
  const char* title;           /* null or empty: no title */
  uint32_t text_colour;        /* foreground */
  uint32_t shade_colour;
  uint32_t back_colour;
  uint8_t reserved1[12];
  uint32_t border;
  uint16_t overlap_percent, spacing; /* spacing: the gap between groups, in percent */
  uint16_t elevation, rotation, perspective, depth; /* depth in percent */
  BgrAxisSettings series, category, values;
  uint8_t reserved2[94];
  BgrDisplayAttributeSettings title_dispattr;
  uint8_t reserved3[2];
  uint32_t legend;             /* legend position */
  BgrDisplayAttributeSettings legend_dispattr; /* text defaults, also the legend's */
  uint32_t series_sort, category_sort;
  BgrDisplayAttributeSettings pie_dispattr;    /* data labels */
} BgrGraphSettings;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(BgrDisplayAttributeSettings) == 94 && offsetof(BgrDisplayAttributeSettings, text_colour) == 8 &&
                  offsetof(BgrDisplayAttributeSettings, back_colour) == 12 &&
                  offsetof(BgrDisplayAttributeSettings, fill_pattern) == 16 &&
                  offsetof(BgrDisplayAttributeSettings, autosize) == 18 &&
                  offsetof(BgrDisplayAttributeSettings, alignment) == 22 &&
                  offsetof(BgrDisplayAttributeSettings, font) == 26 &&
                  offsetof(BgrDisplayAttributeSettings, format) == 86 &&
                  offsetof(BgrDisplayAttributeSettings, display_expression) == 90,
              "display attributes of 94 bytes");
static_assert(sizeof(BgrAxisSettings) == 306 && offsetof(BgrAxisSettings, autoscale) == 4 &&
                  offsetof(BgrAxisSettings, minimum) == 8 && offsetof(BgrAxisSettings, maximum) == 16 &&
                  offsetof(BgrAxisSettings, round_to) == 24 && offsetof(BgrAxisSettings, major_divisions) == 32 &&
                  offsetof(BgrAxisSettings, minor_divisions) == 34 && offsetof(BgrAxisSettings, scale_value) == 36 &&
                  offsetof(BgrAxisSettings, scale_type) == 40 && offsetof(BgrAxisSettings, frame) == 44 &&
                  offsetof(BgrAxisSettings, primary_line) == 48 && offsetof(BgrAxisSettings, secondary_line) == 52 &&
                  offsetof(BgrAxisSettings, major_grid_line) == 56 &&
                  offsetof(BgrAxisSettings, minor_grid_line) == 60 && offsetof(BgrAxisSettings, drop_lines) == 64 &&
                  offsetof(BgrAxisSettings, origin_line) == 68 && offsetof(BgrAxisSettings, major_tic) == 72 &&
                  offsetof(BgrAxisSettings, minor_tic) == 76 && offsetof(BgrAxisSettings, shade_back_edge) == 80 &&
                  offsetof(BgrAxisSettings, dispattr) == 84 && offsetof(BgrAxisSettings, label_dispattr) == 178 &&
                  offsetof(BgrAxisSettings, data_type) == 272 && offsetof(BgrAxisSettings, round_to_unit) == 276 &&
                  offsetof(BgrAxisSettings, display_every_n_labels) == 280 &&
                  offsetof(BgrAxisSettings, min_datetime) == 282 && offsetof(BgrAxisSettings, max_datetime) == 294,
              "axis settings of 306 bytes");
static_assert(sizeof(BgrGraphSettings) == 1372 && offsetof(BgrGraphSettings, window) == 4 &&
                  offsetof(BgrGraphSettings, graph_type) == 8 && offsetof(BgrGraphSettings, width) == 12 &&
                  offsetof(BgrGraphSettings, height) == 16 && offsetof(BgrGraphSettings, title) == 20 &&
                  offsetof(BgrGraphSettings, text_colour) == 24 && offsetof(BgrGraphSettings, shade_colour) == 28 &&
                  offsetof(BgrGraphSettings, back_colour) == 32 && offsetof(BgrGraphSettings, border) == 48 &&
                  offsetof(BgrGraphSettings, overlap_percent) == 52 && offsetof(BgrGraphSettings, spacing) == 54 &&
                  offsetof(BgrGraphSettings, elevation) == 56 && offsetof(BgrGraphSettings, rotation) == 58 &&
                  offsetof(BgrGraphSettings, perspective) == 60 && offsetof(BgrGraphSettings, depth) == 62 &&
                  offsetof(BgrGraphSettings, series) == 64 && offsetof(BgrGraphSettings, category) == 370 &&
                  offsetof(BgrGraphSettings, values) == 676 && offsetof(BgrGraphSettings, title_dispattr) == 1076 &&
                  offsetof(BgrGraphSettings, legend) == 1172 && offsetof(BgrGraphSettings, legend_dispattr) == 1176 &&
                  offsetof(BgrGraphSettings, series_sort) == 1270 &&
                  offsetof(BgrGraphSettings, category_sort) == 1274 &&
                  offsetof(BgrGraphSettings, pie_dispattr) == 1278,
              "graph settings of 1372 bytes");
#endif

#endif
