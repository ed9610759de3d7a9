/* The graph's exports that reach inside it: categories, series, data points
 * and their styles, and the three axes. Series, points and categories count
 * from 1; axis 0 is the series axis, 1 the category axis, 2 the value axis,
 * and every axis export answers -1 (0.0, null for texts) for another axis
 * number. Colours come out resolved by the system-colour rule; a style
 * change goes to a private copy of a shared style (-1 and the shared style
 * kept when none can be made). */
#ifndef KV_BGRDATAEXPORTS_H
#define KV_BGRDATAEXPORTS_H

#include <stdint.h>

#include "kvobinst.h"
#include "kvrzentries.h"
#include "shdt.h"

struct BgrSeries;

#ifdef __cplusplus
extern "C" {
#endif

KVEXPORT int32_t KVAPI BGR_ForceNoCoprocessor(int32_t value);
/* The graph's pool and sub-pool and the value handed to the pools'
 * debug-dump hook: its answer; -1 for no graph. */
KVEXPORT int16_t KVAPI BGR_DumpStorage(struct BgrGraph* graph, uint32_t value);

/* The font height of a text element (0-9): -1 for another element. */
KVEXPORT int16_t KVAPI BGR_GetFontHeight(struct BgrGraph* graph, int32_t element);
KVEXPORT int32_t KVAPI BGR_SetFontHeight(struct BgrGraph* graph, int32_t element, int16_t height);

/* Categories: -1 without a category list. */
KVEXPORT int32_t KVAPI BGR_GetCategoryCount(struct BgrGraph* graph);
/* A text category's own text, else the value formatted into a buffer the
 * next call reuses; null for a number out of range. */
KVEXPORT const char* KVAPI BGR_GetCategoryLabel(struct BgrGraph* graph, int32_t category);
/* The category's number (an equal one already there keeps its number); -1
 * for a negative position. */
KVEXPORT int32_t KVAPI BGR_InsertCategory(struct BgrGraph* graph, int32_t position, const char* text);
KVEXPORT int32_t KVAPI BGR_SetCategoryLabel(struct BgrGraph* graph, int32_t category, const char* text);
KVEXPORT int32_t KVAPI BGR_FindCategory(struct BgrGraph* graph, const char* text);
/* Removes the category and the point of its number from every series: 0;
 * -1 when not found. */
KVEXPORT int32_t KVAPI BGR_DeleteCategory(struct BgrGraph* graph, const char* text);
/* The same from a script value item: -2 when no value can be made of it. */
KVEXPORT int32_t KVAPI BGR_InsertCategoryObData(struct BgrGraph* graph, int32_t position, const OT_DATA_NODE* item);
KVEXPORT int16_t KVAPI BGR_FindCategoryObData(struct BgrGraph* graph, const OT_DATA_NODE* item);
KVEXPORT int32_t KVAPI BGR_DeleteCategoryObData(struct BgrGraph* graph, const OT_DATA_NODE* item);

/* Series. */
KVEXPORT int32_t KVAPI BGR_CreateSeries(struct BgrGraph* graph, const char* name, int32_t position);
KVEXPORT int32_t KVAPI BGR_DestroySeries(struct BgrGraph* graph, int32_t series);
KVEXPORT int32_t KVAPI BGR_GetSeriesByName(struct BgrGraph* graph, const char* name);
KVEXPORT struct BgrSeries* KVAPI BGR_GetSeriesBySequence(struct BgrGraph* graph, int32_t series);
KVEXPORT int32_t KVAPI BGR_GetSeriesCount(struct BgrGraph* graph);
KVEXPORT const char* KVAPI BGR_GetSeriesName(struct BgrGraph* graph, int32_t series);
KVEXPORT int32_t KVAPI BGR_SetSeriesName(struct BgrGraph* graph, int32_t series, const char* name);
KVEXPORT int32_t KVAPI BGR_SetSeriesLabel(struct BgrGraph* graph, int32_t series, const char* text);
/* Colour getters: 0 with the colour written (0 without style). Setters: 0
 * changed, 1 already that colour; -1 missing series or style. */
KVEXPORT int32_t KVAPI BGR_GetSeriesColor(struct BgrGraph* graph, int32_t series, uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_GetSeriesBkColor(struct BgrGraph* graph, int32_t series, uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_GetSeriesShadeColor(struct BgrGraph* graph, int32_t series, uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_SetSeriesColor(struct BgrGraph* graph, int32_t series, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetSeriesBkColor(struct BgrGraph* graph, int32_t series, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetSeriesShadeColor(struct BgrGraph* graph, int32_t series, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_GetSeriesFill(struct BgrGraph* graph, int32_t series, uint16_t* fill);
KVEXPORT int32_t KVAPI BGR_SetSeriesFill(struct BgrGraph* graph, int32_t series, uint32_t fill);
/* -1 null out, -2 missing series. */
KVEXPORT int32_t KVAPI BGR_GetSeriesLineColor(struct BgrGraph* graph, int32_t series, uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_SetSeriesLineColor(struct BgrGraph* graph, int32_t series, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_GetSeriesLineType(struct BgrGraph* graph, int32_t series, uint32_t* style);
KVEXPORT int32_t KVAPI BGR_GetSeriesLineTypeEx(struct BgrGraph* graph, int32_t series, uint32_t* style,
                                               int16_t* width);
KVEXPORT int32_t KVAPI BGR_SetSeriesLineType(struct BgrGraph* graph, int32_t series, uint32_t type);
/* style OR width x 256; the styles 5, 88 and 99 carry no width. */
KVEXPORT int32_t KVAPI BGR_SetSeriesLineTypeEx(struct BgrGraph* graph, int32_t series, uint32_t style,
                                               int16_t width);
KVEXPORT int32_t KVAPI BGR_GetSeriesOverlay(struct BgrGraph* graph, int32_t series, uint32_t* flag);
/* 1 (the flag cleared) in the line, pie and scatter families; else 0, a
 * set flag giving the series a solid line and its automatic symbol. */
KVEXPORT int32_t KVAPI BGR_SetSeriesOverlay(struct BgrGraph* graph, int32_t series, uint32_t flag);
KVEXPORT int32_t KVAPI BGR_GetSeriesBitmapEnum(struct BgrGraph* graph, int32_t series, int32_t* symbol);
KVEXPORT int32_t KVAPI BGR_SetSeriesBitmapEnum(struct BgrGraph* graph, int32_t series, int32_t symbol);

/* Data points of a series: -1 for a missing series unless told. */
KVEXPORT int32_t KVAPI BGR_GetItemCount(struct BgrGraph* graph, int32_t series);
/* 1 also for a missing series or point. */
KVEXPORT int32_t KVAPI BGR_ItemIsNull(struct BgrGraph* graph, int32_t series, int32_t item);
KVEXPORT int32_t KVAPI BGR_InsertItem(struct BgrGraph* graph, int32_t series, int32_t position, double value,
                                      const char* category);
/* count 2: x and value; 3: -3; another: -2. */
KVEXPORT int32_t KVAPI BGR_InsertItemDouble(struct BgrGraph* graph, int32_t series, int32_t position,
                                            const double* values, int32_t count);
/* A point from one script value item (the value) or two (x or category,
 * then the value): the position, -1 refused. */
KVEXPORT int32_t KVAPI BGR_InsertItemObData(struct BgrGraph* graph, int32_t series, int32_t position,
                                            const OT_DATA_NODE* items, int32_t count);
KVEXPORT int32_t KVAPI BGR_SetItemObData(struct BgrGraph* graph, int32_t series, int32_t item,
                                         const OT_DATA_NODE* items, int32_t count);
KVEXPORT int32_t KVAPI BGR_SetItem(struct BgrGraph* graph, int32_t series, int32_t item, double value,
                                   const char* category);
KVEXPORT int32_t KVAPI BGR_SetItemDouble(struct BgrGraph* graph, int32_t series, int32_t item,
                                         const double* values, int32_t count);
KVEXPORT int32_t KVAPI BGR_SetItemNull(struct BgrGraph* graph, int32_t series, int32_t item);
KVEXPORT int32_t KVAPI BGR_DeleteItem(struct BgrGraph* graph, int32_t series, int32_t item);
/* Dimension 0 the x (category) value, 1 the data value, 2 the series. */
KVEXPORT double KVAPI BGR_GetItemNumber(struct BgrGraph* graph, int32_t series, int32_t item, int32_t dimension);
KVEXPORT int32_t KVAPI BGR_GetItemDateTime(struct BgrGraph* graph, int32_t series, int32_t item,
                                           int32_t dimension, SH_TIME* out);
KVEXPORT const char* KVAPI BGR_GetItemString(struct BgrGraph* graph, int32_t series, int32_t item,
                                             int32_t dimension);
KVEXPORT int32_t KVAPI BGR_GetItemColor(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_GetItemBkColor(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_GetItemShadeColor(struct BgrGraph* graph, int32_t series, int32_t item,
                                             uint32_t* colour);
KVEXPORT int32_t KVAPI BGR_GetItemFill(struct BgrGraph* graph, int32_t series, int32_t item, uint16_t* fill);
KVEXPORT int32_t KVAPI BGR_SetItemColor(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetItemBkColor(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetItemShadeColor(struct BgrGraph* graph, int32_t series, int32_t item,
                                             uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetItemFill(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t fill);
/* The point back on its series' style. */
KVEXPORT int32_t KVAPI BGR_ResetItemColors(struct BgrGraph* graph, int32_t series, int32_t item);
/* -1 null out, -2 missing series. */
KVEXPORT int32_t KVAPI BGR_GetItemLineColor(struct BgrGraph* graph, int32_t series, int32_t item,
                                            uint32_t* colour);
/* -1 missing point, -2 no style to copy. */
KVEXPORT int32_t KVAPI BGR_SetItemLineColor(struct BgrGraph* graph, int32_t series, int32_t item,
                                            uint32_t colour);
KVEXPORT int32_t KVAPI BGR_GetItemLineType(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t* style);
KVEXPORT int32_t KVAPI BGR_GetItemLineTypeEx(struct BgrGraph* graph, int32_t series, int32_t item,
                                             uint32_t* style, int16_t* width);
KVEXPORT int32_t KVAPI BGR_SetItemLineType(struct BgrGraph* graph, int32_t series, int32_t item, uint32_t type);
KVEXPORT int32_t KVAPI BGR_SetItemLineTypeEx(struct BgrGraph* graph, int32_t series, int32_t item,
                                             uint32_t style, int16_t width);
KVEXPORT int32_t KVAPI BGR_GetItemBitmapEnum(struct BgrGraph* graph, int32_t series, int32_t item,
                                             int32_t* symbol);
/* -1 for 77 (a picture is set by name) and a missing point; -2 no memory. */
KVEXPORT int32_t KVAPI BGR_SetItemBitmapEnum(struct BgrGraph* graph, int32_t series, int32_t item,
                                             int32_t symbol);
KVEXPORT int32_t KVAPI BGR_GetItemPieExplodePercent(struct BgrGraph* graph, int32_t series, int32_t item,
                                                    int32_t* percent);
/* 0 to 500 taken: 0; another -1. */
KVEXPORT int32_t KVAPI BGR_SetItemPieExplodePercent(struct BgrGraph* graph, int32_t series, int32_t item,
                                                    int32_t percent);
/* 1 when values of the kind may stand on the axis (the category or value
 * axis taking the kind, its old points removed); 0 when not. */
KVEXPORT int32_t KVAPI BGR_ValidItemDataType(struct BgrGraph* graph, int32_t axis, uint32_t kind);

#ifdef __cplusplus
}
#endif

#endif
