// LOOKUPDISPLAY over a compiled object: a code table's display value, the
// display format of a column without one, a drop-down child column, a
// column that nothing shows, null items and rows outside the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval_fixture.h"
#include "rzcompile_fixture.h"

namespace {

// A computed field per expression, named f0, f1, ...
std::string source_with(const std::vector<std::string>& expressions) {
  // The order of the table's columns gives the item numbers used below: paid 1, amount 2, dept 3,
  // hidden 4. In the code table a display text stands before ~t and its data value after it. The
  // column hidden has no column object in the band.
  std::string s =
      "release 7;\r\n"
      "rowscriber(units=1 processing=0)\r\n"
      "detail(height=40 )\r\n"
      "table(column=(type=char(4) name=paid dbname=\"paid\" values=\"Paid~tY/Not yet~tN/\" )\r\n"
      " column=(type=number name=amount dbname=\"amount\" )\r\n"
      " column=(type=char(8) name=dept dbname=\"dept\" )\r\n"
      " column=(type=number name=hidden dbname=\"hidden\" ) )\r\n"
      "column(name=paid band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"40\" format=\"[general]\" )\r\n"
      "column(name=amount band=detail id=2 x=\"50\" y=\"0\" height=\"16\" width=\"60\" format=\"#,##0.00\" )\r\n"
      "column(name=dept band=detail id=3 x=\"120\" y=\"0\" height=\"16\" width=\"60\" format=\"[general]\" "
      "ddrz.name=d_depts ddrz.displaycolumn=name ddrz.datacolumn=id )\r\n";
  // The number in the name ties each field to the lookup at the same index.
  for (size_t i = 0; i < expressions.size(); ++i)
    s += "compute(name=f" + std::to_string(i) + " band=detail x=\"0\" y=\"20\" height=\"16\" width=\"10\" " +
         "expression=\"" + expressions[i] + "\" )\r\n";
  return s;
}

TEST(LookupDisplayEval, DisplayTextsOfColumns) {
  struct Lookup {
    std::string expression;
    int32_t row;
    std::string answer;
  };
  // Rows count from 0 and a bracket is an offset from the context row: paid[1] at row 0 reads row
  // 1, "Not yet", while at row 2 it reaches row 3, which does not exist.
  const std::vector<Lookup> lookups = {
      {"lookupdisplay(paid)", 0, "Paid"},
      {"lookupdisplay(paid)", 1, "Not yet"},
      {"lookupdisplay(paid)", 2, "X"},  // not in the code table: the formatted value
      {"lookupdisplay(amount)", 0, "1,234.50"},
      {"lookupdisplay(amount)", 1, "<null>"},
      {"lookupdisplay(dept)", 0, "d1"},
      {"lookupdisplay(hidden)", 0, "<null>"},
      {"lookupdisplay(paid[1])", 0, "Not yet"},
      {"lookupdisplay(paid[-1])", 0, "<null>"},
      {"lookupdisplay(paid[1])", 2, "<null>"},
      {"lookupdisplay(paid)", 3, "<null>"},
      {"lookupdisplay(paid)", -1, "<null>"},
  };
  std::vector<std::string> expressions;
  for (const Lookup& l : lookups) expressions.push_back(l.expression);
  const std::string source = source_with(expressions);
  rztest::Compiled c(source.c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  RZ_ROW_STORE* store = in->row_store;
  const char* paid[] = {"Y", "N", "X"};
  const double amount = 1234.5, hidden = 7;
  for (int r = 0; r < 3; ++r) {
    ASSERT_NE(rzBufferRowAppend(store, in->pool, nullptr, RZ_PRIMARY), nullptr);
    rzItemSet(store, in->pool, nullptr, RZ_PRIMARY, r, 1, paid[r]);
    // Nothing here fills the child d_depts, so the expected text is the data value itself.
    rzItemSet(store, in->pool, nullptr, RZ_PRIMARY, r, 3, "d1");
    // The item holds a value in each row, so the null expected for hidden cannot come from a null
    // item.
    rzItemSet(store, in->pool, nullptr, RZ_PRIMARY, r, 4, &hidden);
  }
  // Set for row 0 alone; row 1 keeps a null amount for the lookup that expects null.
  rzItemSet(store, in->pool, nullptr, RZ_PRIMARY, 0, 2, &amount);
  for (size_t i = 0; i < lookups.size(); ++i) {
    const RZ_STATEMENT* field = evaltest::compute_expression(in, "f" + std::to_string(i));
    ASSERT_NE(field, nullptr) << i;
    // The row goes in unchecked, as rows 3 and -1 are meant to lie outside the buffer.
    const RZ_EVAL_CONTEXT context{in, lookups[i].row, store};
    EXPECT_EQ(evaltest::text_of(field, &context), lookups[i].answer)
        << lookups[i].expression << " at row " << lookups[i].row;
  }
}

}  // namespace
