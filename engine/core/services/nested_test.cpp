// The upkeep of nested-report records: marking the detail band's children
// for layout, and dropping a report's records when its definition changed.
//
// Rows keep no slot blocks of their own until the presentation's nested
// reports are built, so this program stands in for the two slot operations
// of the rows (rzRowBandSlotGet and rzRowBandSlotSet) with a table by band
// and row.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/api/rzentries.h"
#include "present/api/rzpresent.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "services_fixture.h"

namespace {

// Exercises the marking and discarding of nested-report records, and the emptying of a control's
// buffers by rzResetAll. The two slot operations defined here serve the tested code from g_slots,
// a table keyed by band and row that the fixture fills and clears. Tests build records and slot
// arrays by hand, call the upkeep function, then look at the record, the child's window and the
// table. The discard tests all use a header report, whose record is looked up at the store's
// current row.
std::map<std::pair<RZ_BAND*, int32_t>, RZ_NESTED_SLOT_ARRAY*> g_slots;

// A missing key is added with a null array, so asking also makes an entry.
RZ_NESTED_SLOT_ARRAY* slot_of(RZ_BAND* band, int32_t row) { return g_slots[{band, row}]; }

}  // namespace

// Answers 0 without a row store, for a row outside the primary buffer or for a key not in the
// table. An entry holding null still answers 1, so callers must check the array as well.
extern "C" int rzRowBandSlotGet(RZ_INSTANCE* in, RZ_BAND* band, int32_t row, RZ_NESTED_SLOT_ARRAY** slot, int) {
  if (!in->row_store || row < 0 || row >= in->row_store->primaryCount) return 0;
  auto found = g_slots.find({band, row});
  if (found == g_slots.end()) return 0;
  if (slot) *slot = found->second;
  return 1;
}

// A null array is stored as such and the key stays. The upkeep code does not look at the result.
extern "C" uint16_t rzRowBandSlotSet(RZ_INSTANCE*, RZ_BAND* band, int32_t row, RZ_NESTED_SLOT_ARRAY* slot) {
  g_slots[{band, row}] = slot;
  return 2;
}

namespace {

// Appended to the shared source, which gives the header band a report beside the detail band's
// "nested".
const char kHeaderReport[] =
    "report(band=header name=head_report x=\"1\" y=\"1\" height=\"10\" width=\"90\" dataobject=\"d_child\")\r\n";

// Records and slot arrays are allocated from the instance's pool, as the upkeep code frees them
// there. Child instances belong to their windows, which the fixture remembers in children_.
class NestedUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(c_.instance, nullptr) << c_.error;
    in_ = c_.instance;
    // Rows 0 to 2 must exist, because the slot lookup refuses rows at or beyond primaryCount.
    for (int i = 0; i < 3; ++i) ASSERT_NE(rzBufferRowAppend(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY), nullptr);
    detail_ = reinterpret_cast<RZ_REPORT_OBJ*>(svctest::object_named(in_, "nested"));
    header_ = reinterpret_cast<RZ_REPORT_OBJ*>(in_->header_bands->first_object);
    ASSERT_TRUE(detail_ && header_);
    ASSERT_EQ(header_->h.kind, RZ_OBJ_REPORT);
    // Without this switch rzDiscardNestedChildren returns at once and the discard tests would
    // check nothing.
    ASSERT_NE(in_->state2 & RZ_SF2_HAS_NESTED, 0u);
  }
  void TearDown() override {
    g_slots.clear();
    // A discard may already have destroyed a child's window, so each handle is tested first.
    for (HWND w : children_)
      if (IsWindow(w)) DestroyWindow(w);
  }
  RZ_NESTED_CHILD_RECORD* record(RZ_REPORT_OBJ* report, int32_t row, bool with_child) {
    auto* r = static_cast<RZ_NESTED_CHILD_RECORD*>(kvstg_alc(in_->pool, sizeof(RZ_NESTED_CHILD_RECORD), in_->sub));
    memset(r, 0, sizeof *r);
    r->report = &report->h;
    r->parent_row = row;
    // This count and the x below are nonzero so that a test can see them zeroed.
    r->primary_count = 4;
    r->x = 12;
    if (with_child) {
      // The child is a full control in a window of its own, since discarding works by destroying
      // that window.
      auto* child = static_cast<RZ_INSTANCE*>(rzCompile(svctest::kSource, nullptr, nullptr, 0));
      HWND w = rzCreateWindow(nullptr, "child", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, child);
      children_.push_back(w);
      r->head.child = child;
    }
    return r;
  }
  // The row's slot array of the band with the records in order.
  void slot(RZ_BAND* band, int32_t row, std::initializer_list<RZ_NESTED_CHILD_RECORD*> records) {
    // Room for the array's head and one pointer per record. A record's position matters: report
    // number 1 is looked up at index 0.
    const DWORD size = static_cast<DWORD>(sizeof(RZ_NESTED_SLOT_ARRAY) + sizeof(void*) * records.size());
    auto* array = static_cast<RZ_NESTED_SLOT_ARRAY*>(kvstg_alc(in_->pool, size, in_->sub));
    array->count = 0;
    for (RZ_NESTED_CHILD_RECORD* r : records) array->records[array->count++] = r;
    g_slots[{band, row}] = array;
  }

  // The joined source is a temporary that lives only until c_ is constructed.
  rztest::Compiled c_{(std::string(svctest::kSource) + kHeaderReport).c_str()};
  RZ_INSTANCE* in_ = nullptr;
  RZ_REPORT_OBJ* detail_ = nullptr;
  RZ_REPORT_OBJ* header_ = nullptr;
  std::vector<HWND> children_;
};

