// Blobs, lists, dynamic vectors and enumerators.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "kit_handler.h"
#include "values_testing.h"

namespace {

// Drives four kinds of reference-counted object through their function tables and checks return
// codes, contents and reference counts. Table rows hold the inputs, the expected codes and the
// expected end state, and one loop per table turns its rows into calls, with SCOPED_TRACE naming
// the row that failed. Blobs are compared by copying their bytes into a std::string. Lists are
// read back through an enumerator whose items are mapped to small indexes, so the list checks also
// depend on the enumerator. Tests that count references keep the items in an outer scope and the
// containers in an inner one, so the counts can be checked again after release.
std::string bytes_of(IValueBlob* b) {
  ULONG length = 0;
  const BYTE* data = nullptr;
  b->lpVtbl->GetLength(b, &length);
  b->lpVtbl->GetData(b, &data);
  // Passing the length keeps zero bytes inside the blob; building the string from the pointer
  // alone would cut "a\0b" to "a".
  return std::string(reinterpret_cast<const char*>(data), length);
}

// The caller owns the returned reference and puts it straight into a Ref's p. EXPECT is used
// because ASSERT needs a function that returns void, so after a failed creation the test goes on
// with whatever b holds.
IValueBlob* blob(const std::string& bytes) {
  IValueBlob* b = nullptr;
  EXPECT_EQ(S_OK, CreateBlobFromBytes(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<ULONG>(bytes.size()), &b));
  return b;
}

enum class BlobOp { Mid, InsertBytes, InsertBlob, ToString };
// One call on a blob made from bytes. For Mid, a is the start and b the count. For the two
// inserts, a is the position and arg supplies the inserted data, while b is unused. ToString reads
// none of the three.
struct BlobCase {
  const char* name;
  std::string bytes;
  BlobOp op;
  ULONG a, b;
  std::string arg;
  HRESULT hr;
  const char* result;  // null: no result
};

// Positions from 0 up to and including the length are accepted. Mid of "abc" at 3 gives an empty
// blob and at 4 is refused; inserting into "ab" at 2 appends and at 3 is refused. A count that is
// too large is clipped instead: from 4 in "abcdef" only "ef" is left, even when 0xFFFFFFFF bytes
// are asked for.
const BlobCase kBlobCases[] = {
    {"mid", "abcdef", BlobOp::Mid, 1, 2, "", S_OK, "bc"},
    {"mid clipped", "abcdef", BlobOp::Mid, 4, 0xFFFFFFFFu, "", S_OK, "ef"},
    {"mid at length is empty", "abc", BlobOp::Mid, 3, 5, "", S_OK, ""},
    {"mid above length", "abc", BlobOp::Mid, 4, 1, "", E_INVALIDARG, nullptr},
    {"mid keeps zero bytes", std::string("a\0b", 3), BlobOp::Mid, 0, 3, "", S_OK, nullptr},
    {"insert bytes middle", "abef", BlobOp::InsertBytes, 2, 0, "cd", S_OK, "abcdef"},
    {"insert bytes at end", "ab", BlobOp::InsertBytes, 2, 0, "c", S_OK, "abc"},
    {"insert bytes above length", "ab", BlobOp::InsertBytes, 3, 0, "c", E_INVALIDARG, nullptr},
    {"insert blob front", "cd", BlobOp::InsertBlob, 0, 0, "ab", S_OK, "abcd"},
    {"insert empty blob", "cd", BlobOp::InsertBlob, 1, 0, "", S_OK, "cd"},
    {"to string without zero", "abc", BlobOp::ToString, 0, 0, "", S_OK, "abc"},
    {"to string stops at zero", std::string("ab\0cd", 5), BlobOp::ToString, 0, 0, "", S_OK, "ab"},
    {"to string first byte zero", std::string("\0a", 2), BlobOp::ToString, 0, 0, "", S_OK, ""},
    {"to string of empty", "", BlobOp::ToString, 0, 0, "", S_OK, ""},
};

TEST(BlobValue, OperationsTable) {
  for (const BlobCase& c : kBlobCases) {
    SCOPED_TRACE(c.name);
    Ref<IValueBlob> b, other, r;
    b.p = blob(c.bytes);
    // No row expects E_UNEXPECTED, so an operation that the switch does not handle fails the
    // comparison instead of passing by accident.
    HRESULT hr = E_UNEXPECTED;
    std::string got;
    switch (c.op) {
      case BlobOp::Mid: hr = b->lpVtbl->Mid(b.p, c.a, c.b, r.out()); break;
      case BlobOp::InsertBytes:
        hr = b->lpVtbl->InsertBytes(b.p, c.a, reinterpret_cast<const BYTE*>(c.arg.data()),
                                    static_cast<ULONG>(c.arg.size()), r.out());
        break;
      case BlobOp::InsertBlob:
        other.p = blob(c.arg);
        hr = b->lpVtbl->InsertBlob(b.p, c.a, other.p, r.out());
        break;
      // ToString yields a string object and not a blob, so this case compares its own result and
      // the continue skips the blob checks below the switch.
      case BlobOp::ToString: {
        Ref<IValueToString> ts;
        Ref<IValueString> s;
        // ASSERT stops the test here, because the next call goes through ts and would dereference
        // null if the query had failed.
        ASSERT_EQ(S_OK, b->lpVtbl->QueryInterface(b.p, &IID_IValueToString, reinterpret_cast<void**>(ts.out())));
        hr = ts->lpVtbl->ToString(ts.p, s.out());
        EXPECT_EQ(c.hr, hr);
        EXPECT_EQ(c.result, text_of(s.p));
        continue;
      }
    }
    EXPECT_EQ(c.hr, hr);
    // A refused call must also leave the out pointer null, so that a caller has nothing to
    // release.
    if (FAILED(c.hr)) {
      EXPECT_EQ(nullptr, r.p);
      continue;
    }
    ASSERT_NE(nullptr, r.p);
    // In a row that succeeds, a null result means that the output equals the input. The row for
    // "a\0b" needs this, since a plain C string as the expected value would end after the "a".
    EXPECT_EQ(c.result ? std::string(c.result) : c.bytes, bytes_of(r.p));
    EXPECT_EQ(c.bytes, bytes_of(b.p)) << "a blob never changes";
  }
}

TEST(BlobValue, CreationAndArgumentChecks) {
  Ref<IValueBlob> b, r;
  ASSERT_EQ(S_OK, CreateBlob(b.out()));
  // Starting from a non-null pointer shows that GetData really writes null for an empty blob; a
  // variable that began as null would pass even if it were left untouched.
  const BYTE* data = reinterpret_cast<const BYTE*>(1);
  b->lpVtbl->GetData(b.p, &data);
  EXPECT_EQ(nullptr, data) << "an empty blob has no data";
  ASSERT_EQ(S_OK, CreateBlobWithSize(16, b.out()));
  EXPECT_EQ(16u, bytes_of(b.p).size());
  ASSERT_EQ(S_OK, CreateBlobFromLPTSTR("abc", b.out()));
  EXPECT_EQ("abc", bytes_of(b.p)) << "without the terminating zero";
  EXPECT_EQ(E_INVALIDARG, CreateBlobFromLPTSTR(nullptr, r.out()));
  EXPECT_EQ(E_INVALIDARG, CreateBlobFromBytes(nullptr, 3, r.out()));
  // A null source is refused even when the count is 0, so an empty insert still needs a valid
  // pointer, as the "insert empty blob" row passes an empty blob and not null.
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->InsertBytes(b.p, 0, nullptr, 0, r.out()));
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->InsertBlob(b.p, 0, nullptr, r.out()));
  EXPECT_EQ(E_INVALIDARG, b->lpVtbl->Mid(b.p, 0, 1, nullptr));
  // An inserted count that does not fit with the blob's length is refused
  // before anything is allocated or read.
  BYTE one = 'x';
  // The blob still holds "abc", so the new length would be 3 + 0xFFFFFFFE = 0x100000001, which
  // does not fit in 32 bits. The source is a single byte, so a copy that trusted the count would
  // run far past it.
  EXPECT_EQ(E_OUTOFMEMORY, b->lpVtbl->InsertBytes(b.p, 1, &one, 0xFFFFFFFEu, r.out()));
  EXPECT_EQ(nullptr, r.p);
  // A size the allocator cannot give.
  {
    // The inner block limits this object's lifetime to the one creation that is meant to fail.
    kvtest::WithoutKitHandler failure_comes_back;
    EXPECT_EQ(E_OUTOFMEMORY, CreateBlobWithSize(0xFFFFFF00u, r.out()));
  }
  EXPECT_EQ(nullptr, r.p);
}

