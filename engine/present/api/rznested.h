/* Nested reports as the other presentation parts use them. */
#ifndef KV_RZNESTED_H
#define KV_RZNESTED_H
#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Object callback over the report objects (rzForEachObject, kind 11): the
 * argument points to an int, nonzero switching the object's nested reports
 * to print mode, 0 back to screen mode. */
int rzNestedSetPrintMode(RZ_INSTANCE* parent, RZ_OBJECT* report_object, void* argument);

#ifdef __cplusplus
}
#endif
#endif
