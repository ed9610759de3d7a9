// The plain data table: a bordered table with the names of the table's
// columns as its header and each primary row's display texts, HTML-escaped;
// line ends only after the table's start and end tags. It needs no object of
// the presentation and no style sheet, so every instance can be written so.
#include <string.h>

#include <vector>

#include "html/api/rzhtmltable.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

// The column's name; for a column without one, its database name after
// the last ".".
const char* heading(const RZ_COLUMN& column) {
  if (column.name && *column.name) return column.name;
  if (!column.dbName) return "";
  const char* dot = strrchr(column.dbName, '.');
  return dot ? dot + 1 : column.dbName;
}

}  // namespace

extern "C" int rzHtmlGridDataTable(RZ_HTML_WRITER* w, RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store) return 0;
  rzHtmlTagTABLE(w, 1, nullptr, -1, -1, -1, -1);
  rzHtmlTagTR(w, nullptr, nullptr);
  for (int16_t c = 1; c < store->cellCount; ++c) {
    rzHtmlTagTH(w, nullptr, nullptr, 0, 0, 0);
    rzHtmlWriteEscaped(w, heading(store->column[c]), 0);
    rzHtmlTagTHEnd(w);
  }
  rzHtmlTagTREnd(w);
  std::vector<char> text(static_cast<size_t>(rzTextScratchSize(in)) + 1);
  for (int32_t r = 0; r < store->primaryCount; ++r) {
    rzHtmlTagTR(w, nullptr, nullptr);
    for (int16_t c = 1; c < store->cellCount; ++c) {
      const RZ_COLUMN& column = store->column[c];
      text[0] = 0;
      if (column.displayObject)
        rzCodeTableDisplayText(in, text.data(), r, column.displayObject);
      else
        rzItemFormatWithObject(in, r, c, column.type, nullptr, text.data(), static_cast<int32_t>(text.size()));
      rzHtmlTagTD(w, nullptr, nullptr, 0, 0, 0, 0);
      rzHtmlWriteEscaped(w, text.data(), 0);
      rzHtmlTagTDEnd(w);
    }
    rzHtmlTagTREnd(w);
  }
  rzHtmlTagTABLEEnd(w);
  return 1;
}
