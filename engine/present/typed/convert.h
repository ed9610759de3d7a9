// One typed value converted to a table column's form.
#ifndef KV_TYPED_CONVERT_H
#define KV_TYPED_CONVERT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzcolumn.h"

// The answers of a conversion.
constexpr int16_t kValueFits = 0, kValueMisfit = -10, kColumnCountMisfit = -11, kBadDateText = -12,
                  kNoMemory = -1;

// Whether a value of the type code may be loaded into the column: a text
// into any column, numbers into a number column, a date-time record into a
// datetime, date or time column as its code says.
bool rzValueFitsColumn(uint8_t code, uint8_t column_type);

// A new block of the instance's pool with the item converted to the
// column's form, in *block; kValueFits or the failure's answer.
int16_t rzValueConvert(RZ_INSTANCE* instance, const RZ_COLUMN& column, uint8_t code, const void* item, void** block);

#endif
