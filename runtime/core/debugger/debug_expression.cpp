// Expressions the debugger asks to evaluate (breakpoint conditions).
// UNFINISHED: they are compiled through the script compiler's library,
// which this runtime does not load: no expression can be evaluated.
#include "core/api/rtdebug.h"

OBEXPORT int32_t OBAPI ob_cm_evaluate_expression(obThis*, const char*, OT_DATA_NODE*) { return 0; }
