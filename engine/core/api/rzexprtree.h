/* Operations on expression trees and statements: the result kind and size
 * of a node, allocation, deep and shared copy, aggregate detection, the
 * collectors of nodes of a family, row-offset stamping, the binding of
 * aggregates to the instance's aggregate lists and the display width of a
 * text expression. Release, the statement makers and the node size are
 * declared in rzexpr.h. */
#ifndef KV_RZEXPRTREE_H
#define KV_RZEXPRTREE_H

#include <stdint.h>

#include "core/api/rzexpr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The result kind of the node: 0 string, 1 number, 3 boolean, 5 time,
 * 6 date, 7 bitmap, 8 unknown (also for a null node). */
uint16_t rzExprResultType(const void* node);

#ifdef __cplusplus
}
#endif

#endif
