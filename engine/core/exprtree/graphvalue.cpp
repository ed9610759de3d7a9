// The value record of a graph object from a typed value.
#include <string.h>

#include "core/api/rzexprtree.h"

extern "C" int rzGraphValueRecord(RZ_GRAPH_VALUE* record, const RZ_TYPED_VALUE* descriptor) {
  record->type = descriptor->type;
  record->second = descriptor->second;
  bool integer = descriptor->type == RZX_LONG || descriptor->type == RZX_INT || descriptor->type == RZX_INTEGER;
  if (!integer || descriptor->null_flag != 0 || !descriptor->value) return -1;
  record->null_flag = static_cast<uint16_t>(descriptor->null_flag);
  memcpy(&record->value, descriptor->value, sizeof record->value);
  return 0;
}
