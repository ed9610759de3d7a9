// Converting one argument in place through the matrix: an empty cell fails
// the argument; a character-array parameter or argument takes one of the two
// character-array converters once its cell has been found not empty.
#include "core/api/otargconv.h"

OBEXPORT int OBAPI ot_argcnv_convert(obThis* ctx, OT_DATA_NODE* item, uint16_t from, int from_array, uint16_t to,
                                     int to_array) {
  const OT_ARGCNV_FN cell = ot_argcnv_entry(from, to);
  if (!cell) return 0;
  if (to_array && to == OT_CHARACTER) return ot_argcnv_string_to_chararray(ctx, item);
  if (from_array && from == OT_CHARACTER) return ot_argcnv_chararray_to_string(ctx, item);
  return cell(ctx, item);
}
