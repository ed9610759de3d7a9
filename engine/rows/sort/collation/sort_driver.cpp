// Reads rows from standard input, one a line: a text in hexadecimal ("null"
// for a null text, "-" for the empty one) and a number ("null" for none);
// sorts them by the sort text of the first argument and writes them in
// their new order in the same form.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzparser.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"

namespace {

const char kSource[] =
    "release 7;\r\nrowscriber(units=0 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(60) name=a dbname=\"a\")\r\n column=(type=number name=b dbname=\"b\")\r\n"
    " unbound=\"yes\")\r\n";

std::string unhex(const char* hex) {
  std::string out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    const char pair[3] = {hex[i], hex[i + 1], 0};
    out += static_cast<char>(strtoul(pair, nullptr, 16));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
  if (!in) return 3;
  RZ_ROW_STORE* store = in->row_store;
  char text[256], number[64];
  for (int32_t row = 0; scanf("%255s %63s", text, number) == 2; ++row) {
    // Every row gets its first item through the append, null or not.
    void* value = nullptr;
    if (strcmp(text, "null") != 0) {
      const std::string bytes = strcmp(text, "-") == 0 ? std::string() : unhex(text);
      value = rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, bytes.c_str());
    }
    if (!value) value = rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, "");
    if (rzLoadItem(store, in->pool, in->sub, row, 1, value) != 1) return 4;
    if (strcmp(text, "null") == 0 && rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, row, 1, nullptr) != 1) return 4;
    if (strcmp(number, "null") != 0) {
      const double n = strtod(number, nullptr);
      if (rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, row, 2, &n) != 1) return 4;
    }
  }
  rzInitParseContext(in);
  if (rzSortParse(in, in->parse_context, argv[1], &store->sortKeys, 0) != 1) return 5;
  rzSortRows(in);
  for (int32_t row = 0; row < store->primaryCount; ++row) {
    char bytes[256];
    const int32_t length = rzItemGet(store, in->pool, in->sub, RZ_PRIMARY, row, 1, bytes, sizeof bytes);
    if (length == RZ_ITEM_NULL) {
      fputs("null", stdout);
    } else if (length == 0) {
      fputs("-", stdout);
    } else {
      for (int32_t i = 0; i < length; ++i) printf("%02x", static_cast<unsigned char>(bytes[i]));
    }
    double n = 0;
    if (rzItemGet(store, in->pool, in->sub, RZ_PRIMARY, row, 2, &n, sizeof n) == RZ_ITEM_NULL)
      puts(" null");
    else
      printf(" %.17g\n", n);
  }
  rzFree(in);
  return 0;
}
