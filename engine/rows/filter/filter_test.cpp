// The filter over controls compiled with inline rows: which rows move in
// which order, the rows coming back when the filter is set anew, what is
// reset afterwards, the requests of the control window, and the kept rows
// against SQLite's WHERE over the same generated rows.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>
#include <string>

#include "rows/api/rzfilter.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;
using rowstest::Texts;

Texts Named(std::initializer_list<int> numbers) {
  Texts out;
  for (int n : numbers) out.push_back("r" + std::to_string(n));
  return out;
}

// The change counter of every row of both buffers, by row identity.
std::map<uint32_t, uint32_t> Changes(const Control& c) {
  std::map<uint32_t, uint32_t> out;
  for (RZ_BUFFER b : {RZ_PRIMARY, RZ_FILTER}) {
    RZ_BUFFER_FIELDS f;
    rzBufferFields(c.store(), b, &f);
    for (int32_t r = 0; r < *f.count; ++r) {
      // The trailer is packed: its fields are copied out, not bound.
      const uint32_t identity = rzRowTrailer((*f.rows)[r])->identity;
      out[identity] = rzRowTrailer((*f.rows)[r])->changes;
    }
  }
  return out;
}

const std::string kTen = Source(rowstest::kTextNumber, rowstest::Numbered(10));

TEST(FilterApply, MovesTheRowsNotTrueInReversePrimaryOrder) {
  struct Case {
    const char* filter;
    Texts kept;
    Texts filtered;
  } cases[] = {
      {"n > 6", Named({7, 8, 9, 10}), Named({6, 5, 4, 3, 2, 1})},
      {"mod(n, 3) = 0", Named({3, 6, 9}), Named({10, 8, 7, 5, 4, 2, 1})},
      {"a like 'r1%'", Named({1, 10}), Named({9, 8, 7, 6, 5, 4, 3, 2})},
      {"n > 100", {}, Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1})},  // every row rejected
      {"n > 0", Named({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filter);
    Control c(kTen);
    ASSERT_EQ(rzSetFilter(c.in(), k.filter), 0);
    EXPECT_EQ(c.store()->filterState, RZ_FILTER_CHANGED);
    EXPECT_EQ(c.store()->primaryCount, 10) << "setting the filter moves no row";
    std::map<uint32_t, uint32_t> before = Changes(c);
    EXPECT_EQ(rzFilterApply(c.in(), 0, 1), static_cast<int32_t>(k.filtered.size()));
    EXPECT_EQ(c.Texts(), k.kept);
    EXPECT_EQ(c.Texts(RZ_FILTER), k.filtered);
    EXPECT_EQ(c.store()->filterState, 0);
    // The slots the rows left are cleared; a buffer without rows has no array.
    for (int32_t r = c.store()->primaryCount; r < c.store()->primaryCapacity; ++r)
      ASSERT_EQ(c.store()->primaryRows[r], nullptr) << r;
    if (k.filtered.empty()) {
      EXPECT_EQ(c.store()->filtered.rows, nullptr);
      EXPECT_EQ(c.store()->filtered.capacity, 0);
    }
    // Each row that changed buffer counted it once.
    std::map<uint32_t, uint32_t> after = Changes(c);
    for (int32_t r = 0; r < c.store()->filtered.count; ++r) {
      const uint32_t identity = rzRowTrailer(c.store()->filtered.rows[r])->identity;
      ++before[identity];
    }
    EXPECT_EQ(after, before);
  }
}

TEST(FilterApply, ANullResultMovesTheRow) {
  Control c(Source(rowstest::kTextNumber, "\"x\", 5, \"y\", null, \"z\", 1, null, 7"));
  ASSERT_EQ(rzSetFilter(c.in(), "n > 2"), 0);
  EXPECT_EQ(rzFilterApply(c.in(), 0, 0), 2);
  EXPECT_EQ(c.Texts(), (Texts{"x", "-"}));
  EXPECT_EQ(c.Texts(RZ_FILTER), (Texts{"z", "y"}));
}

