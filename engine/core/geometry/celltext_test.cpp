// The display texts of column cells: through the column's code table, and
// through a drop-down child, both in the column's display format where the
// lookup finds nothing.
#include <gtest/gtest.h>

#include <string>

#include "present/api/rzpresent.h"
#include "geometry_fixture.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"

namespace {

using geomtest::Compiled;
using geomtest::Source;

const char kColumns[] =
    "column(name=n id=1 band=detail format=\"0.00\" x=\"1\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=s id=2 band=detail format=\"@@-@@@\" x=\"60\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=code id=3 band=detail x=\"120\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "text(name=t band=detail text=\"x\" x=\"1\" y=\"20\" width=\"50\" height=\"10\")\r\n";

using Reader = char* (*)(RZ_INSTANCE*, int32_t, RZ_OBJECT*);

char* drop_child(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* column) { return rzDropChildDisplayText(in, row, column, 1); }

// The text the reader gives, "<null>" for none; the pool text is freed.
std::string text_of(RZ_INSTANCE* in, Reader reader, const char* name, int32_t row, const Compiled& c) {
  char* text = reader(in, row, c.named(name));
  if (!text) return "<null>";
  std::string out = text;
  kvstg_fee(in->pool, text);
  return out;
}

TEST(CellText, CodeTableAndDropChildTexts) {
  Compiled c(Source(kColumns));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  ASSERT_EQ(rzItemSet(in->row_store, in->pool, in->sub, RZ_PRIMARY, 2, 1, nullptr), 1);  // n of row 2 null
  const Reader coded = rzCodeTableDisplayText;
  const struct {
    Reader reader;
    const char* name;
    int32_t row;
    const char* expected;
  } cases[] = {
      {coded, "code", 0, "one"},
      {coded, "code", 1, "a/b"},      {coded, "code", 2, "4"},       {coded, "s", 0, "Short one"},
      {coded, "s", 2, "a -rat"},      {coded, "n", 0, "1.00"},       {coded, "n", 2, "<null>"},
      {coded, "code", 3, "<null>"},   {drop_child, "n", 1, "2.00"},  {drop_child, "code", 0, "1"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(text_of(in, k.reader, k.name, k.row, c), k.expected) << k.name << " row " << k.row;
}

}  // namespace
