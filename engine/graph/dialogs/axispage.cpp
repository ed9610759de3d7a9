// The axis page's rules that do not depend on its dialog: the line lists'
// entries and which parts of the page a graph and axis enable.
#include "dialogs_local.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrtypes.h"

uint32_t BgrLineItemOfStyle(uint32_t style) { return style <= 4 ? style + 1 : 0; }

uint32_t BgrLineStyleOfItem(uint32_t item) { return item >= 1 && item <= 5 ? item - 1 : 5; }

BgrAxisEnabling BgrAxisEnablingOf(const BgrGraph* graph, int32_t axis) {
  BgrAxisEnabling e = {};
  const int32_t family = BgrGraphTypeFamily(graph->type);
  const bool pie = family == BGR_FAMILY_PIE, scatter = family == BGR_FAMILY_SCATTER;
  e.usable = !pie && !(axis == 0 && !graph->is3D);
  if (!e.usable) return e;
  e.bounds = axis == 2 || (axis == 1 && scatter);
  const bool allowed = graph->allowDataTypeChange != 0;
  e.dataType = (axis == 1 && allowed) || (axis == 2 && allowed && !graph->stacked);
  e.scaleParts = axis == 2 || scatter;
  e.dropLines = axis != 0 && (family == BGR_FAMILY_AREA || family == BGR_FAMILY_LINE || scatter);
  e.view3D = graph->is3D != 0;
  return e;
}