// Covers both conditions for a mark: the report lies in the detail band, and the row's record has
// a child.
TEST_F(NestedUpkeep, MarksTheDetailBandsChildrenInEveryRow) {
  RZ_NESTED_CHILD_RECORD* row0 = record(detail_, 0, true);
  RZ_NESTED_CHILD_RECORD* row2 = record(detail_, 2, true);
  RZ_NESTED_CHILD_RECORD* empty = record(detail_, 1, false);
  RZ_NESTED_CHILD_RECORD* outside = record(header_, 0, true);
  slot(in_->detail_band, 0, {row0});
  slot(in_->detail_band, 1, {empty});
  slot(in_->detail_band, 2, {row2});
  slot(in_->header_bands, 0, {outside});
  rzMarkNestedChildren(in_);
  EXPECT_EQ(row0->head.state, RZ_NESTED_ROW_LAYOUT);
  EXPECT_EQ(row2->head.state, RZ_NESTED_ROW_LAYOUT);
  // A record without a child, and a report of another band, are left.
  EXPECT_EQ(empty->head.state, 0);
  EXPECT_EQ(outside->head.state, 0);
}

// The record starts at current row 1 and ends with parent_row 2, the report's template row. It
// stays in row 1's slot array, at the same address.
TEST_F(NestedUpkeep, AKeptRecordBecomesAPlaceholderForTheTemplateRow) {
  ASSERT_NE(in_->row_store, nullptr);
  in_->row_store->currentRow = 1;
  header_->template_row = 2;
  RZ_NESTED_CHILD_RECORD* shown = record(header_, 1, true);
  slot(in_->header_bands, 1, {shown});
  HWND child_window = shown->head.child->window;
  // With remove at 0 the window is destroyed first, then the record is zeroed except for its
  // report and row, and only then gets its placeholder state and new row.
  rzDiscardNestedChildren(in_, &header_->h, 0);
  EXPECT_FALSE(IsWindow(child_window));
  EXPECT_EQ(slot_of(in_->header_bands, 1)->records[0], shown);
  EXPECT_EQ(shown->head.child, nullptr);
  EXPECT_EQ(shown->primary_count, 0);
  EXPECT_EQ(shown->x, 0);
  EXPECT_EQ(shown->report, &header_->h);
  EXPECT_EQ(shown->parent_row, 2);
  EXPECT_EQ(shown->head.state, RZ_NESTED_ROW_PLACEHOLDER);
}

// Removes twice from the same row, taking its array from two records to one and then to none.
TEST_F(NestedUpkeep, ARemovedRecordLeavesItsRowsSlotArray) {
  in_->row_store->currentRow = 0;
  RZ_NESTED_CHILD_RECORD* shown = record(header_, 0, true);
  RZ_NESTED_CHILD_RECORD* next = record(header_, 0, false);
  slot(in_->header_bands, 0, {shown, next});
  HWND child_window = shown->head.child->window;
  rzDiscardNestedChildren(in_, &header_->h, 1);
  EXPECT_FALSE(IsWindow(child_window));
  RZ_NESTED_SLOT_ARRAY* left = slot_of(in_->header_bands, 0);
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->count, 1u);
  // The second record has moved up from index 1 to 0.
  EXPECT_EQ(left->records[0], next);

  // The last record gone, the row's slot holds no array.
  left->records[0] = record(header_, 0, true);
  // This call frees the array, so left must not be read afterwards.
  rzDiscardNestedChildren(in_, &header_->h, 1);
  EXPECT_EQ(slot_of(in_->header_bands, 0), nullptr);
}

