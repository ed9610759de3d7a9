// The edit kinds of column cells out of query mode, in query mode, and on
// the sort row of query sort.
#include <gtest/gtest.h>

#include "core/api/rzservices.h"
#include "services_fixture.h"

namespace {

class EditKind : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(c_.instance, nullptr) << c_.error;
    in_ = c_.instance;
    check_ = svctest::object_named(in_, "dept_id");
    list_ = svctest::object_named(in_, "emp_name");
    ASSERT_TRUE(check_ && list_);
    ASSERT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(check_)->edit_style & RZ_STYLE_CODE_MASK, RZ_STYLE_CHECKBOX);
    ASSERT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(list_)->edit_style & RZ_STYLE_CODE_MASK, RZ_STYLE_DDLB);
    tab_order_[0] = check_;
    tab_order_[1] = list_;
    RZ_ROW_STORE* store = in_->row_store;
    store->tabOrder = tab_order_;
    store->tabOrderCount = 2;
  }
  void TearDown() override {
    if (in_) in_->row_store->tabOrder = nullptr;
  }
  void set_state(bool query, bool sort, int16_t column, int32_t row) {
    in_->state1 = query ? in_->state1 | RZ_SF1_QUERY_MODE : in_->state1 & ~RZ_SF1_QUERY_MODE;
    in_->state2 = sort ? in_->state2 | RZ_SF2_QUERY_SORT : in_->state2 & ~RZ_SF2_QUERY_SORT;
    in_->row_store->currentColumn = column;
    in_->row_store->currentRow = row;
  }
  uint32_t own(RZ_OBJECT* o) const { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->edit_style; }

  rztest::Compiled c_{svctest::kSource};
  RZ_INSTANCE* in_ = nullptr;
  RZ_OBJECT* check_ = nullptr;
  RZ_OBJECT* list_ = nullptr;
  RZ_OBJECT* tab_order_[2] = {};
};

TEST_F(EditKind, OfACellInAndOutOfQueryMode) {
  enum Expect { kOwn, kList, kNone, kQueryEdit };
  const struct {
    bool query, sort;
    int16_t current_column;
    int32_t row;
    bool list_column;  // the cell is emp_name's (column 2), else dept_id's
    Expect expected;
  } cases[] = {
      // Out of query mode every cell keeps its column's style, even with
      // the sort switch left on.
      {false, false, 0, 0, false, kOwn},
      {false, true, 1, 0, true, kOwn},
      {false, false, 1, 3, true, kOwn},
      // Without a current column the column's own style.
      {true, true, -1, 0, true, kOwn},
      {true, false, -1, 2, true, kOwn},
      // The sort row: the current column's cell is a list, the others none.
      {true, true, 0, 0, false, kList},
      {true, true, 0, 0, true, kNone},
      {true, true, 1, 0, true, kList},
      {true, true, 1, 0, false, kNone},
      // Criteria rows: the overriding column edits plainly.
      {true, true, 0, 1, true, kQueryEdit},
      {true, true, 0, 1, false, kOwn},
      {true, false, 0, 0, true, kQueryEdit},
      {true, false, 1, 0, false, kOwn},
  };
  for (const auto& c : cases) {
    set_state(c.query, c.sort, c.current_column, 0);
    RZ_OBJECT* o = c.list_column ? list_ : check_;
    const uint16_t number = c.list_column ? 2 : 1;
    const uint32_t expected = c.expected == kOwn    ? own(o)
                              : c.expected == kList ? RZ_STYLE_DDLB
                              : c.expected == kNone ? RZ_EDIT_KIND_NONE
                                                    : RZ_EDIT_KIND_QUERY_EDIT;
    EXPECT_EQ(rzEditKindForCell(in_, c.row, number, o), expected)
        << c.query << c.sort << " column " << c.current_column << " row " << c.row << " " << o->name;
  }
}

TEST_F(EditKind, OfAColumnAsQueryModeSeesItNow) {
  const struct {
    bool query, sort;
    int32_t current_row;
    bool list_column;
    uint32_t expected;  // 0: the column's own style
    int blocked;
  } cases[] = {
      {false, false, 0, true, 0, 0},
      {false, true, 0, false, 0, 0},
      {false, false, 2, true, 0, 0},
      {true, false, 0, false, 0, 0},
      {true, false, 0, true, RZ_EDIT_KIND_QUERY_EDIT, 1},
      {true, true, 0, false, RZ_STYLE_DDLB, 1},
      {true, true, 0, true, RZ_STYLE_DDLB, 1},
      {true, true, 1, false, 0, 0},
      {true, true, 1, true, RZ_EDIT_KIND_QUERY_EDIT, 1},
  };
  for (const auto& c : cases) {
    set_state(c.query, c.sort, 0, c.current_row);
    RZ_OBJECT* o = c.list_column ? list_ : check_;
    EXPECT_EQ(rzObjectEditKind(in_, o), c.expected ? c.expected : own(o))
        << c.query << c.sort << " row " << c.current_row << " " << o->name;
    EXPECT_EQ(rzIsColumnEditBlocked(in_, o), c.blocked)
        << c.query << c.sort << " row " << c.current_row << " " << o->name;
  }
  // No object, and an object without an edit style, have none; in query
  // mode too.
  RZ_OBJECT* compute = svctest::object_named(in_, "total");
  ASSERT_NE(compute, nullptr);
  for (RZ_OBJECT* o : {static_cast<RZ_OBJECT*>(nullptr), compute}) {
    set_state(true, true, 0, 0);
    EXPECT_EQ(rzObjectEditKind(in_, o), 0u);
    EXPECT_EQ(rzIsColumnEditBlocked(in_, o), 0);
    EXPECT_EQ(rzEditKindForCell(in_, 0, 0, o), 0u);
    set_state(false, false, -1, 1);
    EXPECT_EQ(rzObjectEditKind(in_, o), 0u);
    EXPECT_EQ(rzEditKindForCell(in_, 1, 0, o), 0u);
  }
}

}  // namespace
