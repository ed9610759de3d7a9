// The reference list of an instance: entries in and out, in any order, and
// the hand-over of every holder to another instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/api/obinst.h"
#include "core/api/obref.h"

namespace {

uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

std::set<uint32_t> live_holders(const OB_OBJECT& o) {
  std::set<uint32_t> out;
  for (int32_t i = 0; i < o.references; ++i) out.insert(o.refs[i].holder);
  return out;
}

TEST(RefList, EntriesLeaveInAnyOrderAndTheirHoldersAreCleared) {
  enum Order { kFirstFirst, kLastFirst, kEveryOther };
  for (Order order : {kFirstFirst, kLastFirst, kEveryOther}) {
    OB_OBJECT o;
    const int n = 1000;
    std::vector<uint32_t> words(n, word(&o));
    for (int i = 0; i < n; ++i) ASSERT_EQ(ob_inst_reflist_add(&o, &words[i], i % 3 == 0), 0);
    EXPECT_EQ(o.references, n);
    EXPECT_EQ(o.counted, n - (n + 2) / 3);
    EXPECT_EQ(o.ref_capacity % OB_REFLIST_STEP, 0);
    std::vector<int> sequence(n);
    for (int i = 0; i < n; ++i) sequence[i] = i;
    if (order == kLastFirst) std::reverse(sequence.begin(), sequence.end());
    if (order == kEveryOther)
      std::stable_partition(sequence.begin(), sequence.end(), [](int i) { return i % 2 == 0; });
    std::set<uint32_t> expected;
    for (int i = 0; i < n; ++i) expected.insert(word(&words[i]));
    int counted = o.counted;
    for (int k = 0; k < n; ++k) {
      int i = sequence[k];
      ASSERT_EQ(ob_inst_reflist_remove(&o, &words[i]), 0) << order << " " << i;
      EXPECT_EQ(words[i], 0u);
      expected.erase(word(&words[i]));
      if (i % 3 != 0) --counted;
      ASSERT_EQ(o.counted, counted);
      if (k % 97 == 0) {
        ASSERT_EQ(live_holders(o), expected) << order << " after " << k;
      }
    }
    EXPECT_EQ(o.references, 0);
    EXPECT_EQ(o.ref_extent, n);
    ob_inst_reflist_free(&o);
  }
}

TEST(RefList, RemovingAHolderThatIsNotListedFailsAndChangesNothing) {
  OB_OBJECT o;
  uint32_t a = word(&o), b = word(&o), stranger = word(&o);
  ob_inst_reflist_add(&o, &a, 0);
  ob_inst_reflist_add(&o, &b, 1);
  EXPECT_EQ(ob_inst_reflist_remove(&o, &stranger), OB_E_FAIL);
  EXPECT_EQ(stranger, word(&o));
  EXPECT_EQ(o.references, 2);
  EXPECT_EQ(o.counted, 1);
  EXPECT_EQ(live_holders(o), (std::set<uint32_t>{word(&a), word(&b)}));
  OB_OBJECT empty;
  EXPECT_EQ(ob_inst_reflist_remove(&empty, &a), OB_E_FAIL);
  ob_inst_reflist_release(&o);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(o.refs, nullptr);
}

TEST(RefList, AHolderThatNoLongerPointsHereKeepsItsWord) {
  OB_OBJECT o, other;
  uint32_t h = word(&o);
  ob_inst_reflist_add(&o, &h, 0);
  h = word(&other);
  EXPECT_EQ(ob_inst_reflist_remove(&o, &h), 0);
  EXPECT_EQ(h, word(&other));
  ob_inst_reflist_free(&o);
}

TEST(RefList, GrowsByItsStep) {
  OB_OBJECT o;
  std::vector<uint32_t> words(OB_REFLIST_STEP + 1);
  ob_inst_reflist_add(&o, &words[0], 0);
  EXPECT_EQ(o.ref_capacity, OB_REFLIST_STEP);
  for (int i = 1; i <= OB_REFLIST_STEP; ++i) ob_inst_reflist_add(&o, &words[i], 0);
  EXPECT_EQ(o.ref_capacity, 2 * OB_REFLIST_STEP);
  ob_inst_reflist_free(&o);
}

TEST(RefList, HandOverMovesEveryHolderWithItsKind) {
  OB_OBJECT from, to;
  uint32_t a = word(&from), b = word(&from), c = word(&to);
  ob_inst_reflist_add(&from, &a, 0);
  ob_inst_reflist_add(&from, &b, 1);
  ob_inst_reflist_add(&to, &c, 1);
  EXPECT_EQ(from.hand_over_references(&to), 0);
  EXPECT_EQ(a, word(&to));
  EXPECT_EQ(b, word(&to));
  EXPECT_EQ(from.references, 0);
  EXPECT_EQ(from.refs, nullptr);
  EXPECT_EQ(to.references, 3);
  EXPECT_EQ(to.counted, 1);
  EXPECT_EQ(ob_inst_reflist_remove(&to, &a), 0);
  EXPECT_EQ(to.counted, 0);
  ob_inst_reflist_release(&to);
}

}  // namespace
