// Any text typed into a cell: the input read as a value of every column
// type (with the column's length, range and validation rule), the value
// shown again as the edit would show it, and everything freed. A value of
// the text column never outgrows the column.
#include <string.h>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzwindow.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

const char kSyntax[] = FUZZ_SOURCE_HEAD
    "table(column=(type=char(5) name=c dbname=\"c\") column=(type=number name=n dbname=\"n\" "
    "validation=\"gettext() <> '13'\") column=(type=datetime name=dt dbname=\"dt\") "
    "column=(type=date name=d dbname=\"d\") column=(type=time name=t dbname=\"t\") "
    "column=(type=timestamp name=ts dbname=\"ts\") column=(type=decimal(2) name=m dbname=\"m\") "
    "column=(type=real name=r dbname=\"r\") column=(type=long name=l dbname=\"l\") "
    "column=(type=ulong name=u dbname=\"u\"))\r\n"
    "data(\"abc\", 1.5, 2001-02-03 04:05:06, 2001-02-03, 04:05:06, null, 1.25, 2.5, 3, 4)\r\n";

RZ_INSTANCE* instance() {
  static RZ_INSTANCE* made = [] {
    RZ_INSTANCE* in = FuzzInstance(kSyntax);
    rzInlineRowsLoad(in->row_store, in->pool, in->sub);
    if (in->row_store->primaryCount != 1) {
      fprintf(stderr, "the fuzz instance has no row\n");
      abort();
    }
    return in;
  }();
  return made;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  RZ_INSTANCE* in = instance();
  RZ_ROW_STORE* s = in->row_store;
  FuzzText text(data, size);
  for (int16_t c = 1; c < s->cellCount; ++c) {
    int32_t ok = 1;
    void* value = rzTextToValue(in, kvstg_strdup(in->pool, text.get(), in->sub), 0, c, 0, &ok);
    if (!value) continue;
    if (c == 1 && strlen(static_cast<const char*>(value)) > 5) abort();
    kvstg_fee(in->pool, rzValueToText(in, value, s->column[c].type, nullptr));
    kvstg_fee(in->pool, rzValueToEditText(in, value, s->column[c].type));
    kvstg_fee(in->pool, value);
  }
  return 0;
}