// A list scenario: steps applied in order, each with its code, then the
// items in list order (indexes into the fixture's items).
enum class ListOp { AddHead, AddTail, RemoveHead, RemoveTail, InsertAfter, InsertBefore, RemoveAfter, RemoveBefore,
                    Remove, Find };
struct ListStep {
  ListOp op;
  // Inserts take a as the existing item and b as the new one. RemoveAfter and RemoveBefore take a
  // as the item to look from, and the other operations that need an item use a alone. An index of
  // -1 becomes a null pointer in the call.
  int a, b;  // item indexes (-1: none); b is the expected out item for removals
  HRESULT hr;
};
struct ListCase {
  const char* name;
  std::vector<ListStep> steps;
  std::vector<int> result;
};

// Empty lists have codes of their own: Remove succeeds, Find gives E_INVALIDARG and removing an
// end gives E_FAIL. In the "first holder" row the list is 1, 0, 1 and RemoveAfter(0) hands out
// item 1. The node that goes is the head, the first one holding that item, which leaves 0, 1;
// dropping the neighbouring node would have left 1, 0.
const ListCase kListCases[] = {
    {"add both ends", {{ListOp::AddTail, 1, -1, S_OK}, {ListOp::AddHead, 0, -1, S_OK}, {ListOp::AddTail, 2, -1, S_OK}},
     {0, 1, 2}},
    {"remove ends", {{ListOp::AddTail, 0, -1, S_OK}, {ListOp::AddTail, 1, -1, S_OK}, {ListOp::AddTail, 2, -1, S_OK},
                     {ListOp::RemoveHead, -1, 0, S_OK}, {ListOp::RemoveTail, -1, 2, S_OK}},
     {1}},
    {"remove from empty", {{ListOp::RemoveHead, -1, -1, E_FAIL}, {ListOp::RemoveTail, -1, -1, E_FAIL}}, {}},
    {"insert around", {{ListOp::AddTail, 1, -1, S_OK}, {ListOp::InsertAfter, 1, 2, S_OK},
                       {ListOp::InsertBefore, 1, 0, S_OK}},
     {0, 1, 2}},
    {"insert after on empty", {{ListOp::InsertAfter, 0, 1, E_FAIL}}, {}},
    {"insert after missing", {{ListOp::AddTail, 0, -1, S_OK}, {ListOp::InsertBefore, 2, 1, E_FAIL}}, {0}},
    {"remove after and before", {{ListOp::AddTail, 0, -1, S_OK}, {ListOp::AddTail, 1, -1, S_OK},
                                 {ListOp::AddTail, 2, -1, S_OK}, {ListOp::RemoveAfter, 0, 1, S_OK},
                                 {ListOp::RemoveBefore, 2, 0, S_OK}},
     {2}},
    {"remove after the last", {{ListOp::AddTail, 0, -1, S_OK}, {ListOp::AddTail, 1, -1, S_OK},
                               {ListOp::RemoveAfter, 1, -1, E_FAIL}, {ListOp::RemoveBefore, 0, -1, E_FAIL}},
     {0, 1}},
    {"remove after removes the first holder",
     {{ListOp::AddTail, 1, -1, S_OK}, {ListOp::AddTail, 0, -1, S_OK}, {ListOp::AddTail, 1, -1, S_OK},
      {ListOp::RemoveAfter, 0, 1, S_OK}},
     {0, 1}},
    {"remove", {{ListOp::AddTail, 0, -1, S_OK}, {ListOp::AddTail, 1, -1, S_OK}, {ListOp::Remove, 0, -1, S_OK},
                {ListOp::Remove, 2, -1, E_FAIL}},
     {1}},
    {"remove on empty", {{ListOp::Remove, 0, -1, S_OK}}, {}},
    {"find", {{ListOp::Find, 0, -1, E_INVALIDARG}, {ListOp::AddTail, 0, -1, S_OK}, {ListOp::Find, 0, -1, S_OK},
              {ListOp::Find, 1, -1, E_FAIL}},
     {0}},
    {"null items", {{ListOp::AddTail, -1, -1, E_INVALIDARG}, {ListOp::AddHead, -1, -1, E_INVALIDARG}}, {}},
};

