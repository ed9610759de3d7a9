// The count of open response windows of a session.
// UNFINISHED: response windows are not made yet, so none is ever open.
#include "fnrtstate.h"

OBEXPORT int32_t OBAPI FN_RtRespCnt(obThis*) { return 0; }