TEST(FilterApply, AnEmptyFilterBringsEveryRowBackToTheEnd) {
  struct Case {
    const char* settings;
    Texts after;
  } cases[] = {
      {"", Named({7, 8, 9, 10, 6, 5, 4, 3, 2, 1})},           // filter-buffer order
      {"sort=\"n A\"", Named({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},  // sorted again
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.settings);
    Control c(Source(rowstest::kTextNumber, rowstest::Numbered(10), "", k.settings));
    std::map<uint32_t, uint32_t> before = Changes(c);
    ASSERT_EQ(rzSetFilter(c.in(), "n > 6"), 0);
    ASSERT_EQ(rzFilterApply(c.in(), 0, 0), 6);
    ASSERT_EQ(rzSetFilter(c.in(), ""), 0);
    EXPECT_EQ(c.store()->filter, nullptr);
    EXPECT_EQ(rzFilterApply(c.in(), 0, 0), 0);
    EXPECT_EQ(c.Texts(), k.after);
    EXPECT_EQ(c.store()->primaryCapacity >= 10, true);
    EXPECT_EQ(c.store()->filtered.rows, nullptr);
    EXPECT_EQ(c.store()->filtered.capacity, 0);
    // Moved out and back: two changes of buffer for r1 to r6.
    std::map<uint32_t, uint32_t> after = Changes(c);
    const uint32_t first = before.begin()->first;  // r1's, the rows allocated in order
    for (auto& [identity, changes] : before) changes += identity - first < 6 ? 2 : 0;
    EXPECT_EQ(after, before);
  }
}

TEST(FilterApply, AnUnchangedFilterDoesNotTestTheFilteredRowsAgain) {
  Control c(kTen);
  ASSERT_EQ(rzSetFilter(c.in(), "n > 8"), 0);
  ASSERT_EQ(rzFilterApply(c.in(), 0, 0), 8);
  // Row r1 (last in the filter buffer) would pass now, and r10 would not.
  const double big = 50, small = 1;
  ASSERT_EQ(rzItemSet(c.store(), c.in()->pool, c.in()->sub, RZ_FILTER, 7, 2, &big), 1);
  ASSERT_EQ(rzItemSet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 1, 2, &small), 1);
  EXPECT_EQ(rzFilterApply(c.in(), 0, 0), 9);
  EXPECT_EQ(c.Texts(), Named({9}));
  EXPECT_EQ(c.Texts(RZ_FILTER), Named({8, 7, 6, 5, 4, 3, 2, 1, 10}));
  // Set anew, every row is tested again.
  ASSERT_EQ(rzSetFilter(c.in(), "n > 8"), 0);
  EXPECT_EQ(rzFilterApply(c.in(), 0, 0), 8);
  EXPECT_EQ(c.Texts(), Named({9, 1}));
}

TEST(SetFilter, ATextThatDoesNotCompileKeepsTheOldFilter) {
  Control c(kTen);
  c.in()->state2 |= RZ_SF2_NO_USER_INTERFACE;  // no parser box
  ASSERT_EQ(rzSetFilter(c.in(), "n > 3"), 0);
  RZ_STATEMENT* kept = c.store()->filter;
  c.store()->filterState = 0;
  for (const char* bad : {"n >", "a + 1", "nosuch = 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(rzSetFilter(c.in(), bad), -1);
    EXPECT_EQ(c.store()->filter, kept);
    EXPECT_EQ(c.store()->filterState, 0);
  }
  // No text and no user interface: no dialog.
  EXPECT_EQ(rzSetFilter(c.in(), nullptr), -1);
  EXPECT_EQ(c.store()->filter, kept);
  EXPECT_NE(c.in()->state1 & RZ_SF1_CHANGED, 0u);
}

TEST(FilterApply, APendingEditThatStaysRefusesTheFilter) {
  Control c(kTen);
  ASSERT_EQ(rzSetFilter(c.in(), "n > 6"), 0);
  // The current cell cannot be left: a control whose notifications go to
  // a callback moves no in-place edit.
  struct Callback {
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
  };
  c.in()->notify_callback = &Callback::proc;
  c.store()->currentRow = 2;
  EXPECT_EQ(rzFilterApply(c.in(), 1, 1), -1);
  c.in()->notify_callback = nullptr;
  EXPECT_EQ(c.store()->primaryCount, 10);
  EXPECT_EQ(c.store()->filterState, RZ_FILTER_CHANGED);
  // Without accepting the edit the filter applies.
  EXPECT_EQ(rzFilterApply(c.in(), 0, 1), 6);
}

TEST(FilterApply, TheScrollPositionGoesToTheTopOutsideQueryMode) {
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query mode" : "data");
    Control c(Source(rowstest::kTextNumber, rowstest::Numbered(10), "", "retrieve=\"SELECT a, n FROM t\""));
    if (query) {
      ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
    }
    c.in()->vscroll[0] = c.in()->vscroll[1] = 40;
    c.store()->currentRow = 2;  // not looked at: query mode accepts no edit
    ASSERT_EQ(rzSetFilter(c.in(), "n > 6"), 0);
    // In query mode the filter works on the data rows and leaves the
    // criteria shown (without redisplay, whose scroll-bar update would
    // bring the criteria's short view to the top).
    EXPECT_EQ(rzFilterApply(c.in(), query ? 1 : 0, 0), 6);
    EXPECT_EQ((c.in()->state1 & RZ_SF1_QUERY_MODE) != 0, query);
    EXPECT_EQ(c.in()->vscroll[0], query ? 40 : 0);
    EXPECT_EQ(c.in()->vscroll[1], query ? 40 : 0);
  }
}

