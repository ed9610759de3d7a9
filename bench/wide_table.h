// The source of a Rowscriber whose table has many columns, shared by the
// engine's benchmarks.
#ifndef KV_BENCH_WIDE_TABLE_H
#define KV_BENCH_WIDE_TABLE_H

#include <stdio.h>

#include <string>

// A table of that many columns of every type, each a key or updatable
// column of its own database name, with a retrieval argument, a sort and a
// filter.
inline std::string wide_table_source(int columns) {
  static const char* const types[] = {"char(20)", "number", "long", "decimal(2)", "date", "datetime", "time", "real"};
  std::string s = "release 7;\r\nrowscriber(units=0 timer_interval=0 color=1073741824 processing=0 "
                  "print.margin.left=110 print.paper.size=0 selected.mouse=no )\r\n"
                  "header(height=72 color=\"536870912\" )\r\ndetail(height=84 )\r\ntable(";
  for (int c = 1; c <= columns; ++c) {
    char column[200];
    snprintf(column, sizeof column, "column=(type=%s %supdatewhereclause=yes name=c%d dbname=\"t.c%d\" )\r\n",
             types[c % 8], c % 5 == 0 ? "key=yes " : "update=yes ", c, c);
    s += column;
  }
  s += " retrieve=\"select * from t where c1 = :a\" update=\"t\" updatewhere=1 updatekeyinplace=no\r\n"
       " arguments=((\"a\", string)) sort=\"c1 A\" filter=\"c2 > 0\" )\r\n";
  return s;
}

#endif
