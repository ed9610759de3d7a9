// Hash tables: buckets of text keys, unique and non-unique tables, searches
// in insertion order, iteration, removal, list keys and statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvcrt.h"
#include "shhash.h"

namespace {

struct Named {
  const char* name;
  int id;
};

void* KVAPI name_of(void* item) { return const_cast<char*>(static_cast<Named*>(item)->name); }

class Hash : public ::testing::Test {
 protected:
  void SetUp() override { pool = kvstg_begin(0); }
  void TearDown() override { kvstg_end(pool); }
  SH_HASH* table(LONG buckets, LONG unique) { return shhash_new(buckets, name_of, unique, 0, pool, nullptr); }
  static int id(void* item) { return item ? static_cast<Named*>(item)->id : -1; }
  static std::vector<int> walk(SH_HASH* t) {
    std::vector<int> ids;
    for (void* it = shhash_get_first(t); it; it = shhash_get_next(t)) ids.push_back(id(it));
    return ids;
  }
  KVSTG_POOL* pool = nullptr;
};

TEST_F(Hash, TextKeysLandInTheirBuckets) {
  struct Case {
    const char* key;
    LONG buckets, bucket;
  } cases[] = {
      {"A", 101, 65},
      {"AB", 101, 192 % 101},  // (65 rotated left by 1) XOR 66
      {"", 7, 0},
      // 0x80 rotated 24 times, XOR 24 ones below it: 0x80FFFFFF; negative,
      // so its magnitude 0x7F000001 picks the bucket.
      {"\x80\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01",
       101, (LONG)(0x7F000001u % 101)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SH_HASH* t = table(c.buckets, 0);
    Named n{c.key, 1};
    EXPECT_EQ(shhash_insert(t, &n), SHHASH_INSERTED);
    EXPECT_EQ(t->curbucket, c.bucket);
    ASSERT_NE(t->buckets[c.bucket], nullptr);
    EXPECT_EQ(t->buckets[c.bucket]->first->item, &n);
    EXPECT_EQ(shhash_searchSlot(t, c.key), t->buckets[c.bucket]);
    shhash_delete(t);
  }
}

TEST_F(Hash, UniqueTableRefusesAnEqualKey) {
  SH_HASH* t = table(101, 1);
  Named a{"key", 1}, b{"key", 2}, c{"other", 3};
  EXPECT_EQ(shhash_insert(t, &a), SHHASH_INSERTED);
  EXPECT_EQ(shhash_insert(t, &b), SHHASH_DUPLICATE);
  EXPECT_EQ(shhash_insert(t, &c), SHHASH_INSERTED);
  EXPECT_EQ(t->count, 2u);
  EXPECT_EQ(id(shhash_search(t, "key")), 1);
  EXPECT_EQ(shhash_searchNext(t, "key"), nullptr);
  EXPECT_EQ(walk(t).size(), 2u);
  shhash_delete(t);
}

TEST_F(Hash, EqualKeysAreFoundInInsertionOrder) {
  // One bucket: equal keys and others share the chain.
  for (LONG buckets : {1, 101}) {
    SCOPED_TRACE(buckets);
    SH_HASH* t = table(buckets, 0);
    Named items[] = {{"x", 1}, {"dup", 2}, {"y", 3}, {"dup", 4}, {"dup", 5}, {"z", 6}};
    for (Named& n : items) EXPECT_EQ(shhash_insert(t, &n), SHHASH_INSERTED);
    std::vector<int> found;
    for (void* it = shhash_search(t, "dup"); it; it = shhash_searchNext(t, "dup")) found.push_back(id(it));
    EXPECT_EQ(found, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(shhash_searchNext(t, "dup"), nullptr);
    EXPECT_EQ(shhash_search(t, "none"), nullptr);
    EXPECT_EQ(t->count, 6u);
    shhash_delete(t);
  }
}

TEST_F(Hash, KeysCompareAsMultibyteTexts) {
  struct Case {
    const char* stored;
    const char* key;
  } cases[] = {
      {"abc", "abc"},         {"abc", "abd"},         {"abc", "ab"},       {"\x83\x41", "\x83\x61"},
      {"AB\x81", "AB"},       {"AB\x81", "AB\x82"},   {"\x81\x81", "\x81"}, {"\x81\x41\x81", "\x81\x41"},
      {"", "\x81"},           {"x\x81\x41", "x\x81"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " / " << c.key);
    SH_HASH* t = table(1, 0);
    Named n{c.stored, 7};
    shhash_insert(t, &n);
    bool equal = _mbscmp(reinterpret_cast<const unsigned char*>(c.stored),
                         reinterpret_cast<const unsigned char*>(c.key)) == 0;
    EXPECT_EQ(shhash_search(t, c.key) != nullptr, equal);
    EXPECT_EQ(shhash_search_unique(t, c.key) != nullptr, equal);
    shhash_delete(t);
  }
  SH_HASH* t = table(101, 0);
  Named unnamed{nullptr, 8};
  shhash_insert(t, &unnamed);
  EXPECT_EQ(id(shhash_search(t, "")), 8) << "a null key is the empty text";
  shhash_delete(t);
}

TEST_F(Hash, IterationFollowsBucketsThenInsertionOrder) {
  SH_HASH* t = table(7, 0);
  EXPECT_EQ(shhash_get_first(t), nullptr);
  EXPECT_EQ(shhash_get_first(nullptr), nullptr);
  // Buckets of 7: A 65 -> 2, B 66 -> 3, C 67 -> 4, H 72 -> 2, O 79 -> 2.
  Named items[] = {{"C", 1}, {"H", 2}, {"B", 3}, {"A", 4}, {"O", 5}};
  for (Named& n : items) shhash_insert(t, &n);
  EXPECT_EQ(walk(t), (std::vector<int>{2, 4, 5, 3, 1}));
  EXPECT_EQ(shhash_get_next(t), nullptr);
  EXPECT_EQ(shhash_get_next(t), nullptr);
  shhash_delete(t);
}

TEST_F(Hash, RemoveTakesTheCurrentItem) {
  SH_HASH* t = table(7, 0);
  Named items[] = {{"A", 1}, {"H", 2}, {"O", 3}, {"B", 4}};
  for (Named& n : items) shhash_insert(t, &n);
  EXPECT_EQ(id(shhash_search(t, "H")), 2);
  EXPECT_EQ(id(shhash_remove(t)), 2);
  EXPECT_EQ(t->count, 3u);
  EXPECT_EQ(shhash_search(t, "H"), nullptr);
  EXPECT_EQ(shhash_remove(t), nullptr) << "a failed search leaves nothing to remove";
  EXPECT_EQ(shhash_search(t, "Q"), nullptr);  // an empty bucket
  EXPECT_EQ(shhash_remove(t), nullptr);
  EXPECT_EQ(t->count, 3u);
  EXPECT_EQ(walk(t), (std::vector<int>{1, 3, 4}));

  shhash_delete(t);
}

TEST_F(Hash, SearchUniqueKeepsThePosition) {
  SH_HASH* t = table(7, 0);
  Named items[] = {{"A", 1}, {"H", 2}, {"B", 3}};
  for (Named& n : items) shhash_insert(t, &n);
  EXPECT_EQ(id(shhash_search(t, "H")), 2);
  EXPECT_EQ(id(shhash_search_unique(t, "B")), 3);
  EXPECT_EQ(id(shhash_search_unique(t, "A")), 1);
  EXPECT_EQ(shhash_search_unique(t, "Z"), nullptr);
  EXPECT_EQ(id(shhash_remove(t)), 2) << "still at the item the search found";
  shhash_delete(t);
}

struct Prefixed {
  char key[8];
};

// The argument is the number of leading bytes the key skips.
void* KVAPI key_behind(void* item, void* arg) { return static_cast<Prefixed*>(item)->key + (uintptr_t)arg; }

TEST_F(Hash, KeyFunctionWithItsArgument) {
  for (uintptr_t skip : {0u, 2u}) {
    SCOPED_TRACE(skip);
    SH_HASH* t = shhash_new_arg(13, key_behind, 1, 0, pool, nullptr, reinterpret_cast<void*>(skip));
    Prefixed a{"xxabc"}, b{"yyabc"}, c{"xxdef"};
    EXPECT_EQ(shhash_insert(t, &a), SHHASH_INSERTED);
    EXPECT_EQ(shhash_insert(t, &b), skip ? SHHASH_DUPLICATE : SHHASH_INSERTED);
    EXPECT_EQ(shhash_insert(t, &c), SHHASH_INSERTED);
    EXPECT_EQ(shhash_search(t, skip ? "def" : "xxdef"), &c);
    shhash_delete(t);
  }
  // Without a key function the item is its own key.
  SH_HASH* t = shhash_new(13, nullptr, 0, 0, pool, nullptr);
  char text[] = "self";
  shhash_insert(t, text);
  EXPECT_EQ(shhash_search(t, "self"), text);
  shhash_delete(t);
}

TEST_F(Hash, ListKeys) {
  auto key = [&](std::initializer_list<const char*> texts) {
    SH_LIST* l = shlist_new(pool, nullptr);
    for (const char* s : texts) shlist_insert(l, const_cast<char*>(s));
    return l;
  };
  SH_HASH* t = shhash_new(101, nullptr, 1, SHHASH_KEY_LIST, pool, nullptr);
  SH_LIST* ab = key({"a", "b"});
  SH_LIST* abc = key({"a", "b", "c"});
  EXPECT_EQ(shhash_insert(t, ab), SHHASH_INSERTED);
  EXPECT_EQ(shhash_insert(t, abc), SHHASH_INSERTED);
  EXPECT_EQ(shhash_insert(t, key({"a", "b"})), SHHASH_DUPLICATE);
  // The texts are hashed as if they were one text: "ab" and "a","b" share
  // a bucket but differ in their number of texts.
  SH_LIST* joined = key({"ab"});
  EXPECT_EQ(shhash_insert(t, joined), SHHASH_INSERTED);
  EXPECT_EQ(t->buckets[t->curbucket]->count, 2u);
  EXPECT_EQ(shhash_search(t, key({"a", "b", "c"})), abc);
  EXPECT_EQ(shhash_search_unique(t, key({"a", "b"})), ab);
  EXPECT_EQ(shhash_search(t, key({"a", "c"})), nullptr);
  EXPECT_EQ(shhash_search(t, key({"b", "a"})), nullptr);
  EXPECT_EQ(t->count, 3u);
  shhash_delete(t);
}

TEST_F(Hash, TraversalVisitsEveryBucketUntilAZero) {
  SH_HASH* t = table(101, 0);
  Named items[] = {{"A", 'a'}, {"B", 'b'}, {"C", 'c'}, {"AB", 'd'}};
  for (Named& n : items) shhash_insert(t, &n);
  struct Seen {
    std::string ids;
    int stop;
  };
  auto visit = [](void* item, void* arg) KVAPI -> int {
    Seen* s = static_cast<Seen*>(arg);
    s->ids += (char)static_cast<Named*>(item)->id;
    return static_cast<Named*>(item)->id != s->stop;
  };
  Seen all{"", 0};
  shhash_traversal(t, &all, visit);
  EXPECT_EQ(all.ids, "abcd");  // buckets 65, 66, 67, 91
  Seen some{"", 'b'};
  shhash_traversal(t, &some, visit);
  EXPECT_EQ(some.ids, "ab");
  shhash_clear(t);
  Seen none{"", 0};
  shhash_traversal(t, &none, visit);
  EXPECT_EQ(none.ids, "");
  EXPECT_EQ(t->count, 0u);
  EXPECT_EQ(shhash_get_first(t), nullptr);
  EXPECT_EQ(shhash_insert(t, &items[0]), SHHASH_INSERTED);
  EXPECT_EQ(walk(t), (std::vector<int>{'a'}));
  shhash_delete(t);
}

TEST_F(Hash, Statistics) {
  struct Case {
    LONG buckets;
    std::vector<const char*> keys;
    double load, mean;
    DWORD longest;
  } cases[] = {
      {0, {"A"}, 1.0, 0, 0},
      {7, {"A", "H", "B"}, 1.0, 1.5, 2},    // load 3/7 is raised to 1
      {2, {"A", "B", "C", "D", "E"}, 2.5, 2.5, 3},
      {7, {}, 1.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buckets);
    SH_HASH* t = shhash_new(c.buckets, nullptr, 0, 0, pool, nullptr);
    ASSERT_NE(t, nullptr);
    for (const char* k : c.keys) shhash_insert(t, const_cast<char*>(k));
    SH_HASH_STATS st;
    shhash_statistics(t, &st);
    EXPECT_DOUBLE_EQ(st.load, c.load);
    EXPECT_DOUBLE_EQ(st.meanchain, c.mean);
    EXPECT_EQ(st.longest, c.longest);
    shhash_delete(t);
  }
}

// A table made with no buckets (or a negative count) has nowhere to put an
// item: it refuses them and finds nothing.
TEST_F(Hash, TableWithoutBucketsHoldsNothing) {
  for (LONG buckets : {0, -3}) {
    SH_HASH* t = shhash_new(buckets, nullptr, 1, 0, pool, nullptr);
    ASSERT_NE(t, nullptr);
    char a[] = "A";
    EXPECT_EQ(shhash_insert(t, a), 0);
    EXPECT_EQ(t->count, 0u);
    EXPECT_EQ(shhash_search(t, "A"), nullptr);
    EXPECT_EQ(shhash_searchNext(t, "A"), nullptr);
    EXPECT_EQ(shhash_search_unique(t, "A"), nullptr);
    EXPECT_EQ(shhash_searchSlot(t, "A"), nullptr);
    EXPECT_EQ(shhash_remove(t), nullptr);
    EXPECT_EQ(shhash_get_first(t), nullptr);
    EXPECT_EQ(shhash_get_next(t), nullptr);
    shhash_delete(t);
  }
}

}  // namespace