// Three distinct counted objects that the tables name by index. at and index_of are inverses for 0
// to 2, and at turns a negative index into null, which is how a row passes a null argument or
// expects no out item.
struct Items {
  CountedItem item[3];
  IUnknown* at(int i) { return i < 0 ? nullptr : item[i].get(); }
  int index_of(IUnknown* u) {
    for (int i = 0; i < 3; ++i)
      if (item[i].get() == u) return i;
    // A pointer that is not one of the three items gives -1, which no expected order contains, so
    // a stray item shows up as a mismatch.
    return -1;
  }
};

// Reads the list in order through a fresh enumerator and leaves the reference counts as they were.
// The loop ends on the first code other than S_OK, which at the end of the items is S_FALSE.
std::vector<int> contents(Items& items, IValueList* list) {
  Ref<IEnumUnknown> en;
  EXPECT_EQ(S_OK, list->lpVtbl->Enumerate(list, en.out()));
  std::vector<int> order;
  IUnknown* u = nullptr;
  // The fetched count may be null here because exactly one item is asked for.
  while (en->lpVtbl->Next(en.p, 1, &u, nullptr) == S_OK) {
    order.push_back(items.index_of(u));
    // Next added a reference for the caller. Keeping it would make the counts checked after this
    // call one too high per visit.
    u->lpVtbl->Release(u);
  }
  return order;
}