// Each of the three calls meets one condition that stops it: no current row, no nested reports, an
// object of another kind.
TEST_F(NestedUpkeep, NothingIsDroppedWithoutNestedReportsOrACurrentRow) {
  RZ_NESTED_CHILD_RECORD* shown = record(header_, 0, true);
  slot(in_->header_bands, 0, {shown});
  in_->row_store->currentRow = -1;
  rzDiscardNestedChildren(in_, &header_->h, 1);
  in_->row_store->currentRow = 0;
  in_->state2 &= ~RZ_SF2_HAS_NESTED;
  rzDiscardNestedChildren(in_, &header_->h, 1);
  // Set again so that the object's kind is all that can stop the next call.
  in_->state2 |= RZ_SF2_HAS_NESTED;
  // Not a report object.
  rzDiscardNestedChildren(in_, svctest::object_named(in_, "dept_id"), 1);
  EXPECT_NE(shown->head.child, nullptr);
  EXPECT_TRUE(IsWindow(shown->head.child->window));
  EXPECT_EQ(slot_of(in_->header_bands, 0)->count, 1u);
}

}  // namespace

namespace {

// Resets without redisplay and checks counts, arrays and capacities of the primary, deleted and
// filtered buffers.
TEST(ResetAll, EmptiesTheThreeBuffers) {
  rztest::Compiled c(svctest::kSource);
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  RZ_ROW_STORE* store = in->row_store;
  const RZ_BUFFER buffers[] = {RZ_PRIMARY, RZ_DELETE, RZ_FILTER};
  for (RZ_BUFFER b : buffers)
    for (int i = 0; i < 2; ++i) ASSERT_NE(rzBufferRowAppend(store, in->pool, in->sub, b), nullptr);
  ASSERT_EQ(store->primaryCount, 2);
  rzResetAll(in, 0);
  EXPECT_EQ(store->primaryCount, 0);
  EXPECT_EQ(store->deleted.count, 0);
  EXPECT_EQ(store->filtered.count, 0);
  // The row arrays go too, and row identities start again.
  EXPECT_EQ(store->primaryRows, nullptr);
  EXPECT_EQ(store->deleted.rows, nullptr);
  EXPECT_EQ(store->filtered.rows, nullptr);
  EXPECT_EQ(store->primaryCapacity, 0);
  EXPECT_EQ(store->deleted.capacity, 0);
  EXPECT_EQ(store->filtered.capacity, 0);
  RZ_ROW* row = rzBufferRowAppend(store, in->pool, in->sub, RZ_PRIMARY);
  ASSERT_NE(row, nullptr);
  // Six rows were appended before the reset, yet this one gets identity 1. The unary plus passes a
  // copy, as a packed field cannot be bound to the reference EXPECT_EQ takes.
  EXPECT_EQ(+rzRowTrailer(row)->identity, 1u);
}

// A redisplay needs both a nonzero display argument and a style other than rich text.
TEST(ResetAll, RedisplaysWhenAsked) {
  const struct {
    int display;
    uint16_t style;
    bool redrawn;
  } kCases[] = {{1, 0, true}, {0, 0, false}, {1, RZ_STYLE_RICHTEXT, false}};
  for (const auto& k : kCases) {
    auto* in = static_cast<RZ_INSTANCE*>(rzCompile(svctest::kSource, nullptr, nullptr, 0));
    ASSERT_NE(in, nullptr);
    HWND w = rzCreateWindow(nullptr, "control", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, in);
    ASSERT_NE(w, nullptr);
    RZ_ROW_STORE* store = in->row_store;
    ASSERT_NE(rzBufferRowAppend(store, in->pool, in->sub, RZ_PRIMARY), nullptr);
    // Row 0 as the visible range makes a reset to -1 noticeable.
    store->firstVisible = store->lastVisible = 0;
    // Clears what creating the window left to paint, so an update region found later comes from
    // the reset.
    ValidateRect(w, nullptr);
    // Set after the window exists, so creation runs the same way in each case.
    in->presentation_style = k.style;
    rzResetAll(in, k.display);
    RECT dirty;
    EXPECT_EQ(GetUpdateRect(w, &dirty, FALSE) != 0, k.redrawn) << k.display << " " << k.style;
    EXPECT_EQ(store->firstVisible, k.redrawn ? -1 : 0) << k.display << " " << k.style;
    // Ends the instance too, which no fixture holds here.
    DestroyWindow(w);
  }
}

}  // namespace
