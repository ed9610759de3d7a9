// The rows of the item benchmarks: a control's instance holding rows of
// four columns (number, long, decimal, text) in memory storage, showing no
// user interface, and every item of them read or written once by the
// item functions.
#ifndef KV_BENCH_ITEMS_ROWS_H
#define KV_BENCH_ITEMS_ROWS_H

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"

inline RZ_INSTANCE* items_instance(int32_t count) {
  RZ_INSTANCE* instance = rzCompile(
      "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
      "column=(type=decimal(2) name=d dbname=\"d\") column=(type=char(20) name=t dbname=\"t\"))\r\n",
      nullptr, nullptr, 0);
  instance->state2 |= RZ_SF2_NO_USER_INTERFACE;
  RZ_ROW_STORE* store = instance->row_store;
  for (int32_t i = 0; i < count; ++i) {
    const double n = i * 0.5;
    const int32_t l = i;
    SH_DEC d;
    ConvAsciiToDecimal(&d, (std::to_string(i % 1000) + ".25").c_str());
    const std::string t = "text " + std::to_string(i);
    const void* values[] = {&n, &l, &d, t.c_str()};
    for (int16_t c = 1; c <= 4; ++c)
      rzLoadItem(store, instance->pool, instance->sub, i, c,
                 rzItemValueCopy(instance->pool, instance->sub, store->column[c].type, values[c - 1]));
  }
  return instance;
}

// Every item read: rzGetItemDouble for the numbers, rzGetItemText for the
// text; a sum of what was read.
inline double read_items(HWND w, int32_t count) {
  double sum = 0;
  char text[32];
  for (int32_t r = 1; r <= count; ++r) {
    double v = 0;
    for (int16_t c = 1; c <= 3; ++c) {
      rzGetItemDouble(w, r, c, &v, 0, 0);
      sum += v;
    }
    char* into = text;
    rzGetItemText(w, r, 4, &into, sizeof text, 0, 0, nullptr, nullptr, nullptr);
    sum += text[5];
  }
  return sum;
}

// Every item written once by the typed setters.
inline void write_items(HWND w, int32_t count, int32_t round) {
  for (int32_t r = 1; r <= count; ++r) {
    const double n = r + round;
    const int32_t l = r - round;
    SH_DEC d;
    ConvLongToDecimal(&d, r);
    rzSetItemDouble(w, r, 1, &n);
    rzSetItemLong(w, r, 2, &l);
    rzSetItemDecimal(w, r, 3, &d);
    rzSetItemString(w, r, 4, round % 2 ? "odd" : "even");
  }
}

#endif