TEST(ListValue, ScenarioTable) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.name);
    // Declared outside the inner block so that the items outlive the list and their counts can
    // still be read once it is gone.
    Items items;
    {
      Ref<IValueList> l;
      ASSERT_EQ(S_OK, CreateList(l.out()));
      auto* t = l->lpVtbl;
      for (const ListStep& s : c.steps) {
        IUnknown* out = nullptr;
        HRESULT hr = E_UNEXPECTED;
        // Set by the four operations that fill out; the rest hand nothing back, so there is
        // nothing to compare or release.
        bool removes = false;
        switch (s.op) {
          case ListOp::AddHead: hr = t->AddHead(l.p, items.at(s.a)); break;
          case ListOp::AddTail: hr = t->AddTail(l.p, items.at(s.a)); break;
          case ListOp::RemoveHead: hr = t->RemoveHead(l.p, &out), removes = true; break;
          case ListOp::RemoveTail: hr = t->RemoveTail(l.p, &out), removes = true; break;
          case ListOp::InsertAfter: hr = t->InsertAfter(l.p, items.at(s.a), items.at(s.b)); break;
          case ListOp::InsertBefore: hr = t->InsertBefore(l.p, items.at(s.a), items.at(s.b)); break;
          case ListOp::RemoveAfter: hr = t->RemoveAfter(l.p, items.at(s.a), &out), removes = true; break;
          case ListOp::RemoveBefore: hr = t->RemoveBefore(l.p, items.at(s.a), &out), removes = true; break;
          case ListOp::Remove: hr = t->Remove(l.p, items.at(s.a)); break;
          case ListOp::Find: hr = t->Find(l.p, items.at(s.a)); break;
        }
        EXPECT_EQ(s.hr, hr);
        if (removes) {
          // For a failed removal b is -1, so at gives null and the check demands that out stayed
          // empty.
          EXPECT_EQ(items.at(s.b), out);
          // A successful removal passes a counted reference to the caller, which must be dropped
          // before the counts are compared below.
          if (out) out->lpVtbl->Release(out);
        }
      }
      EXPECT_EQ(c.result, contents(items, l.p));
      // Both start at 99, a value no row can produce, so a getter that wrote nothing would be
      // noticed.
      ULONG count = 99, empty = 99;
      t->GetCount(l.p, &count);
      t->IsEmpty(l.p, &empty);
      EXPECT_EQ(c.result.size(), count);
      EXPECT_EQ(c.result.empty() ? 1u : 0u, empty);
      // Each node holds one reference, so an item listed twice counts twice. For the result 0, 1
      // the expected counts are 2, 2 and 1, where the constant 1 is the item's own reference.
      int held[3] = {0, 0, 0};
      for (int i : c.result) ++held[i];
      for (int i = 0; i < 3; ++i) EXPECT_EQ(1 + held[i], items.item[i].refs) << "item " << i;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, items.item[i].refs) << "released with the list";
  }
}

