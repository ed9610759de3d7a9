// What an item set from outside repaints through the objects whose
// expressions read its column: the reading object in the changed row only,
// every row for one that reads another row's value, and what a compute
// reads after Modify makes two computes name each other.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzobjects.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "rows/retrieve/retrieve_fixture.h"
#include "rzcompile_fixture.h"

namespace {

using namespace retrievetest;

// Seven rows, the salary over 1000 in every other one.
const char kRows[] =
    "c.execute('create table t (id integer, salary double)')\n"
    "c.executemany('insert into t values (?, ?)', [(i, 500 + 400 * i) for i in range(1, 8)])\n"
    "c.commit()\n";

constexpr int16_t kId = 1, kSalary = 2;

// Rows of 20 pixels from y 20: the id shown at x 1 to 31; the salary shown
// by no column object, only read by the text at x 200 to 260.
std::string dependents_source(const std::string& color, const std::string& more = "") {
  return source("column=(type=long name=id dbname=\"id\" key=yes) column=(type=number name=salary "
                "dbname=\"salary\") retrieve=\"SELECT id, salary FROM t ORDER BY id\"") +
         "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"16\" width=\"30\")\r\n"
         "text(band=detail name=pay x=\"200\" y=\"2\" height=\"16\" width=\"60\" color=\"" + color +
         "\" text=\"pay\")\r\n" + more;
}

class Dependents : public RetrievalTest {
 protected:
  void open(const std::string& color, const std::string& more = "") {
    make_database(kRows);
    make_control(dependents_source(color, more));
    attach();
    ASSERT_EQ(retrieve(), 7);
    in_->client_width = 300;
    in_->client_height = 200;
    rzLayout(in_, nullptr);
    rzVisibleRowsCompute(in_);
    ShowWindow(parent_, SW_SHOW);
    ShowWindow(control_, SW_SHOW);
    UpdateWindow(parent_);
    UpdateWindow(control_);
  }
  // The bounds of what is to be painted after setting the item; empty when
  // nothing is.
  RECT repainted_by(int32_t row, int16_t column, double value) {
    ValidateRect(control_, nullptr);
    EXPECT_EQ(rzSetItemDouble(control_, row, column, &value), 0);
    RECT update{0, 0, 0, 0};
    GetUpdateRect(control_, &update, FALSE);
    ValidateRect(control_, nullptr);
    return update;
  }
};

// A change of salary in row 5 repaints the text reading it in row 5 and
// nothing else; a change of the id it does not read leaves the text alone.
TEST_F(Dependents, ASalaryChangeRepaintsTheTextReadingItInThatRowOnly) {
  open("0\tif(salary > 1000, 255, 0)");
  RECT fifth;
  ASSERT_TRUE(rzRowRect(in_, &fifth, 4));
  RECT update = repainted_by(5, kSalary, 2000);
  EXPECT_GE(update.left, 195);
  EXPECT_LE(update.right, 265);
  EXPECT_GE(update.top, fifth.top);
  EXPECT_LE(update.bottom, fifth.bottom);
  EXPECT_LT(update.top, update.bottom) << "the text of row 5 is repainted";
  update = repainted_by(5, kId, 50);
  EXPECT_LE(update.right, 40) << "only the id's own object";
  EXPECT_LT(update.top, update.bottom);
}

// A text reading the salary of the row before repaints every row.
TEST_F(Dependents, AReadingOfThePreviousRowRepaintsTheWholeControl) {
  open("0\tif(salary[-1] > 1000, 255, 0)");
  const RECT update = repainted_by(5, kSalary, 2000);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.right, 300);
  EXPECT_EQ(update.bottom, 200);
}

// Modify gives c1 an expression naming c2, which names c1: the setter's
// registration ends and lists c1 with the id that c2 reads, no longer with
// the salary; registering c2 and the text reading it again ends too, and a
// change of the id in row 5 then repaints the text in row 5 only.
TEST_F(Dependents, ComputesThatModifyMakesNameEachOtherRegisterAndEnd) {
  open("0\tif(c2 > 1000, 255, 0)",
       "compute(band=detail name=c1 x=\"40\" y=\"2\" height=\"16\" width=\"60\" expression=\"salary + 1\")\r\n"
       "compute(band=detail name=c2 x=\"110\" y=\"2\" height=\"16\" width=\"60\" expression=\"c1 + id\")\r\n");
  RZ_OBJECT* c1 = rztest::Named(in_, "c1");
  RZ_OBJECT* c2 = rztest::Named(in_, "c2");
  RZ_OBJECT* pay = rztest::Named(in_, "pay");
  ASSERT_TRUE(c1 && c2 && pay);
  auto listed_for = [&](int16_t column, const RZ_OBJECT* o) {
    int n = 0;
    for (RZ_EXPR_LIST_NODE* node = *rzColumnDependents(in_, column); node; node = node->next) n += node->object == o;
    return n;
  };
  EXPECT_EQ(listed_for(kSalary, pay), 1);
  char* error = rzModify(control_, "c1.expression='c2 * 2'");
  EXPECT_EQ(error, nullptr);
  if (error) rzStgFree(control_, error);
  EXPECT_EQ(listed_for(kId, c1), 1);
  EXPECT_EQ(listed_for(kSalary, c1), 0);
  for (RZ_OBJECT* o : {c2, pay}) {
    rzObjectUnregisterExprs(in_, o);
    rzObjectRegisterExprs(in_, o);
    EXPECT_EQ(listed_for(kId, o), 1) << o->name;
    EXPECT_EQ(listed_for(kSalary, o), 0) << o->name;
  }
  RECT fifth;
  ASSERT_TRUE(rzRowRect(in_, &fifth, 4));
  const RECT update = repainted_by(5, kId, 50);
  EXPECT_GE(update.top, fifth.top);
  EXPECT_LE(update.bottom, fifth.bottom);
  EXPECT_GT(update.right, 200) << "the text reading c2";
}

}  // namespace
