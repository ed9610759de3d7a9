// Keyed adds, lookups and removals of both dictionary interfaces, their
// enumerations, clone, flags and the refusal of bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dict_testing.h"
#include "kit_handler.h"

namespace {

using dicttest::drain;
using dicttest::drain_texts;
using dicttest::str;

// A string dictionary and its integer interface, with a few counted items.
struct Dict {
  // Both point into the same object and each holds a reference to it, so the dictionary lives
  // until both are released.
  Ref<IValueStringDictionary> s;
  Ref<IValueUlongDictionary> u;
  explicit Dict(ULONG size = KV_DICT_DEFAULT_SIZE, ULONG flags = 0) {
    EXPECT_EQ(S_OK, CreateStringDictionaryWithFlags(size, flags, s.out()));
    EXPECT_EQ(S_OK, s->lpVtbl->QueryInterface(s.p, &IID_IValueUlongDictionary, reinterpret_cast<void**>(u.out())));
  }
  // The entry takes its own reference to the key string, so the key outlives k.
  HRESULT add(const char* key, IUnknown* item) {
    Ref<IValueString> k;
    k.p = str(key);
    return s->lpVtbl->Add(s.p, k.p, item);
  }
  // The reference from LookupText is held by found and not passed on. The result is good for
  // comparing identities, or for use while something else keeps the item alive.
  IUnknown* lookup(const char* text) {
    Ref<IUnknown> found;
    return s->lpVtbl->LookupText(s.p, text, found.out()) == S_OK ? found.p : nullptr;
  }
  HRESULT remove_key(const char* key) {
    Ref<IValueString> k;
    k.p = str(key);
    return s->lpVtbl->RemoveKey(s.p, k.p);
  }
  ULONG count() {
    // Starts at a value no test expects, so a call that leaves n unwritten is noticed.
    ULONG n = 99;
    EXPECT_EQ(S_OK, s->lpVtbl->GetCount(s.p, &n));
    return n;
  }
  // The order is that of the buckets, and within a bucket the order of adding. Entries with the
  // same key each give a text.
  std::vector<std::string> keys() {
    IEnumUnknown* e = nullptr;
    EXPECT_EQ(S_OK, s->lpVtbl->EnumerateKeys(s.p, &e));
    return drain_texts(e);
  }
  std::vector<IUnknown*> values() {
    IEnumUnknown* e = nullptr;
    EXPECT_EQ(S_OK, s->lpVtbl->EnumerateValues(s.p, &e));
    return drain(e);
  }
};

TEST(Dictionary, SameKeyHoldsSeveralItems) {
  CountedItem a, b, other;
  {
    Dict d;
    ASSERT_EQ(S_OK, d.add("key", a.get()));
    ASSERT_EQ(S_OK, d.add("key", b.get()));
    ASSERT_EQ(S_OK, d.add("else", other.get()));
    EXPECT_EQ(3u, d.count());
    // One reference belongs to the test and one to the dictionary entry.
    EXPECT_EQ(2, a.refs);
    // A lookup returns the oldest entry of the key, since new entries go to the end of the chain.
    EXPECT_EQ(a.get(), d.lookup("key"));
    IEnumUnknown* all = nullptr;
    ASSERT_EQ(S_OK, d.s->lpVtbl->LookupAllText(d.s.p, "key", &all));
    EXPECT_EQ((std::vector<IUnknown*>{a.get(), b.get()}), drain(all));

    // One call removes both entries of the key, which the reference counts of a and b confirm.
    EXPECT_EQ(S_OK, d.remove_key("key"));
    EXPECT_EQ(1u, d.count());
    EXPECT_EQ(1, a.refs);
    EXPECT_EQ(1, b.refs);
    EXPECT_EQ(nullptr, d.lookup("key"));
    EXPECT_EQ(E_FAIL, d.remove_key("key"));
    EXPECT_EQ(other.get(), d.lookup("else"));
  }
  EXPECT_EQ(1, other.refs);  // the last Release emptied the dictionary
}

TEST(Dictionary, RemoveTakesTheFirstEntryOfKeyAndItem) {
  CountedItem a, b;
  Dict d(1);  // one bucket: every entry in one chain
  ASSERT_EQ(S_OK, d.add("one", a.get()));
  ASSERT_EQ(S_OK, d.add("two", b.get()));
  ASSERT_EQ(S_OK, d.add("two", a.get()));
  ASSERT_EQ(S_OK, d.add("two", a.get()));
  Ref<IValueString> two;
  two.p = str("two");
  EXPECT_EQ(S_OK, d.s->lpVtbl->Remove(d.s.p, two.p, a.get()));  // walks past "one" and b
  // The chain was one:a, two:b, two:a, two:a. The third entry went, because both the key and the
  // item have to match.
  EXPECT_EQ((std::vector<IUnknown*>{a.get(), b.get(), a.get()}), d.values());
  EXPECT_EQ(S_OK, d.s->lpVtbl->Remove(d.s.p, two.p, a.get()));
  EXPECT_EQ(E_FAIL, d.s->lpVtbl->Remove(d.s.p, two.p, a.get()));  // a is left only under "one"
  EXPECT_EQ(2u, d.count());
  EXPECT_EQ(2, a.refs);
}

// One key stored under the given flags, one asked for, and whether the lookup should find it. Flag
// 1 ignores case.
struct CaseCase {
  ULONG flags;
  const char* stored;
  const char* asked;
  bool found;
};

// Ignoring case needs the hash and the comparison to agree. With 121 buckets "Name" hashes its
// window "me", 109 + 101 = 210, to bucket 89. "nAME" must be folded first, as "ME" would give 146
// and bucket 25. In the case with the trail byte in the middle, a window starting on that byte
// would pair it with the letter after it, and the letter would not be folded.
TEST(Dictionary, CaseOfKeysFollowsTheFlags) {
  const CaseCase cases[] = {
      {0, "Name", "Name", true},
      {0, "Name", "NAME", false},
      {1, "Name", "nAME", true},
      {1, "\x82\x60-key", "\x82\x81-KEY", true},  // full-width A and a
      {1,
       "x\x83\x82"
       "A",
       "x\x83\x82"
       "a",
       true},  // a trail byte in the middle
      {0, "\x82\x60", "\x82\x81", false},
      {1, "Name", "Names", false},
  };
  for (const CaseCase& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
    // Size 1 puts all keys in one bucket, so the comparison alone decides; the larger sizes also
    // need both spellings to hash to the same bucket.
    for (ULONG size : {1ul, 101ul, 1000ul}) {
      CountedItem item;
      Dict d(size, c.flags);
      ASSERT_EQ(S_OK, d.add(c.stored, item.get()));
      EXPECT_EQ(c.found ? item.get() : nullptr, d.lookup(c.asked)) << size;
      EXPECT_EQ(c.found ? S_OK : E_FAIL, d.remove_key(c.asked)) << size;
    }
  }
}

TEST(Dictionary, IntegerAndStringKeysNeverMeet) {
  // One bucket holds both entries, so only the kind of key can keep them apart.
  CountedItem by_text, by_number;
  Dict d(1);
  ASSERT_EQ(S_OK, d.add("5", by_text.get()));
  ASSERT_EQ(S_OK, d.u->lpVtbl->Add(d.u.p, 0, by_number.get()));
  IUnknown* found = nullptr;
  // The string entry's integer field is 0, yet integer key 0 finds only the
  // integer entry, and no integer key finds a string entry.
  EXPECT_EQ(S_OK, d.u->lpVtbl->Lookup(d.u.p, 0, &found));
  EXPECT_EQ(by_number.get(), found);
  found->lpVtbl->Release(found);
  EXPECT_EQ(E_FAIL, d.u->lpVtbl->Lookup(d.u.p, 5, &found));
  // A failed lookup also clears the result, which still held the item released above.
  EXPECT_EQ(nullptr, found);
  // The item is in the dictionary, but under a text key, so the integer key 0 does not reach it.
  EXPECT_EQ(E_FAIL, d.u->lpVtbl->Remove(d.u.p, 0, by_text.get()));
  EXPECT_EQ(nullptr, d.lookup("0"));
  EXPECT_EQ(S_OK, d.u->lpVtbl->RemoveKey(d.u.p, 0));
  EXPECT_EQ(E_FAIL, d.u->lpVtbl->RemoveKey(d.u.p, 0));
  EXPECT_EQ(by_text.get(), d.lookup("5"));
  EXPECT_EQ(1u, d.count());
}

TEST(Dictionary, LookupAllOfAMissingKey) {
  CountedItem item;
  Dict d(1);
  // A non-null start value shows that the failing call really writes null.
  IEnumUnknown* e = reinterpret_cast<IEnumUnknown*>(&item);
  // Nothing in the key's bucket: E_FAIL with a null result.
  EXPECT_EQ(E_FAIL, d.u->lpVtbl->LookupAll(d.u.p, 3, &e));
  EXPECT_EQ(nullptr, e);
  EXPECT_EQ(E_FAIL, d.s->lpVtbl->LookupAllText(d.s.p, "k", &e));
  // Other keys in the bucket: an empty enumerator.
  ASSERT_EQ(S_OK, d.u->lpVtbl->Add(d.u.p, 4, item.get()));
  // With a single bucket, key 3 falls in the chain that holds key 4. The chain is not empty, so
  // the call succeeds although nothing matches.
  ASSERT_EQ(S_OK, d.u->lpVtbl->LookupAll(d.u.p, 3, &e));
  EXPECT_TRUE(drain(e).empty());
  ASSERT_EQ(S_OK, d.s->lpVtbl->LookupAllText(d.s.p, "k", &e));
  EXPECT_TRUE(drain(e).empty());
  ASSERT_EQ(S_OK, d.u->lpVtbl->LookupAll(d.u.p, 4, &e));
  EXPECT_EQ(std::vector<IUnknown*>{item.get()}, drain(e));
}

// Integer keys 0 .. 3 * buckets added from the highest down enumerate by
// bucket and, within a bucket, in the order they were added.
std::vector<std::string> expected_order(ULONG buckets) {
  // For 2 buckets the keys are 0 to 6 and the result is 6, 4, 2, 0, 5, 3, 1: bucket 0 from the
  // highest key down, then bucket 1.
  std::vector<ULONG> keys;
  for (ULONG k = 0; k <= 3 * buckets; ++k) keys.push_back(k);
  std::stable_sort(keys.begin(), keys.end(),
                   [&](ULONG a, ULONG b) { return a % buckets != b % buckets ? a % buckets < b % buckets : a > b; });
  std::vector<std::string> texts;
  for (ULONG k : keys) texts.push_back(std::to_string(k));
  return texts;
}

TEST(Dictionary, BucketCountIsSizeTimesOnePointTwo) {
  // The bucket count is visible only through the enumeration order. The product is cut to a whole
  // number, so 11 gives 13.2 and 13 buckets, and 37 gives 44.4 and 44. Size 0 is raised to one
  // bucket.
  const struct {
    ULONG size, buckets;
  } cases[] = {{101, 121}, {0, 1}, {1, 1}, {2, 2}, {5, 6}, {10, 12}, {11, 13}, {37, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Dict d(c.size);
    CountedItem item;
    // The decrement sits in the condition so that the unsigned k runs from 3 * buckets down to 0
    // and stops without wrapping into the body.
    for (ULONG k = 3 * c.buckets + 1; k-- > 0;) ASSERT_EQ(S_OK, d.u->lpVtbl->Add(d.u.p, k, item.get()));
    EXPECT_EQ(expected_order(c.buckets), d.keys());
  }
  Ref<IValueUlongDictionary> u;
  // The creator without a size must give the same 121 buckets as size 101.
  ASSERT_EQ(S_OK, CreateUlongDictionary(u.out()));
  CountedItem item;
  for (ULONG k = 3 * 121 + 1; k-- > 0;) ASSERT_EQ(S_OK, u->lpVtbl->Add(u.p, k, item.get()));
  IEnumUnknown* e = nullptr;
  ASSERT_EQ(S_OK, u->lpVtbl->EnumerateKeys(u.p, &e));
  EXPECT_EQ(expected_order(121), drain_texts(e));
}

TEST(Dictionary, KeysOfBothKindsEnumerateAsStrings) {
  CountedItem item;
  Dict d(1);
  ASSERT_EQ(S_OK, d.add("text", item.get()));
  // The values from 0x80000000 up check that keys are printed as unsigned numbers.
  for (ULONG k : {0ul, 7ul, 1000ul, 0x80000000ul, 0xFFFFFFFFul})
    ASSERT_EQ(S_OK, d.u->lpVtbl->Add(d.u.p, k, item.get()));
  ASSERT_EQ(S_OK, d.add("text", item.get()));
  // One bucket, so the order of adding is kept across both kinds of key, and the repeated "text"
  // appears twice.
  EXPECT_EQ((std::vector<std::string>{"text", "0", "7", "1000", "2147483648", "4294967295", "text"}), d.keys());
  // Seven entries hold the item, and the test holds it once.
  EXPECT_EQ(8, item.refs);
}

TEST(Dictionary, CloneCopiesEveryEntryWithBucketsAndFlags) {
  CountedItem items[6];
  Dict d(5, KV_DICT_NOCASE | 8);  // 6 buckets
  // One entry per bucket: text keys of one byte fall in bucket byte % 6.
  const char* texts[] = {"0", "1", "2"};  // 48, 49, 50: buckets 0, 1, 2
  for (int i = 0; i < 3; ++i) ASSERT_EQ(S_OK, d.add(texts[i], items[i].get()));
  for (ULONG k = 3; k < 6; ++k) ASSERT_EQ(S_OK, d.u->lpVtbl->Add(d.u.p, k, items[k].get()));

  Ref<IValueUlongDictionary> copy;
  ASSERT_EQ(S_OK, d.u->lpVtbl->Clone(d.u.p, copy.out()));
  // Emptying the original must not touch the clone, which has its own entries and its own
  // references.
  d.s->lpVtbl->RemoveAll(d.s.p);
  EXPECT_EQ(0u, d.count());
  // One reference is the test's and one the clone's.
  for (CountedItem& item : items) EXPECT_EQ(2, item.refs);

  IEnumUnknown* e = nullptr;
  ASSERT_EQ(S_OK, copy->lpVtbl->EnumerateKeys(copy.p, &e));
  // Each key has a bucket of its own, so this order also shows that the clone kept the 6 buckets.
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "3", "4", "5"}), drain_texts(e));
  EXPECT_EQ(S_OK, copy->lpVtbl->TestFlag(copy.p, 8));
  IUnknown* found = nullptr;
  EXPECT_EQ(S_OK, copy->lpVtbl->Lookup(copy.p, 4, &found));
  EXPECT_EQ(items[4].get(), found);
  found->lpVtbl->Release(found);

  // Crosses to the string interface of the clone, so that Clone is also exercised through that
  // table and on an object that is itself a clone.
  Ref<IValueStringDictionary> copy_text;
  ASSERT_EQ(S_OK, copy->lpVtbl->QueryInterface(copy.p, &IID_IValueStringDictionary,
                                               reinterpret_cast<void**>(copy_text.out())));
  Ref<IValueStringDictionary> second;
  ASSERT_EQ(S_OK, copy_text->lpVtbl->Clone(copy_text.p, second.out()));
  EXPECT_EQ(S_OK, second->lpVtbl->LookupText(second.p, "2", &found));
  EXPECT_EQ(items[2].get(), found);
  found->lpVtbl->Release(found);
  ULONG n = 0;
  EXPECT_EQ(S_OK, second->lpVtbl->GetCount(second.p, &n));
  EXPECT_EQ(6u, n);
  // The test, copy and second hold one reference each; d was emptied.
  for (CountedItem& item : items) EXPECT_EQ(3, item.refs);
}

