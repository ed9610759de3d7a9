// Heap sorts against std::sort, the order the heap sort gives equal items
// (by hand and against the classic procedure),
// and the grouping pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "shgrwblk.h"

namespace {

// Checks the heap sorts and the grouping pass on arrays of pointers to Items held in a separate
// vector. Small adapters give the four sorts one signature, so the same loops run them all from
// kSorts. Keys are compared with std::sort, while names or the pointers themselves tell equal
// items apart and fix the exact order they must end in.
struct Item {
  int key;
  char name;
};

// The difference can stand for the order because the keys here run from 0 to below 1 << 30, so the
// subtraction cannot overflow.
int KVAPI by_key(void* a, void* b) { return static_cast<Item*>(a)->key - static_cast<Item*>(b)->key; }

// The parameter is a direction: 1 ascending, -1 descending.
int KVAPI by_key_param(void* param, void* a, void* b) { return *static_cast<int*>(param) * by_key(a, b); }

using Sort = void (*)(void** items, LONG n, int* direction);

void plain(void** items, LONG n, int*) { sh_heapsort(items, n, by_key); }
void huge(void** items, LONG n, int*) { sh_hugeheapsort(items, n, by_key); }
void param(void** items, LONG n, int* d) { sh_heapsort_param(d, items, n, by_key_param); }
void huge_param(void** items, LONG n, int* d) { sh_hugeheapsort_param(d, items, n, by_key_param); }

struct Named {
  const char* name;
  Sort sort;
  bool takes_direction;
};
const Named kSorts[] = {{"sh_heapsort", plain, false},
                        {"sh_hugeheapsort", huge, false},
                        {"sh_heapsort_param", param, true},
                        {"sh_hugeheapsort_param", huge_param, true}};

TEST(HeapSort, MatchesStdSortOnRandomArraysWithDuplicates) {
  std::mt19937 rng(4711);
  for (const Named& s : kSorts) {
    for (int direction : {1, -1}) {
      if (direction < 0 && !s.takes_direction) continue;
      for (LONG n : {0, 1, 2, 3, 5, 16, 17, 100, 1000, 4097}) {
        SCOPED_TRACE(testing::Message() << s.name << " n " << n << " direction " << direction);
        std::vector<Item> pool(n);
        // At most n / 3 + 2 different keys make duplicates certain on larger arrays: 100 items
        // share 35 keys. The 2 keeps the divisor above zero for n of 1 and 2.
        for (Item& it : pool) it.key = (int)(rng() % (n / 3 + 2));
        std::vector<void*> items;
        for (Item& it : pool) items.push_back(&it);
        std::vector<void*> expect = items;
        std::sort(expect.begin(), expect.end(),
                  [&](void* a, void* b) { return direction * by_key(a, b) < 0; });
        s.sort(items.data(), n, &direction);
        // Sorted by address, both lists must match, so a pointer lost or doubled by the sort
        // shows.
        std::vector<void*> same_items = items, all = expect;
        std::sort(same_items.begin(), same_items.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(same_items, all) << "every item is kept once";
        // std::sort leaves equal items in no fixed order, so keys are compared here, not pointers.
        for (LONG i = 0; i < n; ++i)
          ASSERT_EQ(static_cast<Item*>(items[i])->key, static_cast<Item*>(expect[i])->key) << "at " << i;
      }
    }
  }
}

// Equal items come out in the order the classic procedure leaves them;
// worked through by hand.
TEST(HeapSort, OrderOfEqualItems) {
  // For {7, 7}, a over b is already a heap; then a, the top, moves to the end and b is left in
  // front, giving "ba".
  struct Case {
    std::vector<int> keys;
    std::string before, after;
  } cases[] = {
      {{7}, "a", "a"},
      {{7, 7}, "ab", "ba"},
      {{7, 7, 7}, "abc", "bca"},
      {{7, 7, 7, 7}, "abcd", "bcda"},
      {{2, 1, 1}, "abc", "bca"},
  };
  for (const Named& s : kSorts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << s.name << " " << c.before);
      std::vector<Item> pool;
      for (size_t i = 0; i < c.keys.size(); ++i) pool.push_back({c.keys[i], c.before[i]});
      std::vector<void*> items;
      // Addresses are taken once pool is full, since push_back may move the items.
      for (Item& it : pool) items.push_back(&it);
      int direction = 1;
      s.sort(items.data(), (LONG)items.size(), &direction);
      std::string after;
      for (void* p : items) after += static_cast<Item*>(p)->name;
      EXPECT_EQ(after, c.after);
    }
  }
}

