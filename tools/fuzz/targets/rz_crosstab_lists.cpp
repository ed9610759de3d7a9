// Column, row and value lists of a crosstab redefinition: the input, cut at
// its first two line feeds, as the new columns, rows and values of a
// crosstab over a control with rows. An accepted change marks no column
// beyond the new output columns of its rows and values, and the static
// rebuild from the control's rows either fails or makes a crosstab control
// with at least one column per row expression.
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzentries.h"
#include "core/api/rzstatement.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "persist/api/rzcrosstabmodify.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=4)\r\ndetail(height=20)\r\ntable("
    "column=(type=char(10) name=region dbname=\"region\") column=(type=char(4) name=y dbname=\"y\")"
    " column=(type=number name=amount dbname=\"amount\"))\r\n"
    "crosstab(band=foreground columns=\"y\" rows=\"region\" values=\"sum(amount for crosstab)\")\r\n";

void load_rows(RZ_INSTANCE* in) {
  const char* regions[] = {"north", "south", "east"};
  const char* years[] = {"2001", "2002"};
  for (int32_t r = 0; r < 6; ++r) {
    const double amount = r * 1.5;
    RZ_ROW_STORE* s = in->row_store;
    rzLoadItem(s, in->pool, in->sub, r, 1, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, regions[r % 3]));
    rzLoadItem(s, in->pool, in->sub, r, 2, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, years[r % 2]));
    rzLoadItem(s, in->pool, in->sub, r, 3, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_NUMBER, &amount));
  }
}

uint16_t count_of(const RZ_STATEMENT* list) { return reinterpret_cast<const RZ_STMT_LIST_T*>(list)->count; }

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  FuzzText text(data, size);
  std::string parts[3];
  int part = 0;
  for (const char* p = text.get(); *p; ++p) {
    if (*p == '\n' && part < 2) ++part;
    else parts[part] += *p;
  }
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
  if (!in) abort();
  load_rows(in);
  RZ_CROSSTAB_CHANGE* change =
      rzCrosstabBuildModel(in, parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), in->row_store, nullptr);
  if (change) {
    if (!change->columns || !change->rows || !change->values) abort();
    const int outputs = count_of(change->rows) + count_of(change->values);
    for (int16_t k = 1; k < in->row_store->cellCount; ++k)
      if (rzCrosstabMark(in->row_store->column[k]) > outputs) abort();
    RZ_INSTANCE* made = nullptr;
    HWND window = rzCrosstabModifyStatic(in, &made, change, in->row_store);
    if (window && (!made || made->row_store->cellCount < 1 + count_of(change->rows))) abort();
    if (window) DestroyWindow(window);
    kvstg_fee(in->pool, change);
  }
  rzFree(in);
  return 0;
}