TEST(Dictionary, TestFlagAndEmptiness) {
  Dict d(10, 8);
  EXPECT_EQ(S_OK, d.s->lpVtbl->TestFlag(d.s.p, 8));
  // One shared bit is enough: 8 & 0xFF is not zero. A mask of 0 shares no bit and fails whatever
  // the flags are.
  EXPECT_EQ(S_OK, d.u->lpVtbl->TestFlag(d.u.p, 0xFF));
  EXPECT_EQ(E_FAIL, d.s->lpVtbl->TestFlag(d.s.p, 2));
  EXPECT_EQ(E_FAIL, d.u->lpVtbl->TestFlag(d.u.p, 0));
  ULONG empty = 9;
  EXPECT_EQ(S_OK, d.u->lpVtbl->IsEmpty(d.u.p, &empty));
  EXPECT_EQ(1u, empty);
  CountedItem item;
  ASSERT_EQ(S_OK, d.u->lpVtbl->Add(d.u.p, 1, item.get()));
  EXPECT_EQ(S_OK, d.s->lpVtbl->IsEmpty(d.s.p, &empty));
  EXPECT_EQ(0u, empty);
  EXPECT_EQ(S_OK, d.u->lpVtbl->RemoveAll(d.u.p));
  EXPECT_EQ(S_OK, d.u->lpVtbl->IsEmpty(d.u.p, &empty));
  EXPECT_EQ(1u, empty);
  EXPECT_EQ(1, item.refs);
}

