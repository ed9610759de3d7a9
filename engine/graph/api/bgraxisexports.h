/* The exports of a graph's three axes (0 series, 1 category, 2 value). An
 * axis number outside 0-2 answers -1 (0.0 for doubles, null for texts) and
 * changes nothing. Setters that mark the graph changed do so before the
 * value is checked. */
#ifndef KV_BGRAXISEXPORTS_H
#define KV_BGRAXISEXPORTS_H

#include <stdint.h>

#include "kvrzentries.h"
#include "shdt.h"

#ifdef __cplusplus
extern "C" {
#endif

KVEXPORT int32_t KVAPI BGR_GetAxisAutoScale(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisValueType(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisScaleType(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisFrame(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisPrimaryLine(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisSecondaryLine(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisMajorGridLine(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisMinorGridLine(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisDropLines(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisOriginLine(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisMajorTic(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisMinorTic(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisShadeBackEdge(struct BgrGraph* graph, int32_t axis);
KVEXPORT int16_t KVAPI BGR_GetAxisMajorDivs(struct BgrGraph* graph, int32_t axis);
KVEXPORT int16_t KVAPI BGR_GetAxisMinorDivs(struct BgrGraph* graph, int32_t axis);
KVEXPORT double KVAPI BGR_GetAxisMinVal(struct BgrGraph* graph, int32_t axis);
KVEXPORT double KVAPI BGR_GetAxisMaxVal(struct BgrGraph* graph, int32_t axis);
KVEXPORT double KVAPI BGR_GetAxisRoundTo(struct BgrGraph* graph, int32_t axis);
KVEXPORT const char* KVAPI BGR_GetAxisLabel(struct BgrGraph* graph, int32_t axis);
KVEXPORT int32_t KVAPI BGR_GetAxisLabelEveryN(struct BgrGraph* graph, int32_t axis, uint16_t* every);
KVEXPORT int32_t KVAPI BGR_GetAxisRoundToUnit(struct BgrGraph* graph, int32_t axis, uint32_t* unit);
/* -1 when the axis holds no such bound. */
KVEXPORT int32_t KVAPI BGR_GetAxisMinValDateTime(struct BgrGraph* graph, int32_t axis, SH_TIME* out);
KVEXPORT int32_t KVAPI BGR_GetAxisMaxValDateTime(struct BgrGraph* graph, int32_t axis, SH_TIME* out);
/* The bound as text into the buffer; null unless the axis holds numbers
 * or date-times. */
KVEXPORT char* KVAPI BGR_GetAxisMinValString(struct BgrGraph* graph, int32_t axis, char* buffer, int32_t size);
KVEXPORT char* KVAPI BGR_GetAxisMaxValString(struct BgrGraph* graph, int32_t axis, char* buffer, int32_t size);

KVEXPORT int32_t KVAPI BGR_SetAxisAutoScale(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisValueType(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisScaleType(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisFrame(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisPrimaryLine(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisSecondaryLine(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisMajorGridLine(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisMinorGridLine(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisDropLines(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisOriginLine(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisMajorTic(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisMinorTic(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisShadeBackEdge(struct BgrGraph* graph, int32_t axis, uint32_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisMajorDivs(struct BgrGraph* graph, int32_t axis, int16_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisMinorDivs(struct BgrGraph* graph, int32_t axis, int16_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisLabelEveryN(struct BgrGraph* graph, int32_t axis, uint16_t value);
KVEXPORT int32_t KVAPI BGR_SetAxisRoundTo(struct BgrGraph* graph, int32_t axis, double value);
/* 0, or -1 when the unit does not suit the axis's data type. */
KVEXPORT int32_t KVAPI BGR_SetAxisRoundToUnit(struct BgrGraph* graph, int32_t axis, uint32_t unit);
KVEXPORT int32_t KVAPI BGR_SetAxisLabel(struct BgrGraph* graph, int32_t axis, const char* text);
/* 0; 1 no number axis; -1 the minimum would not lie below the maximum. */
KVEXPORT int32_t KVAPI BGR_SetAxisMinVal(struct BgrGraph* graph, int32_t axis, const double* value);
KVEXPORT int32_t KVAPI BGR_SetAxisMaxVal(struct BgrGraph* graph, int32_t axis, const double* value);
KVEXPORT int32_t KVAPI BGR_SetAxisMinMaxVal(struct BgrGraph* graph, int32_t axis, const double* minimum,
                                            const double* maximum);
/* 0; -1 no memory; -2 not accepted; -3 not before the maximum. */
KVEXPORT int32_t KVAPI BGR_SetAxisMinValDateTime(struct BgrGraph* graph, int32_t axis, const SH_TIME* value);
/* 0; -1 no minimum yet; -2 no memory; -3 not accepted; -4 not after the
 * minimum. */
KVEXPORT int32_t KVAPI BGR_SetAxisMaxValDateTime(struct BgrGraph* graph, int32_t axis, const SH_TIME* value);
/* 0; -5, -6 no memory; -1, -2 minimum or maximum not accepted; -3 minimum
 * not before maximum. */
KVEXPORT int32_t KVAPI BGR_SetAxisMinMaxValDateTime(struct BgrGraph* graph, int32_t axis, const SH_TIME* minimum,
                                                    const SH_TIME* maximum);
/* Both bounds from texts read by the axis's data type: 0 or negative. */
KVEXPORT int32_t KVAPI BGR_SetAxisMinMaxValString(struct BgrGraph* graph, int32_t axis, const char* minimum,
                                                  const char* maximum);

#ifdef __cplusplus
}
#endif

#endif
