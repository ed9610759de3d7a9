// The graph types: their rows of the generated type table and their names.
#include "graph/api/bgrtypes.h"

#include "bgrgraphtypes.h"

// Looks a graph type up by its number in one table, so settings, family and name share one limit;
// a number past it gives -1 and leaves info untouched, or loads the name kept for invalid types.
extern "C" int32_t BgrGraphTypeSettings(uint32_t type, BgrGraphTypeInfo* info) {
  if (type >= BGR_GRAPH_TYPE_COUNT) return -1;
  const BgrGraphTypeRow& row = kBgrGraphTypes[type];
  info->family = row.family;
  info->is3D = row.is3D;
  info->solid = row.solid;
  info->stacked = row.stacked;
  info->elevation = row.elevation;
  info->rotation = row.rotation;
  info->perspective = row.perspective;
  info->depth = row.depth;
  return 0;
}

extern "C" int32_t BgrGraphTypeFamily(uint32_t type) {
  return type < BGR_GRAPH_TYPE_COUNT ? kBgrGraphTypes[type].family : -1;
}

extern "C" int32_t BgrGraphTypeName(HINSTANCE module, uint32_t type, char* buffer, int32_t size) {
  // Name ids follow the type numbers, so type 2 loads the base id + 2.
  const UINT id = type < BGR_GRAPH_TYPE_COUNT ? BGR_TYPE_NAME_BASE + type : BGR_TYPE_NAME_INVALID;
  return LoadStringA(module, id, buffer, size);
}
