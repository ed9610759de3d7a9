// The kinds a sort key takes while a sort compares a plain column reference
// on the stored items: unassigned opcodes, so that no expression node ever
// carries them.
#ifndef RZ_ROWS_SORT_SORT_LOCAL_H
#define RZ_ROWS_SORT_SORT_LOCAL_H

#include <stdint.h>

enum : uint16_t {
  RZ_SORT_DIRECT_NUMBER = 219,
  RZ_SORT_DIRECT_CHAR = 220,
  RZ_SORT_DIRECT_DATETIME = 221,
  RZ_SORT_DIRECT_DATE = 222,
  RZ_SORT_DIRECT_TIME = 223,
  RZ_SORT_DIRECT_DECIMAL = 224,
  RZ_SORT_DIRECT_LONG = 225,
  RZ_SORT_DIRECT_REAL = 226,
  RZ_SORT_DIRECT_ULONG = 227,
};

#endif
