// A posted context applied to a control on a window: whatever the text,
// the call answers, and a post it refuses (-5) leaves every item and the
// row count as they were.
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

// The fifteen data values fill five columns of three rows: the second row is id 2 with four nulls,
// the third ends in -4. With a page size of 2 the third row falls on a second page, which gives
// PAGENEXT somewhere to go.
const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(8) name=c dbname=\"c\" update=yes validation=\"gettext() <> 'no'\") "
    "column=(type=date name=d dbname=\"d\" update=yes) column=(type=decimal(2) name=m dbname=\"m\" update=yes) "
    "column=(type=long name=l dbname=\"l\" update=yes))\r\n"
    "data(1, \"a\", 2001-02-03, 1.25, 3, 2, null, null, null, null, 3, \"c\", 1999-12-31, 2.5, -4)\r\n"
    "htmlgen(pagesize=\"2\")\r\n"
    "column(band=detail id=1 name=id tabsequence=0 x=\"0\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=2 name=c tabsequence=10 x=\"40\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=3 name=d tabsequence=20 x=\"80\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=4 name=m tabsequence=30 x=\"120\" y=\"0\" height=\"18\" width=\"40\" protect=\"1\")\r\n"
    "column(band=detail id=5 name=l tabsequence=40 x=\"160\" y=\"0\" height=\"18\" width=\"40\")\r\n";

// Every item of every row, byte for byte.
std::string items(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  std::string out = std::to_string(s->primaryCount) + ":";
  // The row count leads the text, so a row added or removed shows even before the items are
  // compared. Cells are read from 1 up to cellCount - 1.
  for (int32_t r = 0; r < s->primaryCount; ++r)
    for (int16_t c = 1; c < s->cellCount; ++c) {
      // Zeroed for each item, because all 64 bytes go into the text and leftovers from an earlier
      // item would otherwise be compared too.
      char value[64] = {};
      const int32_t n = rzItemGet(s, in->pool, in->sub, RZ_PRIMARY, r, c, value, sizeof value);
      out += std::to_string(n) + "=" + std::string(value, sizeof value) + ";";
    }
  return out;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  HWND window = rzCreateWindow(nullptr, "control", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, in);
  if (!window) abort();
  FuzzText text(data, size);
  const std::string before = items(in);
  const int16_t answer = rzSetHTMLAction(window, "NONE", text.get());
  // Only -5 promises unchanged rows; after other answers the items may differ and are not
  // compared.
  if (answer == -5 && items(in) != before) {
    fprintf(stderr, "a refused post changed the rows\n");
    abort();
  }
  // The same text is posted again with a paging action, on whatever state the first post left; its
  // answer is not checked.
  rzSetHTMLAction(window, "PAGENEXT", text.get());
  DestroyWindow(window);
  return 0;
}
