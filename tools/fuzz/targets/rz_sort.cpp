// Sort texts from the host over any text, against an instance with
// a column of each kind a key compares and a blob column, holding a few rows
// with nulls. What parses sorts the rows.
#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzparser.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "sort_source.h"

namespace {

// The sort tests' table with a blob column added.
const std::string kSyntax = sorttest::Source(" column=(type=blob name=b dbname=\"b\")\r\n", "");

// Rows whose items alternate with nulls, so that every key meets both.
void load_rows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  const char* texts[] = {"b", "A", "", "a-b", "\x82\xa0"};
  for (int32_t row = 0; row < 5; ++row) {
    void* text = rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, texts[row]);
    if (rzLoadItem(store, in->pool, in->sub, row, 2, text) != 1) abort();
    if (row % 2) continue;
    const int32_t id = 3 - row;
    const double n = row * 1.5;
    rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, row, 1, &id);
    rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, row, 3, &n);
  }
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSyntax.c_str(), nullptr, nullptr, 0));
  if (!in) abort();
  in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  load_rows(in);
  rzInitParseContext(in);
  FuzzText text(data, size);
  if (rzSortParse(in, in->parse_context, text.get(), &in->row_store->sortKeys, 0) == 1) rzSortRows(in);
  rzFree(in);
  return 0;
}
