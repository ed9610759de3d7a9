// Releasing a row's level records: the aggregate results and the group-break
// record each control caches for its group levels, the results released by
// the kind of aggregate, and the records of controls whose window is gone.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "core/api/rzexprtree.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowrelease.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0 )\r\ndetail(height=20 )\r\n"
    "table(column=(type=char(20) name=k dbname=\"t.k\" ) )\r\n"
    "group(level=1 header.height=0 trailer.height=0 by=(\"k\") )\r\n"
    "group(level=2 header.height=0 trailer.height=0 by=(\"k\") )\r\n"
    "data(\"one\", \"two\")\r\n";

class ReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    window_ = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in_);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(in_->group_count, 2);
    ASSERT_EQ(in_->row_store->primaryCount, 2);
    ASSERT_EQ(in_->row_store->rowShape.groupLevels, 2);
  }
  void TearDown() override {
    if (window_)
      DestroyWindow(window_);
  }
  DWORD inUse() {
    KVSTG_STAT stat;
    kvstg_stat(in_->pool, &stat);
    return stat.bytes_in_use;
  }
  void* block(DWORD size) {
    void* b = kvstg_alc(in_->pool, size, in_->sub);
    memset(b, 0, size);
    return b;
  }
  // The group's aggregate list: one node per opcode, each starting with it.
  void aggregates(RZ_GROUP* group, const std::vector<uint16_t>& opcodes) {
    auto* list = static_cast<RZ_AGGR_LIST*>(block(8 + 4 * opcodes.size()));
    list->count = static_cast<int16_t>(opcodes.size());
    for (size_t i = 0; i < opcodes.size(); ++i) {
      auto* node = static_cast<uint16_t*>(block(16));
      node[0] = opcodes[i];
      list->entries[i] = node;
    }
    group->aggr_list = list;
  }
  RZ_AGGR_RESULTS* cache(int16_t count) {
    auto* c = static_cast<RZ_AGGR_RESULTS*>(block(4 + 4 * count));
    c->count = count;
    return c;
  }
  RZ_ROW_LEVEL* level(int32_t row) { return rzRowTrailer(in_->row_store->primaryRows[row])->levels[0]; }

  RZ_INSTANCE* in_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(ReleaseTest, CachedResultsReleasedByTheirAggregate) {
  const struct {
    uint16_t opcode;
    uint32_t uses;  // in the word the aggregate counts its uses in
    bool freed;
    uint32_t usesAfter;
  } kCases[] = {
      {53, 0, true, 0},   {218, 0, true, 0},  {171, 0, true, 0},  {59, 1, true, 0},  {59, 3, false, 2},
      {72, 1, true, 0},   {214, 2, false, 1}, {84, 1, true, 0},   {1, 0, false, 0},  {100, 0, false, 0},
  };
  std::vector<uint16_t> opcodes;
  for (const auto& c : kCases)
    opcodes.push_back(c.opcode);
  aggregates(in_->groups, opcodes);
  RZ_AGGR_RESULTS* results = cache(static_cast<int16_t>(opcodes.size()));
  DWORD freedBytes = kvstg_sz(in_->pool, results);
  for (size_t i = 0; i < opcodes.size(); ++i) {
    auto* r = static_cast<uint32_t*>(block(16));
    r[kCases[i].opcode == 59 ? 2 : 0] = kCases[i].uses;
    results->entry[i] = r;
    if (kCases[i].freed)
      freedBytes += kvstg_sz(in_->pool, r);
  }
  // The second group's cache: empty slots are skipped.
  aggregates(in_->groups->next, {53, 53});
  RZ_AGGR_RESULTS* second = cache(2);
  second->entry[1] = block(8);
  freedBytes += kvstg_sz(in_->pool, second) + kvstg_sz(in_->pool, second->entry[1]);
  std::vector<void*> kept(results->entry, results->entry + opcodes.size());
  RZ_ROW_LEVEL* l = level(0);
  l->aggregates[0] = results;
  l->aggregates[1] = second;
  // The attached control's runs start at row 0.
  ASSERT_NE(l->groupBreak, nullptr);
  freedBytes += kvstg_sz(in_->pool, l->groupBreak);

  DWORD before = inUse();
  rzRowAggrCacheFree(in_, l, 0);
  EXPECT_EQ(before - inUse(), freedBytes);
  EXPECT_EQ(+l->aggregates[0], nullptr);
  EXPECT_EQ(+l->aggregates[1], nullptr);
  EXPECT_EQ(l->groupBreak, nullptr);
  for (size_t i = 0; i < opcodes.size(); ++i) {
    if (kCases[i].freed)
      continue;
    auto* r = static_cast<uint32_t*>(kept[i]);
    EXPECT_EQ(r[kCases[i].opcode == 59 ? 2 : 0], kCases[i].usesAfter) << kCases[i].opcode;
  }
}

TEST_F(ReleaseTest, RowFreeAsksEachLevelsControl) {
  aggregates(in_->groups, {53});
  RZ_AGGR_RESULTS* results = cache(1);
  results->entry[0] = block(8);
  level(0)->aggregates[0] = results;
  RZ_ROW_STORE* store = in_->row_store;
  DWORD before = inUse();
  ASSERT_NE(level(0)->groupBreak, nullptr);
  // The level array and record lie in the row's block and go with the row.
  RZ_ROW* row0 = store->primaryRows[0];
  EXPECT_TRUE(rzRowHolds(row0, level(0)));
  EXPECT_TRUE(rzRowHolds(row0, rzRowTrailer(row0)->levels));
  DWORD expected = kvstg_sz(in_->pool, results) + kvstg_sz(in_->pool, results->entry[0]) +
                   kvstg_sz(in_->pool, level(0)->groupBreak);
  rzRowFree(store, in_->pool, store->primaryRows, 0);
  EXPECT_EQ(before - inUse(), expected);
  EXPECT_EQ(rzRowTrailer(store->primaryRows[0])->levels, nullptr);

  // A record whose control's window is gone stays; a level array of its own
  // (as a sharing control makes) is freed.
  HWND gone = CreateWindowExA(0, "static", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  RZ_ROW* row1 = store->primaryRows[1];
  auto* levels = static_cast<RZ_ROW_LEVEL**>(block(static_cast<DWORD>(store->levelCount * sizeof(RZ_ROW_LEVEL*))));
  auto* record = static_cast<RZ_ROW_LEVEL*>(block(sizeof(RZ_ROW_LEVEL) + 2 * sizeof(RZ_AGGR_RESULTS*)));
  record->window = gone;
  levels[0] = record;
  rzRowTrailer(row1)->levels = levels;
  EXPECT_FALSE(rzRowHolds(row1, levels));
  DWORD levelsOnly = kvstg_sz(in_->pool, levels);
  before = inUse();
  rzRowFree(store, in_->pool, store->primaryRows, 1);
  EXPECT_EQ(before - inUse(), levelsOnly) << "only the level array is freed";
  EXPECT_EQ(record->window, gone);
  kvstg_fee(in_->pool, record);
}

}  // namespace
