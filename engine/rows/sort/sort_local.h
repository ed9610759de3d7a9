// The kinds a sort key takes while a sort compares a plain column reference
// on the stored items (unassigned opcodes, so that no expression node ever
// carries them), and the comparison of such keys.
#ifndef RZ_ROWS_SORT_SORT_LOCAL_H
#define RZ_ROWS_SORT_SORT_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzexpr.h"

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

inline bool rzSortIsDirect(uint16_t kind) { return kind >= RZ_SORT_DIRECT_NUMBER && kind <= RZ_SORT_DIRECT_ULONG; }

// The column a switched key reads: its statement's tree is the reference.
inline int16_t rzSortDirectColumn(const RZ_STATEMENT* s) {
  return static_cast<int16_t>(static_cast<const RZ_COLUMN_REF*>(s->tree)->column);
}

// One switched key's order of two loaded items of its column (null for a
// null item), as rzTableSortCmp takes it: 0 when they are equal, else
// negative when a sorts first; a descending key reverses every order but
// one a null decided.
extern "C" int rzSortDirectCompare(uint16_t kind, uint8_t descending, const void* a, const void* b);
// The size of the value that such a key reads at a (not null) item: the
// text with its terminator, or the fixed size of the column's type.
extern "C" size_t rzSortDirectValueSize(uint16_t kind, const void* item);

#endif
