/* The business graph's exports beyond those the runtime binds (declared in
 * kvrzentries.h): lifetime, drawing, type and 3D settings, colours, title,
 * legend, data types, sorts, resets and test data. Setters answer 0 when
 * they changed something, 1 when the value was set already or clamped,
 * negative when they refuse. */
#ifndef KV_BGREXPORTS_H
#define KV_BGREXPORTS_H

#include <stdint.h>

#include "kvrzentries.h"

struct RZ_IMPORT_REQUEST;

#ifdef __cplusplus
extern "C" {
#endif

/* A graph with the built-in defaults in a new sub-pool of the pool, or
 * null. */
KVEXPORT struct BgrGraph* KVAPI BGR_CreateGraph(struct obThis* C, struct KVSTG_POOL* pool, HWND window,
                                                int32_t width, int32_t height);
/* A copy in a new sub-pool of the source's pool, or of the given pool (a
 * null session keeps the source's). */
KVEXPORT struct BgrGraph* KVAPI BGR_CopyGraph(struct BgrGraph* graph);
KVEXPORT struct BgrGraph* KVAPI BGR_CopyGraphAcrossStorage(struct BgrGraph* graph, struct obThis* C,
                                                           struct KVSTG_POOL* pool);
/* The last graph created, re-created or copied on the thread. */
KVEXPORT struct BgrGraph* KVAPI BGR_GetLastGraph(void);

/* Drawing straight into the target, without the cached bitmap: 0. */
KVEXPORT int32_t KVAPI BGR_ShowGraphDirect(struct BgrGraph* graph, HDC reference, HDC target, int32_t x, int32_t y,
                                           int32_t width, int32_t height);
/* Renders into the cached bitmap: 0, -1 when no bitmap could be made. */
KVEXPORT int32_t KVAPI BGR_UpdateGraph(struct BgrGraph* graph, HDC reference);
/* The drawing onto the clipboard as a bitmap: 0; -1 no bitmap; -2 the
 * clipboard could not be opened. */
KVEXPORT int32_t KVAPI BGR_Clipboard(struct BgrGraph* graph);

KVEXPORT int32_t KVAPI BGR_GetGraphType(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_Set3D(struct BgrGraph* graph, int32_t flag);
KVEXPORT int32_t KVAPI BGR_Get3D(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_Set3DObjects(struct BgrGraph* graph, int32_t flag);
KVEXPORT int32_t KVAPI BGR_Get3DObjects(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_SetStacked(struct BgrGraph* graph, int32_t flag);
KVEXPORT int32_t KVAPI BGR_GetStacked(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetElevation(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetRotation(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetPerspective(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetDepth(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetGap(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetOverlap(struct BgrGraph* graph);

KVEXPORT int32_t KVAPI BGR_SetAllColors(struct BgrGraph* graph, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetAllBkColors(struct BgrGraph* graph, uint32_t colour);
KVEXPORT uint32_t KVAPI BGR_GetColor(struct BgrGraph* graph);
KVEXPORT uint32_t KVAPI BGR_GetBkColor(struct BgrGraph* graph);
KVEXPORT uint32_t KVAPI BGR_GetShadeColor(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_SetFill(struct BgrGraph* graph, uint32_t fill);
KVEXPORT uint32_t KVAPI BGR_GetFill(struct BgrGraph* graph);

KVEXPORT const char* KVAPI BGR_GetTitle(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_GetLegend(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_SetBorder(struct BgrGraph* graph, int32_t flag);
KVEXPORT int32_t KVAPI BGR_GetBorder(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_SetXisString(struct BgrGraph* graph, int32_t flag);
KVEXPORT int32_t KVAPI BGR_GetXisString(struct BgrGraph* graph);

/* Data types of the axes (1 text to 5 time): -1 when changes are not
 * allowed, -2 without the axis, 1 unchanged, else the axis's answer. */
KVEXPORT int32_t KVAPI BGR_SetSeriesDataType(struct BgrGraph* graph, uint32_t kind);
KVEXPORT int32_t KVAPI BGR_SetCategoryDataType(struct BgrGraph* graph, uint32_t kind);
KVEXPORT int32_t KVAPI BGR_SetValueDataType(struct BgrGraph* graph, uint32_t kind);
/* -1 for a null pointer, else 0 with the type stored through it. */
KVEXPORT int32_t KVAPI BGR_GetSeriesDataType(struct BgrGraph* graph, uint32_t* kind);
KVEXPORT int32_t KVAPI BGR_GetCategoryDataType(struct BgrGraph* graph, uint32_t* kind);
KVEXPORT int32_t KVAPI BGR_GetValueDataType(struct BgrGraph* graph, uint32_t* kind);
KVEXPORT int32_t KVAPI BGR_SetAllowDataTypeChange(struct BgrGraph* graph, int32_t flag);
KVEXPORT int32_t KVAPI BGR_GetSeriesSort(struct BgrGraph* graph, uint32_t* order);
KVEXPORT int32_t KVAPI BGR_GetCategorySort(struct BgrGraph* graph, uint32_t* order);

/* what: 0 everything, 1 keeps the categories, 2 keeps the series, 3 keeps
 * series and categories; -1 for another. */
KVEXPORT int32_t KVAPI BGR_Reset(struct BgrGraph* graph, int32_t what);
KVEXPORT int32_t KVAPI BGR_CreateTestData(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_CreateSampleData(struct BgrGraph* graph, int32_t several);
/* Points from the rows of the request (the import request of the rows'
 * import): the rows imported, or a negative code. */
KVEXPORT int32_t KVAPI BGR_Import(struct BgrGraph* graph, struct RZ_IMPORT_REQUEST* request);
/* Points as rows into the file in the format (1 Excel, 2 text, 3 CSV, 4
 * SYLK, 5 and 6 WKS, 7 DIF, 8 dBase 2, 9 dBase 3, 10 SQL, 11 clipboard);
 * a null or empty file asks the user. The writer's end, 1 cancelled, -1. */
KVEXPORT int32_t KVAPI BGR_SaveAs(struct BgrGraph* graph, const char* file, int16_t format, int16_t headings);

/* The expression anchor lent to a dialog: built when missing (with the
 * dialog's option), re-parented and handed out; -1 when none can be had.
 * Release gives it back to the graph; Destroy answers 1 while it is lent. */
KVEXPORT int32_t KVAPI BGR_GetExpressionAnchor(struct BgrGraph* graph, HWND* anchor);
KVEXPORT int32_t KVAPI BGR_SetExpressionAnchor(struct BgrGraph* graph, HWND parent, HWND* anchor);
KVEXPORT int32_t KVAPI BGR_SetExpressionAnchorEx(struct BgrGraph* graph, HWND parent, HWND* anchor, int32_t option);
KVEXPORT int32_t KVAPI BGR_ReleaseExpressionAnchor(struct BgrGraph* graph);
KVEXPORT int32_t KVAPI BGR_DestroyExpressionAnchor(struct BgrGraph* graph);
/* The anchor column of a text element's expression (1-9), -1 for another. */
KVEXPORT int32_t KVAPI BGR_GetExpressionComputeColumnNumber(struct BgrGraph* graph, int16_t element);
/* The exchange records of an axis (0-2) and of a text element (0-9): 0, or
 * -1 for another. */
KVEXPORT int32_t KVAPI BGR_GetAxisValues(struct BgrGraph* graph, int32_t axis, BgrAxisSettings* settings);
KVEXPORT int32_t KVAPI BGR_GetDisplayAttributes(struct BgrGraph* graph, int32_t element,
                                                BgrDisplayAttributeSettings* attributes);
/* The name of an element kind, in a buffer the next call reuses. */
KVEXPORT const char* KVAPI BGR_GetClickedObjectTypeName(int32_t kind);

#ifdef __cplusplus
}
#endif

#endif
