// Date and time functions as the expression compiler builds them: each
// computed field's expression evaluated as a date-time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzshapes.h"
#include "date_fixture.h"
#include "eval_fixture.h"
#include "rzcompile_fixture.h"

namespace {

using namespace evaltest;

// Pastes every expression into a compute object of one generated source, compiles that source once
// and evaluates the computes against the expected records. Cases and objects are matched by
// position alone, so the band must list its computes in source order. Records are compared byte
// for byte, including the bytes left under a missing date or time.
struct Compiled {
  const char* expression;
  SH_TIME answer;
};

// The record with its date (or its time) marked missing, the other bytes
// kept.
SH_TIME without(SH_TIME t, bool date) {
  // With date true the date goes, otherwise the time. For 10:30:15 without its time, minute 30 and
  // second 15 remain under the missing hour, as DATE of a datetime leaves them.
  if (date)
    t.year = SH_NO_DATE;
  else
    t.hour = SH_NO_TIME;
  return t;
}

TEST(DateTimeEval, CompiledFunctions) {
  const SH_TIME null{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};
  const std::vector<Compiled> cases = {
      {"date('2001-12-31')", date(2001, 12, 31)},
      {"datetime('2001-12-31 10:30:15')", datetime(2001, 12, 31, 10, 30, 15)},
      {"time('10:30:15')", tod(10, 30, 15)},
      {"time('25:00')", null},
      {"date(2001, 2, 29)", date(2001, 2, 29)},
      {"date(2001.9, 2.9, 3.9)", date(2001, 2, 3)},
      {"date(32001, 1, 1)", null},
      {"date(datetime('2001-12-31 10:30:15'))", without(datetime(2001, 12, 31, 10, 30, 15), false)},
      {"time(datetime('2001-12-31 10:30:15'))", without(datetime(2001, 12, 31, 10, 30, 15), true)},
      {"datetime(date('2001-05-06'))", datetime(2001, 5, 6, 0, 0, 0)},
      {"datetime(date('2001-05-06'), time('07:08:09'))", datetime(2001, 5, 6, 7, 8, 9)},
      {"relativedate(date('1900-02-28'), 1)", date(1900, 3, 1)},
      {"relativedate(datetime('2001-12-31 23:59:59'), 1.9)", datetime(2002, 1, 1, 23, 59, 59)},
      {"relativetime(time('10:00:00'), 3600)", tod(11, 0, 0)},
      {"relativetime(time('23:59:59'), 1)", null},
  };
  std::string source =
      "release 7;\r\n"
      "rowscriber(units=0 processing=0)\r\n"
      "detail(height=80 )\r\n"
      "table(column=(type=number name=n dbname=\"n\" ) )\r\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    // The expression stands between double quotes in the source, so the cases write their text
    // literals in single quotes.
    source += "compute(name=c" + std::to_string(i) + " band=detail x=\"10\" y=\"2\" height=\"16\" width=\"60\" " +
              "expression=\"" + cases[i].expression + "\" )\r\n";
  }
  rztest::Compiled compiled(source.c_str());
  ASSERT_NE(nullptr, compiled.instance) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  // Row 0 is named although no row is appended; this works because the expressions use literals
  // and read no column.
  const RZ_EVAL_CONTEXT context{in, 0, in->row_store};
  size_t i = 0;
  for (RZ_OBJECT* o = in->detail_band->first_object; o; o = o->next) {
    if (o->kind != RZ_OBJ_COMPUTE) continue;
    // Stops before a surplus compute would index past the end of the cases.
    ASSERT_LT(i, cases.size());
    RZ_STATEMENT* expression = reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression;
    EXPECT_EQ(eval_time(expression, &context), cases[i].answer) << cases[i].expression;
    ++i;
  }
  // Without this count, computes missing from the band would leave their cases unchecked and the
  // test would still pass.
  EXPECT_EQ(i, cases.size());
}

}  // namespace
