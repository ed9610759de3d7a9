// Values lists and typed texts over any text: the first line is the values
// list of a text, a number and a datetime column, the rest a text typed
// into them. Every table builds (or is refused), every typed text turns
// into a data value, every row shows a display text that fits its buffer.
#include <string.h>

#include <vector>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvstg.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(10) name=c dbname=\"c\") column=(type=number name=n dbname=\"n\") "
    "column=(type=datetime name=d dbname=\"d\"))\r\n"
    "data(\"a\", 1, 2024-01-01 00:00:00, null, null, null)\r\n"
    "column(name=c id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" ddlb.limit=0)\r\n"
    "column(name=n id=2 band=detail x=\"60\" y=\"1\" width=\"50\" height=\"10\" ddlb.limit=0)\r\n"
    "column(name=d id=3 band=detail x=\"120\" y=\"1\" width=\"50\" height=\"10\" ddlb.limit=0)\r\n";

RZ_OBJECT* column_object(RZ_INSTANCE* in, int16_t c) { return in->row_store->column[c].displayObject; }

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  if (!in) abort();
  in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  rzInlineRowsLoad(in->row_store, in->pool, in->sub);
  FuzzText input(data, size);
  char* typed = strchr(input.get(), '\n');
  if (typed) *typed++ = 0;
  RZ_ROW_STORE* s = in->row_store;
  for (int16_t c = 1; c < s->cellCount; ++c) {
    s->column[c].values = input.get();
    rzCodeTableBuild(in, c);
    s->column[c].values = nullptr;
    if (typed) kvstg_fee(in->pool, rzCodeTableTextToValue(in, kvstg_strdup(in->pool, typed, in->sub), c));
    std::vector<char> shown(static_cast<size_t>(rzTextScratchSize(in)));
    for (int32_t row = 0; row < s->primaryCount; ++row) {
      rzCodeTableDisplayText(in, shown.data(), row, column_object(in, c));
      if (strlen(shown.data()) >= shown.size()) abort();
    }
  }
  for (int16_t c = 1; c < s->cellCount; ++c) {
    rzCodeTableFree(in, s->column[c].codeTable);
    s->column[c].codeTable = nullptr;
  }
  rzFree(in);
  return 0;
}
