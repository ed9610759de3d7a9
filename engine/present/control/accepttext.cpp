// Accepting the in-place edit's text. The presentation makes no in-place
// edit yet, so no text is ever pending and there is nothing to refuse; a
// text given for a criteria cell is parsed and stored as the cell's item.
#include <string.h>

#include "present/api/rzpresent.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzsetitem.h"

extern "C" int rzAcceptText(RZ_INSTANCE*, int) { return 1; }

extern "C" int rzAcceptTextQueryMode(RZ_INSTANCE* in, const char* text, int16_t column, int32_t row) {
  // UNFINISHED: the in-place edit's own text when none is given, the
  // quoting of a lone connector word, the validation-error choices of a
  // refused criterion and the item-change notification come with the
  // in-place edit.
  if (!text || rzQueryCritSetText(in, text, column, row) != 0)
    return 0;
  const size_t length = strlen(text) + 1;
  char* item = static_cast<char*>(kvstg_alc(in->pool, length, in->sub));
  if (!item)
    return 0;
  memcpy(item, text, length);
  rzSetItemValue(in, row, column, item);
  return 1;
}