TEST(FilterApply, TheTablesFilterAppliesToTheLoadedRows) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(5), "", "filter=\"n <> 2 and n <> 4\""));
  ASSERT_NE(c.window, nullptr);
  EXPECT_EQ(c.Texts(), Named({1, 3, 5}));
  EXPECT_EQ(c.Texts(RZ_FILTER), Named({4, 2}));
}

TEST(FilterRequests, TheWindowSetsAndAppliesTheFilterAndASharerForwards) {
  Control owner(kTen), sharer(kTen);
  ASSERT_EQ(SendMessageA(owner.window, 1311, 0, reinterpret_cast<LPARAM>("n <= 3")), 0);
  ASSERT_EQ(rzShareData(owner.window, sharer.window), 0);
  // The sharer's request filters the owner's rows.
  EXPECT_EQ(SendMessageA(sharer.window, 1310, 0, 0), 7);
  EXPECT_EQ(owner.Texts(), Named({1, 2, 3}));
  EXPECT_EQ(SendMessageA(owner.window, 1311, 0, reinterpret_cast<LPARAM>("")), 0);
  EXPECT_EQ(SendMessageA(owner.window, 1310, 0, 0), 0);
  EXPECT_EQ(owner.store()->primaryCount, 10);
}

// Generated rows filtered by the control and by SQLite's WHERE give the
// same rows in the same order, nulls among them.
TEST(FilterApply, KeepsTheRowsOfTheSameWhereInSqlite) {
  const char* names[] = {"Apple", "Avocado", "banana", "Ab", "apricot", "Berry", "A", nullptr};
  std::string data;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA case_sensitive_like = ON; CREATE TABLE t(id INTEGER, name TEXT, qty REAL)", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr);
  uint32_t seed = 12345;
  for (int i = 1; i <= 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    const char* name = names[(seed >> 8) % 8];
    int qty = static_cast<int>((seed >> 16) % 25);
    bool null_qty = (seed >> 4) % 11 == 0;
    data += (i > 1 ? ", " : "") + std::to_string(i) + ", " + (name ? "\"" + std::string(name) + "\"" : "null") +
            ", " + (null_qty ? "null" : std::to_string(qty));
    sqlite3_bind_int(insert, 1, i);
    if (name) sqlite3_bind_text(insert, 2, name, -1, SQLITE_STATIC); else sqlite3_bind_null(insert, 2);
    if (null_qty) sqlite3_bind_null(insert, 3); else sqlite3_bind_double(insert, 3, qty);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Texts expected;
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM t WHERE qty > 10 AND name LIKE 'A%' ORDER BY id", -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW) expected.push_back(std::to_string(sqlite3_column_int(select, 0)));
  sqlite3_finalize(select);
  sqlite3_close(db);
  ASSERT_GT(expected.size(), 20u);

  Control c(Source("column=(type=long name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"name\") "
                   "column=(type=number name=qty dbname=\"qty\")",
                   data));
  ASSERT_EQ(c.store()->primaryCount, 400);
  ASSERT_EQ(rzSetFilter(c.in(), "qty > 10 and name like 'A%'"), 0);
  EXPECT_EQ(rzFilterApply(c.in(), 0, 1), static_cast<int32_t>(400 - expected.size()));
  Texts kept;
  for (int32_t r = 0; r < c.store()->primaryCount; ++r) {
    int32_t id = 0;
    rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, r, 1, &id, sizeof id);
    kept.push_back(std::to_string(id));
  }
  EXPECT_EQ(kept, expected);
}

}  // namespace
