// The display texts of column cells in the column's display format.
#include <gtest/gtest.h>

#include <string>

#include "present/api/rzpresent.h"
#include "geometry_fixture.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"

namespace {

using geomtest::Compiled;
using geomtest::Source;

// Each case names an object and a row of one compiled table, and the pool text it gets back is
// compared with a literal. One item is set to null before the cases run, and they all share that
// instance.
const char kColumns[] =
    "column(name=n id=1 band=detail format=\"0.00\" x=\"1\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=s id=2 band=detail format=\"@@-@@@\" x=\"60\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=code id=3 band=detail x=\"120\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "text(name=t band=detail text=\"x\" x=\"1\" y=\"20\" width=\"50\" height=\"10\")\r\n";

using Reader = char* (*)(RZ_INSTANCE*, int32_t, RZ_OBJECT*);

// The text the reader gives, "<null>" for none; the pool text is freed.
std::string text_of(RZ_INSTANCE* in, Reader reader, const char* name, int32_t row, const Compiled& c) {
  char* text = reader(in, row, c.named(name));
  if (!text) return "<null>";
  std::string out = text;
  // The text belongs to the caller, so it is copied into the string first and then given back to
  // the pool.
  kvstg_fee(in->pool, text);
  return out;
}

TEST(CellText, FormattedTexts) {
  Compiled c(Source(kColumns));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  ASSERT_EQ(rzItemSet(in->row_store, in->pool, in->sub, RZ_PRIMARY, 2, 1, nullptr), 1);  // n of row 2 null
  const Reader formatted = rzItemFormatForDisplay;
  // The format puts a dash after two characters, so "short" gives "sh-ort". The code column shows
  // its stored 3 and not its code table's display text. Rows 3 and -1 lie outside the three rows,
  // and t is no column.
  const struct {
    Reader reader;
    const char* name;
    int32_t row;
    const char* expected;
  } cases[] = {
      {formatted, "n", 0, "1.00"},    {formatted, "n", 1, "2.00"},   {formatted, "n", 2, "<null>"},
      {formatted, "s", 0, "sh-ort"},  {formatted, "code", 1, "3"},   {formatted, "n", 3, "<null>"},
      {formatted, "n", -1, "<null>"}, {formatted, "t", 0, "<null>"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(text_of(in, k.reader, k.name, k.row, c), k.expected) << k.name << " row " << k.row;
}

}  // namespace
