// The graph library's base types: the 1-based vector's growth and shifts,
// pool texts with their double-byte order and wide forms, list nodes that
// unlink themselves.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "graph/api/bgrbase.h"
#include "graph/api/bgrlibrary.h"
#include "cp932_text.h"

namespace {

using testsupport::Cp932;

// Each test gets a fresh pool and subpool. root_ carries both, and BgrNew takes them from it for
// the objects under test.
class GraphBase : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    ASSERT_NE(pool_, nullptr);
    sub_ = kvstg_new_pool(pool_);
    root_ = new BgrObject(pool_, sub_);
    BGR_Init(GetModuleHandleA(nullptr));
  }
  void TearDown() override {
    // root_ came from plain new, so it is deleted that way and not through BgrDelete. The subpool
    // goes before the pool it was made from.
    delete root_;
    kvstg_free_pool(pool_, sub_);
    kvstg_end(pool_);
  }
  // Reads through the 1-based Get, so empty positions show up as 0 in the expected lists.
  std::vector<intptr_t> contents(const BgrPtrVector& v) {
    std::vector<intptr_t> out;
    for (int32_t p = 1; p <= v.count; p++) out.push_back((intptr_t)v.Get(p));
    return out;
  }
  KVSTG_POOL* pool_ = nullptr;
  KVSTG_SUBPOOL* sub_ = nullptr;
  BgrObject* root_ = nullptr;
};

// Small integers stand for pointers; the vector only stores and moves them and never looks behind
// them.
void* item(intptr_t n) { return (void*)n; }

int KVAPI ascending(void* a, void* b) { return (int)((intptr_t)a - (intptr_t)b); }

// Counting the calls through the parameter shows that the sort hands it on to the comparison.
int KVAPI descending_counted(void* calls, void* a, void* b) {
  ++*(int*)calls;
  return (int)((intptr_t)b - (intptr_t)a);
}

TEST_F(GraphBase, VectorGrowsInStepsAndCountsFromOne) {
  BgrPtrVector* v = BgrNew<BgrPtrVector>(*root_, 25);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->pool, pool_);
  EXPECT_EQ(v->subPool, sub_);
  EXPECT_EQ(v->Insert(item(7), 0), 1);
  EXPECT_EQ(v->count, 1);
  EXPECT_EQ(v->capacity, 25);
  v->Clear();
  // After Clear the capacity is 0 again, so this one call has to grow by two steps of 25 to reach
  // position 30.
  EXPECT_EQ(v->Set(30, item(9)), 30);
  EXPECT_EQ(v->capacity, 50);
  EXPECT_EQ(v->count, 30);
  for (int32_t p = 1; p < 30; p++) EXPECT_EQ(v->Get(p), nullptr) << p;
  EXPECT_EQ(v->Get(30), item(9));
  EXPECT_EQ(v->Get(0), nullptr);
  EXPECT_EQ(v->Get(31), nullptr);
  EXPECT_EQ(v->Set(0, item(1)), 0);
  EXPECT_EQ(v->Remove(31), -1);
  EXPECT_EQ(v->Remove(0), -1);
  EXPECT_EQ(v->count, 30);
  BgrDelete(v);
}

TEST_F(GraphBase, VectorInsertsRemovesSwapsAndSorts) {
  BgrPtrVector* v = BgrNew<BgrPtrVector>(*root_, 2);
  for (intptr_t n : {10, 20, 30}) v->Insert(item(n), 0);
  EXPECT_EQ(v->Insert(item(15), 2), 2);  // shifts 20 and 30 up
  EXPECT_EQ(contents(*v), (std::vector<intptr_t>{10, 15, 20, 30}));
  // With step 2 the third insert already raised the capacity to 4, so the fourth fits without
  // growing; the fifth then needs 6.
  EXPECT_EQ(v->capacity, 4);
  EXPECT_EQ(v->Insert(item(5), 1), 1);
  EXPECT_EQ(v->capacity, 6);
  EXPECT_EQ(v->Insert(item(99), 8), 8);  // beyond count: stored there
  EXPECT_EQ(contents(*v), (std::vector<intptr_t>{5, 10, 15, 20, 30, 0, 0, 99}));
  EXPECT_EQ(v->Remove(2), 0);
  EXPECT_EQ(contents(*v), (std::vector<intptr_t>{5, 15, 20, 30, 0, 0, 99}));
  // Seven items are left, so index 7 is the eighth slot. It is read directly because Get answers
  // null beyond count whatever the slot holds.
  EXPECT_EQ(v->items[7], nullptr);  // the freed last position is cleared
  EXPECT_EQ(v->Swap(1, 10), 0);      // grows and raises count
  EXPECT_EQ(v->count, 10);
  EXPECT_EQ(v->Get(10), item(5));
  EXPECT_EQ(v->Get(1), nullptr);
  EXPECT_EQ(v->Swap(0, 2), -1);

  BgrPtrVector* copy = BgrNew<BgrPtrVector>(*root_, *v);
  ASSERT_NE(copy, nullptr);
  // The copy has an array of its own, holding the same pointers, so clearing v below does not
  // touch it.
  EXPECT_NE(copy->items, v->items);
  EXPECT_EQ(contents(*copy), contents(*v));
  EXPECT_EQ(copy->step, 2);

  v->Clear();
  for (intptr_t n : {4, 1, 3, 5, 2}) v->Insert(item(n), 0);
  v->Sort(ascending);
  EXPECT_EQ(contents(*v), (std::vector<intptr_t>{1, 2, 3, 4, 5}));
  int calls = 0;
  v->Sort(descending_counted, &calls);
  EXPECT_EQ(contents(*v), (std::vector<intptr_t>{5, 4, 3, 2, 1}));
  EXPECT_GT(calls, 0);
  BgrDelete(copy);
  BgrDelete(v);
}

