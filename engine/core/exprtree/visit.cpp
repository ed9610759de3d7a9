// The walks that look at a tree without changing its shape: aggregate
// detection, the collectors and row-offset stamping.
#include <string.h>

#include "core/exprtree/fields.h"
#include "kvstg.h"

using exprtree::field;

namespace {

// Collects the nodes for which match() holds, without looking into them;
// take() appends what a match gives and answers whether the walk stops
// there (false: it looks into the match all the same).
template <typename M, typename T>
void collect(const void* node, M match, T take) {
  if (!node) return;
  const RZ_OPCODE_INFO* info = exprtree::info_of(node);
  if (!info) return;
  if (match(exprtree::opcode_of(node), info) && take(node)) return;
  exprtree::for_each_child(node, info, [&](const void* child) { collect(child, match, take); });
}

bool append(RZ_EXPR_COLLECTOR* collector, const void* item) {
  shlist_insert(collector->list, const_cast<void*>(item));
  return true;
}

void collect_family(RZ_EXPR_COLLECTOR* collector, const void* node, uint8_t family) {
  collect(node, [&](uint16_t, const RZ_OPCODE_INFO* info) { return info->family == family; },
          [&](const void* match) { return append(collector, match); });
}

}  // namespace

extern "C" int rzExprHasAggregate(const void* node) {
  if (!node) return 0;
  const RZ_OPCODE_INFO* info = exprtree::info_of(node);
  if (!info) return 0;
  if (info->family == RZ_EXPR_FAMILY_AGGREGATE || info->family == RZ_EXPR_FAMILY_AGGREF) return 1;
  int found = 0;
  exprtree::for_each_child(node, info, [&](const void* child) { found = found || rzExprHasAggregate(child); });
  return found;
}

extern "C" void rzCollectColumnRefs(RZ_EXPR_COLLECTOR* collector, const void* node) {
  collect_family(collector, node, RZ_EXPR_FAMILY_COLUMN);
}

extern "C" void rzCollectCrosstabFunctions(RZ_EXPR_COLLECTOR* collector, const void* node) {
  collect_family(collector, node, RZ_EXPR_FAMILY_CROSSTAB);
}

extern "C" void rzCollectCrosstabRefs(RZ_EXPR_COLLECTOR* collector, const void* node) {
  collect_family(collector, node, RZ_EXPR_FAMILY_CREF);
}

extern "C" void rzCollectFunctionCalls(RZ_EXPR_COLLECTOR* collector, const void* node) {
  collect(node, [](uint16_t, const RZ_OPCODE_INFO* info) { return info->family == RZ_EXPR_FAMILY_CALL; },
          [&](const void* call) {
            const char* name = *field<const char*>(call, 4);
            if (name) {
              size_t length = strlen(name);
              char* resource = static_cast<char*>(kvstg_alc(collector->pool, length + 5, collector->sub));
              if (resource) {
                memcpy(resource, name, length);
                memcpy(resource + length, ".fun", 5);
                append(collector, resource);
              }
            }
            return false;  // the arguments may call functions too
          });
}

extern "C" void rzExprSetRowOffset(RZ_INSTANCE*, void* node, int16_t row_offset) {
  if (!node) return;
  const RZ_OPCODE_INFO* info = exprtree::info_of(node);
  if (!info) return;
  for (uint8_t i = 0; i < info->operand_count; ++i)
    if (info->operands[i].form == RZ_OPERAND_ROW_OFFSET) *field<int16_t>(node, info->operands[i].offset) = row_offset;
  exprtree::for_each_child(node, info, [&](void** child) { rzExprSetRowOffset(nullptr, *child, row_offset); });
}