// The classic procedure, step for step, as the reference for the order of
// equal items on larger arrays than the hand-worked ones.
void classic_heap_sort(std::vector<void*>& v) {
  const LONG n = (LONG)v.size();
  // A single item has to leave here: --ir would go from 1 to 0 and miss the test for 1 that ends
  // the loop.
  if (n < 2) return;
  auto at = [&v](LONG i) -> void*& { return v[i - 1]; };
  auto less = [](void* a, void* b) { return by_key(a, b) < 0; };
  LONG l = n / 2 + 1, ir = n;
  for (;;) {
    void* t;
    // Until l reaches 1 the heap is being built; after that the top goes to ir and the item it
    // displaces is sifted in.
    if (l > 1) {
      t = at(--l);
    } else {
      t = at(ir);
      at(ir) = at(1);
      if (--ir == 1) {
        at(1) = t;
        return;
      }
    }
    LONG i = l, j = l + l;
    while (j <= ir) {
      // Both tests are strict: of equal children the left is taken, and t stops above an equal
      // child. Loosening either changes where equal items end.
      if (j < ir && less(at(j), at(j + 1))) ++j;
      if (!less(t, at(j))) break;
      at(i) = at(j);
      i = j;
      j += j;
    }
    at(i) = t;
  }
}

TEST(HeapSort, EqualItemsEndWhereTheClassicProcedureLeavesThem) {
  std::mt19937 rng(68);
  for (LONG n : {2, 3, 7, 8, 9, 31, 64, 100, 1000, 4097, 20000}) {
    for (int distinct : {1, 2, 5, 50, 1 << 30}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " distinct " << distinct);
      std::vector<Item> pool(n);
      for (Item& it : pool) it.key = (int)(rng() % (unsigned)distinct);
      std::vector<void*> items;
      for (Item& it : pool) items.push_back(&it);
      std::vector<void*> expect = items;
      classic_heap_sort(expect);
      sh_heapsort(items.data(), n, by_key);
      ASSERT_EQ(items, expect);
    }
  }
}

// Items belong together when their keys are equal; parameter checked.
int KVAPI same_key(void* param, void* a, void* b) {
  EXPECT_EQ(*static_cast<int*>(param), 99);
  return by_key(a, b) != 0;
}

TEST(GroupingPass, PullsGroupMembersBehindTheirFirst) {
  // Groups keep the order of their first members, but later members may change places: in "ABABA"
  // the A items a, c, e come out as a, e, c, followed by b and d.
  struct Case {
    std::string keys, names, after;
  } cases[] = {
      {"ABA", "abc", "abc"},  // three items are left alone
      {"ABABA", "abcde", "aecbd"},
      {"AABB", "abcd", "abcd"},
      {"ABCA", "abcd", "adbc"},
      {"ABCABC", "abcdef", "adbecf"},
      {"ABBBA", "abcde", "aebcd"},
  };
  for (auto fn : {sh_simplesort_param, sh_hugesimplesort_param}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.keys);
      std::vector<Item> pool;
      for (size_t i = 0; i < c.keys.size(); ++i) pool.push_back({c.keys[i], c.names[i]});
      std::vector<void*> items;
      for (Item& it : pool) items.push_back(&it);
      int param = 99;
      fn(&param, items.data(), (LONG)items.size(), same_key);
      std::string after;
      for (void* p : items) after += static_cast<Item*>(p)->name;
      EXPECT_EQ(after, c.after);
    }
  }
}

}  // namespace
