// The exports that lend a graph's expression anchor to a dialog, read the
// exchange records of its axes and text elements, and name the element
// kinds.
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"

namespace {

const UINT kKindNames = 1600, kHighKindNames = 1562;

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI BGR_GetExpressionAnchor(BgrGraph* graph, HWND* anchor) {
  if (!graph || !anchor) return -1;
  if (!graph->anchorWindow) graph->BuildAnchor(0);
  *anchor = graph->anchorWindow;
  return *anchor ? 0 : -1;
}

KVEXPORT int32_t KVAPI BGR_SetExpressionAnchorEx(BgrGraph* graph, HWND parent, HWND* anchor, int32_t option) {
  if (!graph) return -1;
  if (!graph->anchorWindow) graph->BuildAnchor(option);
  if (!graph->anchorWindow) return -1;
  SetParent(graph->anchorWindow, parent);
  graph->anchorOwned = 0;
  if (anchor) *anchor = graph->anchorWindow;
  return 0;
}

KVEXPORT int32_t KVAPI BGR_SetExpressionAnchor(BgrGraph* graph, HWND parent, HWND* anchor) {
  return BGR_SetExpressionAnchorEx(graph, parent, anchor, 0);
}

KVEXPORT int32_t KVAPI BGR_ReleaseExpressionAnchor(BgrGraph* graph) {
  if (!graph) return -1;
  graph->anchorOwned = 1;
  return 0;
}

KVEXPORT int32_t KVAPI BGR_DestroyExpressionAnchor(BgrGraph* graph) {
  if (!graph) return -1;
  if (!graph->anchorOwned) return 1;
  graph->DestroyOwnedAnchor();
  return 0;
}

KVEXPORT int32_t KVAPI BGR_GetExpressionComputeColumnNumber(BgrGraph* graph, int16_t element) {
  // An element outside 1..9 has no column.
  if (!graph || element < 1 || element > 9) return -1;
  return graph->anchorColumns[element - 1];
}

KVEXPORT int32_t KVAPI BGR_GetAxisValues(BgrGraph* graph, int32_t axis, BgrAxisSettings* settings) {
  BgrAxis* a = graph ? graph->Axis(axis) : nullptr;
  if (!a || !settings) return -1;
  return a->GetExchange(settings);
}

KVEXPORT int32_t KVAPI BGR_GetDisplayAttributes(BgrGraph* graph, int32_t element,
                                                BgrDisplayAttributeSettings* attributes) {
  BgrDisplayAttributes* a = graph ? graph->TextAttributes(element) : nullptr;
  if (!a || !attributes) return -1;
  return a->GetExchange(attributes);
}

KVEXPORT const char* KVAPI BGR_GetClickedObjectTypeName(int32_t kind) {
  // One buffer for the library, reused by the next call (per thread).
  thread_local char t_name[19];
  t_name[0] = 0;
  if (kind >= 0) LoadStringA(bgrModule(), (UINT)(kind < 50 ? kKindNames + kind : kHighKindNames + kind), t_name,
                             sizeof t_name);
  return t_name;
}

}  // extern "C"
