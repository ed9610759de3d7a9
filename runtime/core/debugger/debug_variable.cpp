// The value item of a variable the debugger watches: the item that the
// variable's reference was resolved to when its descriptor was built.
#include "core/api/rtdebug.h"

OBEXPORT OT_DATA_NODE* OBAPI rt_watchpoint_value_ptr(obThis*, RT_VAR_DESCRIPTOR* descriptor) {
  return descriptor ? descriptor->variable : nullptr;
}