TEST_F(GraphBase, StringsAssignAppendAndCompare) {
  BgrString* s = BgrNew<BgrString>(*root_);
  EXPECT_EQ(s->text, nullptr);
  s->Assign(nullptr);
  ASSERT_NE(s->text, nullptr);
  EXPECT_STREQ(s->text, "");
  // The trail byte 0x5C is also the code of the backslash, so handling the text byte by byte could
  // mistake half a character for one.
  const std::string table = Cp932("表ソ");  // trail bytes 0x5C and 0x83
  s->Assign(table.c_str());
  EXPECT_EQ(s->length, 4u);
  char* before = s->text;
  s->Assign(s->text);  // its own text: nothing happens
  // An unchanged address proves the early return: a real reassignment allocates the new copy while
  // the old block is still held, so the address would differ.
  EXPECT_EQ(s->text, before);
  s->Append(s->text);  // its own text doubled
  EXPECT_EQ(std::string(s->text), table + table);
  EXPECT_EQ(s->length, 8u);
  BgrString* other = BgrNew<BgrString>(*root_, "x~");
  s->Append(*other);
  EXPECT_EQ(std::string(s->text), table + table + "x~");

  // Null and the empty text are distinct here, with null the lower one.
  EXPECT_LT(BgrString::Compare(nullptr, ""), 0);
  EXPECT_GT(BgrString::Compare("", nullptr), 0);
  EXPECT_EQ(BgrString::Compare(nullptr, nullptr), 0);
  EXPECT_LT(BgrString::Compare("A", "B"), 0);
  // Double-byte characters order after single bytes, by their two bytes.
  EXPECT_GT(BgrString::Compare(table.c_str(), "z"), 0);
  EXPECT_EQ(BgrString::Compare(table.c_str(), Cp932("表ソ").c_str()), 0);
  BgrDelete(other);
  BgrDelete(s);
}

TEST_F(GraphBase, StringsConvertWideTextsThroughTheSystemCodePage) {
  BgrString* s = BgrNew<BgrString>(*root_);
  const WCHAR wide[] = {u'A', 0x8868 /* 表 */, 0x30BD /* ソ */, u'\\', 0};
  s->AssignWide(wide);
  EXPECT_EQ(std::string(s->text), "A" + Cp932("表ソ") + "\\");
  // Length counts bytes, not characters: 1 for A, 2 for each of the two kanji or kana and 1 for
  // the backslash make 6.
  EXPECT_EQ(s->length, 6u);
  s->AppendWide(wide);
  EXPECT_EQ(s->length, 12u);
  WCHAR* back = s->Wide();
  ASSERT_NE(back, nullptr);
  // The round trip must return both halves without loss, 8 units from 12 bytes.
  EXPECT_EQ(std::u16string((const char16_t*)back), std::u16string((const char16_t*)wide) + (const char16_t*)wide);
  const WCHAR empty[] = {0};
  s->AssignWide(empty);
  EXPECT_STREQ(s->text, "");
  BgrDelete(s);
}

TEST_F(GraphBase, StringsReadResources) {
  BgrString* s = BgrNew<BgrString>(*root_);
  // The result is a byte count as well: one double-byte character gives 2, and the three appended
  // next give 6.
  EXPECT_EQ(s->AssignResource(2412), 2);
  EXPECT_EQ(std::string(s->text), Cp932("円"));
  EXPECT_EQ(s->AppendResource(2413), 6);
  EXPECT_EQ(std::string(s->text), Cp932("円散布図"));
  EXPECT_EQ(s->AssignResource(65000), 0);  // no such string: empty
  EXPECT_STREQ(s->text, "");
  BgrDelete(s);
}

TEST_F(GraphBase, ListNodesUnlinkThemselves) {
  BgrListNode* head = nullptr;
  BgrListNode* nodes[3];
  for (BgrListNode*& n : nodes) {
    n = BgrNew<BgrListNode>(*root_);
    n->Link(&head);
  }
  // Newest first: 2, 1, 0.
  EXPECT_EQ(head, nodes[2]);
  EXPECT_EQ(nodes[2]->next, nodes[1]);
  EXPECT_EQ(nodes[1]->previous, nodes[2]);
  // The three deletions take the destructor through its cases: a node with both neighbours, the
  // head with a successor, and finally the only node, which must leave the head null.
  BgrDelete(nodes[1]);  // the middle
  EXPECT_EQ(nodes[2]->next, nodes[0]);
  EXPECT_EQ(nodes[0]->previous, nodes[2]);
  BgrDelete(nodes[2]);  // the head
  EXPECT_EQ(head, nodes[0]);
  EXPECT_EQ(nodes[0]->previous, nullptr);
  BgrDelete(nodes[0]);
  EXPECT_EQ(head, nullptr);
}

}  // namespace
