/* The lists of the graph settings pages filled with the names of setting
 * codes. Each filler empties the list and adds the names in the order the
 * page shows them; the page selects the current value afterwards unless
 * the filler says otherwise. */
#ifndef KV_BGRNAMELISTS_H
#define KV_BGRNAMELISTS_H

#include <stdint.h>

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "String" when strings are allowed, then "Number", "Date", "Time",
 * "DateTime": 0. */
int32_t BgrFillDataTypeList(HWND dialog, int32_t control, int32_t allowStrings);
/* The text elements of a graph of the type: the title and the legend, then
 * the six axis texts, or for a pie graph its labels. The control may be a
 * list box or a combo box: 0. */
int32_t BgrFillTextElementList(HWND dialog, int32_t control, uint32_t graphType);
/* The legend positions: none, bottom, top, left, right: 0. */
int32_t BgrFillLegendList(HWND dialog, int32_t control);
/* The round-to units an axis of the data type offers (1 text to 5 time).
 * A text or number axis has its one unit, selected, and the list disabled;
 * a date-time, date or time axis has its units and then the default,
 * selected, with the list enabled: 0. */
int32_t BgrFillRoundToUnitList(HWND dialog, int32_t control, uint32_t dataType);
/* The scale types: linear alone for a pie graph (answer 0, the page
 * disables the list), otherwise all three (answer 1). */
int32_t BgrFillScaleTypeList(HWND dialog, int32_t control, uint32_t graphType);
/* The sort orders, font styles and tic kinds (none, outside, inside,
 * both): 0. */
int32_t BgrFillSortOrderList(HWND dialog, int32_t control);
int32_t BgrFillFontStyleList(HWND dialog, int32_t control);
int32_t BgrFillTicKindList(HWND dialog, int32_t control);
/* The one value type the graph type shows: accumulated for the stacked
 * bar and column types, percentage for the pies, real values otherwise: 0
 * (the page disables the list). */
int32_t BgrFillValueTypeList(HWND dialog, int32_t control, uint32_t graphType);

/* The code itself when the table holds it, 99 otherwise (the tables of
 * BGR_NAMES_*; the data types 1 to 5, the text elements 1 to 9). */
int32_t BgrCheckSettingCode(int32_t table, int32_t code);
/* An element id 0 to 9 itself, 99 otherwise. */
int32_t BgrCheckElementId(int32_t id);

#ifdef __cplusplus
}
#endif

#endif
