/* Registration of the edit-mask field class "KVEDIT70" and its spin class
 * "spin" under the runtime library's instance, for the control module's
 * start-up and teardown. */
#ifndef KV_KVECLASSES_H
#define KV_KVECLASSES_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
/* 1 when both classes were registered, 0 when one was refused (the first
 * may then stay registered). Reads the locale and behaviour settings. */
int kveRegisterClasses(void);
/* Unregisters both classes; a nonzero argument does nothing. */
int kveUnregisterClasses(int keep);
KV_END_C

#endif
