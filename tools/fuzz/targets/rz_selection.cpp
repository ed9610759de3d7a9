// Cell-selection texts from scripts over any text, against a grid of
// named columns, an unnamed column, a computed field and a header text,
// with a few rows. What is taken is described back, with its data.
#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvstg.h"
#include "present/api/rzgrid.h"
#include "rows/api/rzrowstore.h"

namespace {

const char kSyntax[] =
    "release 7;\r\nrowscriber(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=long name=n dbname=\"n\") "
    "column=(type=char(4) name=c dbname=\"c\"))\r\n"
    "text(name=a_t band=header x=\"2\" y=\"2\" height=\"16\" width=\"60\" text=\"A\")\r\n"
    "column(name=a band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\")\r\n"
    "column(name=\x82\xa0\x82\xa2 band=detail id=2 x=\"64\" y=\"2\" height=\"16\" width=\"60\")\r\n"
    "column(band=detail id=3 x=\"126\" y=\"2\" height=\"16\" width=\"60\")\r\n"
    "compute(name=twice band=detail expression=\"n * 2\" x=\"188\" y=\"2\" height=\"16\" width=\"60\")\r\n";

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_INSTANCE* in = FuzzInstance(kSyntax);
  for (int r = 0; r < 4; ++r)
    if (!rzBufferRowAppend(in->row_store, in->pool, in->sub, RZ_PRIMARY)) abort();
  FuzzText text(data, size);
  if (rzGridSelectionSet(in, text.get())) {
    kvstg_fee(in->pool, rzGridSelectionDescribe(in));
    kvstg_fee(in->pool, rzGridSelectionDataDescribe(in));
  }
  rzFree(in);
  return 0;
}
