/* The graph script functions: the methods of the graph control, and the
 * graph methods of the Rowscriber control and the data store, which the
 * runtime binds late by these export names. Each is called with the call
 * context (the session's runtime context, FNGR_CALL_CONTEXT) and the
 * call's argument count, sets the method's result and answers 1; SaveAs
 * and ImportFile answer 0 after refusing in a protected session. One
 * function serves every overload of its method: it tells them apart by
 * the argument count and by the type codes of the value items. */
#ifndef KV_BGRSCRIPT_H
#define KV_BGRSCRIPT_H

#include <stdint.h>

#include "kvapi.h"

struct obThis;
typedef struct obThis FNGR_CALL_CONTEXT;

#define FNGR_FUNCTION(name) KVEXPORT int32_t KVAPI fngr##name(FNGR_CALL_CONTEXT* ctx, uint32_t argc)

#ifdef __cplusplus
extern "C" {
#endif

/* Categories and series. */
FNGR_FUNCTION(AddCategory);
FNGR_FUNCTION(InsertCategory);
FNGR_FUNCTION(DeleteCategory);
FNGR_FUNCTION(FindCategory);
FNGR_FUNCTION(CategoryCount);
FNGR_FUNCTION(CategoryName);
FNGR_FUNCTION(AddSeries);
FNGR_FUNCTION(InsertSeries);
FNGR_FUNCTION(DeleteSeries);
FNGR_FUNCTION(FindSeries);
FNGR_FUNCTION(SeriesCount);
FNGR_FUNCTION(SeriesName);
FNGR_FUNCTION(DataCount);

/* Data points. */
FNGR_FUNCTION(AddData);
FNGR_FUNCTION(InsertData);
FNGR_FUNCTION(ModifyData);
FNGR_FUNCTION(DeleteData);
FNGR_FUNCTION(GetData);
FNGR_FUNCTION(GetDataValue);
FNGR_FUNCTION(GetDataPieExplode);
FNGR_FUNCTION(SetDataPieExplode);
FNGR_FUNCTION(ResetDataColors);

/* Styles of points and series. */
FNGR_FUNCTION(DataStyleColor);
FNGR_FUNCTION(DataStyleFillPat);
FNGR_FUNCTION(DataStyleLine);
FNGR_FUNCTION(DataStyleSymType);
FNGR_FUNCTION(SeriesStyleBool);
FNGR_FUNCTION(SeriesStyleColor);
FNGR_FUNCTION(SeriesStyleFillPat);
FNGR_FUNCTION(SeriesStyleLine);
FNGR_FUNCTION(SeriesStyleSymType);
FNGR_FUNCTION(SetDataStyle);
FNGR_FUNCTION(SetSeriesStyle);

/* The whole graph: clipboard, imports, saving, reset, hit test. */
FNGR_FUNCTION(Clipboard);
FNGR_FUNCTION(ImportClipboard);
FNGR_FUNCTION(ImportFile);
FNGR_FUNCTION(ImportString);
FNGR_FUNCTION(SaveAs);
FNGR_FUNCTION(Reset);
FNGR_FUNCTION(ObjectAtPointer);

#ifdef __cplusplus
}
#endif

#endif