TEST(ListValue, FromArrayCopyAndRemoveAll) {
  Items items;
  IUnknown* arr[] = {items.at(2), items.at(0), items.at(2)};
  {
    Ref<IValueList> l, copy;
    ASSERT_EQ(S_OK, CreateListFromArray(arr, 3, l.out()));
    ASSERT_EQ(S_OK, l->lpVtbl->Copy(l.p, copy.out()));
    // Item 2 appears twice in each list: 1 of its own + 2 from l + 2 from copy = 5. A copy
    // therefore shares the items and takes its own references to them.
    EXPECT_EQ(5, items.item[2].refs);
    EXPECT_EQ((std::vector<int>{2, 0, 2}), contents(items, copy.p));
    EXPECT_EQ(S_OK, l->lpVtbl->RemoveAll(l.p));
    EXPECT_EQ(std::vector<int>{}, contents(items, l.p));
    // RemoveAll on the source gives back its 2 references and leaves the copy's alone: 5 - 2 = 3.
    EXPECT_EQ(3, items.item[2].refs);
    // The valid item comes first, so it has already been added when the null is met. The count of
    // item 0 after the block shows that this partial work was undone.
    IUnknown* with_null[] = {items.at(0), nullptr};
    Ref<IValueList> refused;
    EXPECT_EQ(E_INVALIDARG, CreateListFromArray(with_null, 2, refused.out()));
    EXPECT_EQ(nullptr, refused.p);
  }
  EXPECT_EQ(1, items.item[0].refs) << "a refused array leaves no reference behind";
  EXPECT_EQ(1, items.item[2].refs);
}