TEST(Dictionary, BadArgumentsAreRefused) {
  Dict d;
  CountedItem item;
  Ref<IValueString> key;
  key.p = str("k");
  ForeignString foreign("k");
  // Starts non-null because the refused lookups below are expected to clear it.
  IUnknown* found = item.get();
  IEnumUnknown* e = nullptr;
  // The calls run while this array is initialized, in the order listed; the loop further down only
  // compares their results.
  const struct {
    const char* name;
    HRESULT hr;
  } cases[] = {
      {"add null key", d.s->lpVtbl->Add(d.s.p, nullptr, item.get())},
      {"add null item", d.s->lpVtbl->Add(d.s.p, key.p, nullptr)},
      {"add foreign key", d.s->lpVtbl->Add(d.s.p, foreign.get(), item.get())},
      {"remove foreign key", d.s->lpVtbl->Remove(d.s.p, foreign.get(), item.get())},
      {"remove null item", d.s->lpVtbl->Remove(d.s.p, key.p, nullptr)},
      {"remove key null", d.s->lpVtbl->RemoveKey(d.s.p, nullptr)},
      {"lookup null text", d.s->lpVtbl->LookupText(d.s.p, nullptr, &found)},
      {"lookup null out", d.s->lpVtbl->LookupText(d.s.p, "k", nullptr)},
      {"lookup foreign key", d.s->lpVtbl->Lookup(d.s.p, foreign.get(), &found)},
      {"lookup all foreign key", d.s->lpVtbl->LookupAll(d.s.p, foreign.get(), &e)},
      {"lookup all null text", d.s->lpVtbl->LookupAllText(d.s.p, nullptr, &e)},
      {"enumerate null out", d.s->lpVtbl->EnumerateValues(d.s.p, nullptr)},
      {"keys null out", d.u->lpVtbl->EnumerateKeys(d.u.p, nullptr)},
      {"count null out", d.s->lpVtbl->GetCount(d.s.p, nullptr)},
      {"clone null out", d.u->lpVtbl->Clone(d.u.p, nullptr)},
      {"integer add null item", d.u->lpVtbl->Add(d.u.p, 1, nullptr)},
      {"integer lookup null out", d.u->lpVtbl->Lookup(d.u.p, 1, nullptr)},
      {"create null out", CreateUlongDictionaryWithFlags(10, 0, nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(E_INVALIDARG, c.hr) << c.name;
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(nullptr, e);
  // No refused call may leave an entry behind or keep a reference to the item.
  EXPECT_EQ(0u, d.count());
  EXPECT_EQ(1, item.refs);
}

TEST(Dictionary, SizesBeyondTheAddressSpaceAreRefused) {
  kvtest::WithoutKitHandler failure_comes_back;
  // The first size times 1.2 passes 2^32 buckets. The others pass that test, but their pointer
  // arrays are too large for a 32-bit size: 0x35555556 gives 0x40000000 buckets, which at 4 bytes
  // each is exactly 2^32.
  for (ULONG size : {0xFFFFFFFFul, 0x40000000ul, 0x35555556ul}) {
    // An invalid non-null pointer, so that the null written on failure can be seen.
    IValueStringDictionary* s = reinterpret_cast<IValueStringDictionary*>(1);
    IValueUlongDictionary* u = reinterpret_cast<IValueUlongDictionary*>(1);
    EXPECT_EQ(E_OUTOFMEMORY, CreateStringDictionaryWithSize(size, &s)) << size;
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(E_OUTOFMEMORY, CreateUlongDictionaryWithFlags(size, 1, &u)) << size;
    EXPECT_EQ(nullptr, u);
  }
}

TEST(Dictionary, InterfacesShareOneObject) {
  Ref<IValueUlongDictionary> u;
  ASSERT_EQ(S_OK, CreateUlongDictionaryWithSize(3, u.out()));
  Ref<IUnknown> unk;
  Ref<IValueStringDictionary> s;
  ASSERT_EQ(S_OK, u->lpVtbl->QueryInterface(u.p, &IID_IUnknown, reinterpret_cast<void**>(unk.out())));
  ASSERT_EQ(S_OK, u->lpVtbl->QueryInterface(u.p, &IID_IValueStringDictionary, reinterpret_cast<void**>(s.out())));
  EXPECT_EQ(reinterpret_cast<IUnknown*>(s.p), unk.p);  // IUnknown is the string-key interface
  EXPECT_NE(reinterpret_cast<void*>(s.p), reinterpret_cast<void*>(u.p));
  // The references are u, unk and s, all counted on the one object.
  EXPECT_EQ(3, refs_of(u.p));
  Ref<IValueUlongDictionary> back;
  ASSERT_EQ(S_OK, s->lpVtbl->QueryInterface(s.p, &IID_IValueUlongDictionary, reinterpret_cast<void**>(back.out())));
  EXPECT_EQ(u.p, back.p);
  // Starts non-null to show that an unsupported interface clears the result.
  void* none = u.p;
  EXPECT_EQ(E_NOINTERFACE, s->lpVtbl->QueryInterface(s.p, &IID_IValueList, &none));
  EXPECT_EQ(nullptr, none);
}

}  // namespace
