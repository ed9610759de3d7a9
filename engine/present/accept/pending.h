// Functions of other parts of the presentation that acceptance calls,
// with least definitions until they land.
#ifndef KV_ACCEPT_PENDING_H
#define KV_ACCEPT_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

// PENDING: lookup
/* The data value of a display text of the table column's code table (a
 * pool text), or null for the null value; takes ownership of the text. */
char* rzCodeTableTextToValue(RZ_INSTANCE* instance, char* text, int16_t column);

// PENDING: lookup
/* The data value of a drop-down child column's display text: a new pool
 * text, or null. */
char* rzDropChildDataValue(RZ_INSTANCE* instance, RZ_OBJECT* column_object, const char* text);

#ifdef __cplusplus
}
#endif

#endif