TEST(DynamicVector, SlotsAndGrowth) {
  Items items;
  {
    Ref<IValueDynamicVector> v, copy;
    ASSERT_EQ(S_OK, CreateDynamicVector(v.out()));
    auto* t = v->lpVtbl;
    ULONG size = 0, empty = 99;
    t->GetSize(v.p, &size);
    t->IsEmpty(v.p, &empty);
    // A default vector starts with 10 slots, none of them filled. Size and IsEmpty speak of slots,
    // not of stored items.
    EXPECT_EQ(10u, size);
    EXPECT_EQ(0u, empty) << "empty slots still count";

    // Starts non-null so that the null check below proves that GetAt clears the pointer for an
    // empty slot.
    IUnknown* out = items.at(0);
    EXPECT_EQ(KV_S_EMPTY_SLOT, t->GetAt(v.p, 3, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_INVALIDARG, t->GetAt(v.p, 10, &out));

    // Writing past the end grows the vector to index + 1 slots: 12 + 1 = 13. The slots skipped on
    // the way, 10 and 11, become empty ones, and reading them gives KV_S_EMPTY_SLOT and not an
    // error.
    EXPECT_EQ(S_OK, t->SetAt(v.p, 12, items.at(1)));
    t->GetSize(v.p, &size);
    EXPECT_EQ(13u, size);
    EXPECT_EQ(KV_S_EMPTY_SLOT, t->GetAt(v.p, 10, &out));
    EXPECT_EQ(KV_S_EMPTY_SLOT, t->GetAt(v.p, 11, &out));
    EXPECT_EQ(S_OK, t->GetAt(v.p, 12, &out));
    EXPECT_EQ(items.at(1), out);
    out->lpVtbl->Release(out);

    EXPECT_EQ(S_OK, t->SetAt(v.p, 12, items.at(2)));
    EXPECT_EQ(1, items.item[1].refs) << "the replaced item is released";
    EXPECT_EQ(S_OK, t->SetSize(v.p, 5));
    t->GetSize(v.p, &size);
    EXPECT_EQ(13u, size) << "a smaller size changes nothing";
    // Growing must carry over what is stored, so item 2 is read back from slot 12 afterwards.
    EXPECT_EQ(S_OK, t->SetSize(v.p, 20));
    EXPECT_EQ(S_OK, t->GetAt(v.p, 12, &out));
    EXPECT_EQ(items.at(2), out);
    out->lpVtbl->Release(out);
    // A slot cannot be emptied by storing null; SetAt refuses it, although slots that were never
    // set read as null.
    EXPECT_EQ(E_INVALIDARG, t->SetAt(v.p, 0, nullptr));
    // Sizes whose slots cannot be addressed are refused before allocating.
    EXPECT_EQ(E_OUTOFMEMORY, t->SetAt(v.p, 0xFFFFFFFFu, items.at(0)));
    // With four-byte pointers, 0x40000000 slots need 2^32 bytes, one more than a 32-bit size can
    // express. The size read next is still 20, so neither refused call changed the vector.
    EXPECT_EQ(E_OUTOFMEMORY, t->SetSize(v.p, 0x40000000u));
    t->GetSize(v.p, &size);
    EXPECT_EQ(20u, size);

    ASSERT_EQ(S_OK, t->Copy(v.p, copy.out()));
    // One reference of its own, one from v and one from the copy.
    EXPECT_EQ(3, items.item[2].refs);
    Ref<IValueDynamicVector> none;
    EXPECT_EQ(E_OUTOFMEMORY, CreateDynamicVectorWithSize(0x40000000u, none.out()));
    EXPECT_EQ(nullptr, none.p);
    // With no slots at all the vector does report empty, unlike the default one with its 10
    // unfilled slots.
    ASSERT_EQ(S_OK, CreateDynamicVectorWithSize(0, none.out()));
    none->lpVtbl->IsEmpty(none.p, &empty);
    EXPECT_EQ(1u, empty);

    // A null in the source array is accepted here and becomes an empty slot, whereas
    // CreateListFromArray refuses it.
    IUnknown* arr[] = {items.at(0), nullptr};
    Ref<IValueDynamicVector> from;
    // The resulting size is the larger of the item count and the requested size: 2 items with 4
    // requested give 4 slots, and with 1 requested give 2.
    ASSERT_EQ(S_OK, CreateDynamicVectorFromArray(arr, 2, 4, from.out()));
    from->lpVtbl->GetSize(from.p, &size);
    EXPECT_EQ(4u, size);
    EXPECT_EQ(KV_S_EMPTY_SLOT, from->lpVtbl->GetAt(from.p, 1, &out));
    ASSERT_EQ(S_OK, CreateDynamicVectorFromArray(arr, 2, 1, from.out()));
    from->lpVtbl->GetSize(from.p, &size);
    EXPECT_EQ(2u, size);
    // Only the second vector's reference is left beside the item's own, so the vector that from
    // held earlier was released when from was filled again.
    EXPECT_EQ(2, items.item[0].refs);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, items.item[i].refs) << "released with the vectors";
}

// An enumerator scenario over three items (the middle one null).
enum class EnOp { Next, Skip, Reset, Clone };
struct EnStep {
  EnOp op;
  // The count passed to Next or Skip. Reset and Clone take no count and ignore it.
  ULONG n;
  HRESULT hr;
  ULONG fetched;  // Next only
};
struct EnCase {
  const char* name;
  // Starting position given at creation. It may lie past the end, as the row with 7 does, and is
  // then treated as the end.
  ULONG position;
  std::vector<EnStep> steps;
};

// Next reports S_OK as long as it delivers at least one item, even fewer than asked: after
// skipping 1 of 3, a request for 5 gives 2. Skip is stricter and gives S_FALSE when it lands
// exactly on the end, as from 1 by 2. Reset goes to the first item, not to the position given at
// creation.
const EnCase kEnCases[] = {
    {"next all", 0, {{EnOp::Next, 3, S_OK, 3}, {EnOp::Next, 1, S_FALSE, 0}}},
    {"next past the end", 2, {{EnOp::Next, 3, S_OK, 1}, {EnOp::Next, 3, S_FALSE, 0}}},
    {"skip to exactly the end", 1, {{EnOp::Skip, 2, S_FALSE, 0}, {EnOp::Next, 1, S_FALSE, 0}}},
    {"skip inside", 0, {{EnOp::Skip, 1, S_OK, 0}, {EnOp::Next, 5, S_OK, 2}}},
    {"skip far", 0, {{EnOp::Skip, 0xFFFFFFFFu, S_FALSE, 0}, {EnOp::Reset, 0, S_OK, 0}, {EnOp::Next, 4, S_OK, 3}}},
    {"created beyond the end", 7, {{EnOp::Next, 1, S_FALSE, 0}, {EnOp::Reset, 0, S_OK, 0}, {EnOp::Next, 1, S_OK, 1}}},
    {"clone keeps position", 1, {{EnOp::Clone, 0, S_OK, 0}, {EnOp::Next, 3, S_OK, 2}}},
};

TEST(EnumUnknown, ScenarioTable) {
  for (const EnCase& c : kEnCases) {
    SCOPED_TRACE(c.name);
    Items items;
    // The null in the middle checks that a null item is counted and handed out like the others and
    // does not end the walk.
    IUnknown* arr[] = {items.at(0), nullptr, items.at(2)};
    {
      Ref<IEnumUnknown> en;
      ASSERT_EQ(S_OK, CreateEnumUnknown(arr, 3, c.position, en.out()));
      EXPECT_EQ(2, items.item[0].refs);
      // pos is the test's own model of where the enumerator stands, clamped in the same way; it
      // tells which source items the next call must return.
      ULONG pos = c.position > 3 ? 3 : c.position;
      for (const EnStep& s : c.steps) {
        switch (s.op) {
          case EnOp::Next: {
            // Five entries are enough because the largest Next request in the table is 5.
            IUnknown* got[5] = {};
            ULONG fetched = 99;
            EXPECT_EQ(s.hr, en->lpVtbl->Next(en.p, s.n, got, &fetched));
            // fetched starts at 99, so a call at the end must write 0 itself. The loop below also
            // uses it as its bound.
            EXPECT_EQ(s.fetched, fetched);
            for (ULONG i = 0; i < fetched; ++i) {
              EXPECT_EQ(arr[pos + i], got[i]) << "item " << i;
              if (got[i]) got[i]->lpVtbl->Release(got[i]);
            }
            pos += fetched;
            break;
          }
          case EnOp::Skip:
            EXPECT_EQ(s.hr, en->lpVtbl->Skip(en.p, s.n));
            // Comparing with the distance to the end avoids adding first: for 0xFFFFFFFF from
            // position 0 the test is against 3 and gives 3, while a sum from a later position
            // could wrap.
            pos = s.n >= 3 - pos ? 3 : pos + s.n;
            break;
          case EnOp::Reset:
            EXPECT_EQ(s.hr, en->lpVtbl->Reset(en.p));
            pos = 0;
            break;
          case EnOp::Clone: {
            Ref<IEnumUnknown> clone;
            EXPECT_EQ(s.hr, en->lpVtbl->Clone(en.p, clone.out()));
            // The original is released before the clone is used, so the remaining steps show that
            // the clone has its own items and position. clone.p is then cleared, leaving en as the
            // one owner of the reference.
            en.reset();
            en.p = clone.p;
            clone.p = nullptr;
            break;
          }
        }
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, items.item[i].refs) << "released with the enumerator";
  }
}

TEST(EnumUnknown, ArgumentChecks) {
  Items items;
  IUnknown* arr[] = {items.at(0)};
  Ref<IEnumUnknown> en;
  // A null array is refused even with a count of 0, unlike in CreateListFromArray, which takes
  // that as an empty list.
  EXPECT_EQ(E_INVALIDARG, CreateEnumUnknown(nullptr, 0, 0, en.out()));
  EXPECT_EQ(E_INVALIDARG, CreateEnumUnknown(arr, 1, 0, nullptr));
  // A count whose array cannot be addressed is refused before any item is read.
  EXPECT_EQ(E_OUTOFMEMORY, CreateEnumUnknown(arr, 0x40000000u, 0, en.out()));
  ASSERT_EQ(S_OK, CreateEnumUnknown(arr, 1, 0, en.out()));
  IUnknown* got[2] = {};
  // With two items requested, a caller without the fetched count could not tell a full answer from
  // a short one.
  EXPECT_EQ(E_INVALIDARG, en->lpVtbl->Next(en.p, 2, got, nullptr)) << "fetched may be left out only for one";
  EXPECT_EQ(E_INVALIDARG, en->lpVtbl->Next(en.p, 1, nullptr, nullptr));
  EXPECT_EQ(S_OK, en->lpVtbl->Next(en.p, 1, got, nullptr));
  EXPECT_EQ(items.at(0), got[0]);
  got[0]->lpVtbl->Release(got[0]);
  Ref<IUnknown> unknown;
  EXPECT_EQ(S_OK, en->lpVtbl->QueryInterface(en.p, &IID_IUnknown, reinterpret_cast<void**>(unknown.out())));
  // COM identity: asking for IUnknown gives the object's primary pointer, which here has the same
  // address as the enumerator interface.
  EXPECT_EQ(reinterpret_cast<void*>(en.p), reinterpret_cast<void*>(unknown.p));
  void* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, en->lpVtbl->QueryInterface(en.p, &IID_IValueList, &out));
}

}  // namespace
