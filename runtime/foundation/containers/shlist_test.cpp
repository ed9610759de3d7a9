// Lists: the ring, navigation, insertion and removal rules, traversal and
// sorting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shlist.h"
#include "winnls.h"

namespace {

// Runs each list operation on a short list and compares the outcome as text. SetUp opens a fresh
// pool for each test, and make fills a list from it with letter codes stored in the item pointers
// themselves. A test then moves the position, calls the operation, and reads the list back through
// items_of, which also verifies the ring. The sort and free tests store real C strings, since
// their items are read or freed. Block counts taken before and after show whether memory went back
// to the pool.
class List : public ::testing::Test {
 protected:
  void SetUp() override { pool = kvstg_begin(0); }
  void TearDown() override { kvstg_end(pool); }

  // A list of one-letter items taken from the letters of the text.
  SH_LIST* make(const std::string& letters) {
    // Each insert makes the new item current, so the list comes back positioned on its last
    // letter; tests that need another place move there first.
    SH_LIST* list = shlist_new(pool, nullptr);
    for (char c : letters) shlist_insert(list, item(c));
    return list;
  }
  // The cast through unsigned char keeps a char with its top bit set from being sign-extended. The
  // result is a code, not an address, so nothing may dereference or free it.
  static void* item(char c) { return reinterpret_cast<void*>((uintptr_t)(unsigned char)c); }
  static char letter(void* item) { return item ? (char)(uintptr_t)item : '-'; }

  // The items from first to last; checks the ring both ways against the
  // header on the way.
  static std::string items_of(const SH_LIST* list) {
    std::string forward, backward;
    // With no nodes all three pointers must be null, and returning here keeps the ring checks
    // below from following a null first.
    if (!list->count) {
      EXPECT_EQ(list->first, nullptr);
      EXPECT_EQ(list->last, nullptr);
      EXPECT_EQ(list->curr, nullptr);
      return forward;
    }
    EXPECT_EQ(list->first->prev, list->last);
    EXPECT_EQ(list->last->next, list->first);
    const SH_LIST_NODE* n = list->first;
    // A ring has no null end, so count bounds the walk. Afterwards n must be back on first: with
    // three nodes and a count of two it would stand on the third.
    for (DWORD i = 0; i < list->count; ++i, n = n->next) {
      EXPECT_EQ(n->next->prev, n);
      forward += letter(n->item);
    }
    EXPECT_EQ(n, list->first);
    n = list->last;
    for (DWORD i = 0; i < list->count; ++i, n = n->prev) backward = letter(n->item) + backward;
    EXPECT_EQ(forward, backward);
    return forward;
  }
  static char current(SH_LIST* list) { return letter(shlist_get_curr(list)); }

  DWORD blocks_in_use() {
    KVSTG_STAT st;
    kvstg_stat(pool, &st);
    return st.blocks_in_use;
  }

  KVSTG_POOL* pool = nullptr;
};

TEST_F(List, InsertAppendsWhereverTheCurrentNodeIs) {
  SH_LIST* list = make("abc");
  // With the position on a, an insert behind the current node would give "adbc"; "abcd" shows that
  // the position has no say.
  shlist_get_first(list);
  EXPECT_EQ(shlist_insert(list, item('d')), 1);
  EXPECT_EQ(items_of(list), "abcd");
  EXPECT_EQ(current(list), 'd');
  shlist_get_next(list);  // past the end: no position
  EXPECT_EQ(shlist_insert(list, item('e')), 1);
  EXPECT_EQ(items_of(list), "abcde");
  EXPECT_EQ(current(list), 'e');
  EXPECT_EQ(shlist_get_count(list), 5u);
  shlist_delete(list);
}

TEST_F(List, NavigationEndsWithoutAPosition) {
  SH_LIST* list = make("abc");
  EXPECT_EQ(letter(shlist_get_first(list)), 'a');
  EXPECT_EQ(letter(shlist_get_next(list)), 'b');
  EXPECT_EQ(letter(shlist_get_next(list)), 'c');
  // The last node's next is the first node, yet stepping past c must yield null and drop the
  // position, not wrap round to a.
  EXPECT_EQ(shlist_get_next(list), nullptr);
  EXPECT_EQ(shlist_curr_node(list), nullptr);
  EXPECT_EQ(shlist_get_next(list), nullptr) << "no position stays no position";
  EXPECT_EQ(letter(shlist_get_last(list)), 'c');
  EXPECT_EQ(letter(shlist_get_prev(list)), 'b');
  EXPECT_EQ(letter(shlist_get_prev(list)), 'a');
  EXPECT_EQ(shlist_get_prev(list), nullptr);
  EXPECT_EQ(shlist_get_handle(list), nullptr);
  EXPECT_EQ(shlist_get_prev(list), nullptr);

  shlist_get_last(list);
  SH_LIST_NODE* c = shlist_get_handle(list);
  shlist_get_first(list);
  shlist_set_current(list, c);
  EXPECT_EQ(current(list), 'c');
  shlist_update(list, item('z'));
  EXPECT_EQ(items_of(list), "abz");
  shlist_delete(list);

  SH_LIST* empty = make("");
  EXPECT_EQ(shlist_get_first(empty), nullptr);
  EXPECT_EQ(shlist_get_last(empty), nullptr);
  shlist_update(empty, item('x'));
  EXPECT_EQ(items_of(empty), "");
  shlist_delete(empty);
}

TEST_F(List, InsertingAtTheCurrentNodeNeedsOne) {
  SH_LIST* list = make("abc");
  shlist_get_last(list);
  shlist_get_next(list);
  EXPECT_EQ(shlist_addafter(list, item('x')), 0);
  EXPECT_EQ(shlist_insert_at_curr(list, item('x')), 0);
  EXPECT_EQ(shlist_addbefore(list, item('x')), 0);
  // The count is taken before the node is allocated, so an equal count after the refusal means
  // shlist_putafter freed it. The caller gives the node up even when the call fails.
  DWORD blocks = blocks_in_use();
  SH_LIST_NODE* node = static_cast<SH_LIST_NODE*>(kvstg_alc(pool, sizeof(SH_LIST_NODE), nullptr));
  node->item = item('x');
  EXPECT_EQ(shlist_putafter(list, node), 0);
  EXPECT_EQ(blocks_in_use(), blocks) << "a refused node is freed";
  EXPECT_EQ(items_of(list), "abc");
  shlist_delete(list);

  // Empty lists accept x although they have no position; only a list with items needs one. For
  // "abc" at 1 with op 3, one step from a reaches b and x lands behind it, giving "abxc".
  struct Case {
    std::string letters;
    int position;  // index made current
    int op;        // 0 addafter, 1 insert_at_curr, 2 addbefore, 3 putafter
    std::string after;
  } cases[] = {
      {"", 0, 0, "x"},      {"", 0, 2, "x"},      {"", 0, 3, "x"},      {"abc", 0, 0, "axbc"},
      {"abc", 2, 0, "abcx"}, {"abc", 2, 1, "abcx"}, {"abc", 0, 2, "xabc"}, {"abc", 2, 2, "abxc"},
      {"abc", 1, 3, "abxc"}, {"a", 0, 2, "xa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.letters << " at " << c.position << " op " << c.op);
    SH_LIST* l = make(c.letters);
    shlist_get_first(l);
    for (int i = 0; i < c.position; ++i) shlist_get_next(l);
    int r;
    if (c.op == 3) {
      SH_LIST_NODE* n = static_cast<SH_LIST_NODE*>(kvstg_alc(pool, sizeof(SH_LIST_NODE), nullptr));
      n->item = item('x');
      r = shlist_putafter(l, n);
    } else {
      auto fn = c.op == 0 ? shlist_addafter : c.op == 1 ? shlist_insert_at_curr : shlist_addbefore;
      r = fn(l, item('x'));
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(items_of(l), c.after);
    EXPECT_EQ(current(l), 'x');
    EXPECT_EQ(l->count, c.after.size());
    shlist_delete(l);
  }
}

TEST_F(List, RemoveMovesThePosition) {
  // For "abc" at 1, one step reaches b, the removal returns it, "ac" is left and c is current.
  // Removing the last node does not wrap the position to the first.
  struct Case {
    std::string letters;
    int position;
    std::string after;
    char current;  // '-' for none
  } cases[] = {
      {"abc", 2, "ab", '-'},  // the last: no position afterwards
      {"abc", 0, "bc", 'b'},  // the first: the new first
      {"abc", 1, "ac", 'c'},  // the next node
      {"a", 0, "", '-'},
      {"ab", 1, "a", '-'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.letters << " at " << c.position);
    SH_LIST* l = make(c.letters);
    shlist_get_first(l);
    for (int i = 0; i < c.position; ++i) shlist_get_next(l);
    EXPECT_EQ(letter(shlist_remove(l)), c.letters[c.position]);
    EXPECT_EQ(items_of(l), c.after);
    EXPECT_EQ(current(l), c.current);
    shlist_delete(l);
  }
  SH_LIST* l = make("ab");
  shlist_get_last(l);
  shlist_get_next(l);
  EXPECT_EQ(shlist_remove(l), nullptr);
  EXPECT_EQ(items_of(l), "ab");
  shlist_delete(l);
}

TEST_F(List, NullListsYieldNothing) {
  EXPECT_EQ(shlist_insert(nullptr, item('a')), 0);
  EXPECT_EQ(shlist_addafter(nullptr, item('a')), 0);
  EXPECT_EQ(shlist_remove(nullptr), nullptr);
  EXPECT_EQ(shlist_get_first(nullptr), nullptr);
  EXPECT_EQ(shlist_get_next(nullptr), nullptr);
  EXPECT_EQ(shlist_get_count(nullptr), 0u);
  EXPECT_EQ(shlist_sort(nullptr, nullptr, 3), nullptr);
  shlist_delete(nullptr);
}

struct Visits {
  std::string seen;
  char stop_at;
};

// The letter is recorded before it is compared, so the one that stops the walk is in seen too:
// with stop_at c, "abcd" leaves "abc".
int KVAPI visit(void* item, void* arg) {
  Visits* v = static_cast<Visits*>(arg);
  v->seen += (char)(uintptr_t)item;
  return (char)(uintptr_t)item != v->stop_at;
}

TEST_F(List, TraversalStopsAtTheFirstZero) {
  SH_LIST* list = make("abcd");
  // The position is put on b to show that the traversal starts from the first item regardless and
  // leaves the position alone.
  shlist_get_first(list);
  shlist_get_next(list);
  Visits v{"", 'c'};
  EXPECT_EQ(shlist_traversal(list, &v, visit), 0);
  EXPECT_EQ(v.seen, "abc");
  EXPECT_EQ(current(list), 'b');
  Visits all{"", '?'};
  EXPECT_EQ(shlist_traversal(list, &all, visit), 1);
  EXPECT_EQ(all.seen, "abcd");
  shlist_delete(list);
  SH_LIST* empty = make("");
  EXPECT_EQ(shlist_traversal(empty, &all, visit), 1);
  shlist_delete(empty);
}

TEST_F(List, DeleteFreeFreesTheItems) {
  DWORD blocks = blocks_in_use();
  SH_LIST* list = shlist_new(pool, nullptr);
  // The texts are copied into the list's own pool because shlist_deleteFree frees the items along
  // with the nodes; a literal could not be handed back.
  for (const char* t : {"one", "two", "three"}) shlist_insert(list, kvstg_strdup(pool, t, nullptr));
  EXPECT_EQ(shlist_deleteFree(list), 0);
  EXPECT_EQ(blocks_in_use(), blocks);
}

std::vector<std::string> texts(void** array, size_t n) {
  std::vector<std::string> v;
  for (size_t i = 0; i < n; ++i) v.push_back(static_cast<const char*>(array[i]));
  return v;
}

std::vector<std::string> texts_of(SH_LIST* list) {
  std::vector<std::string> v;
  SH_LIST_NODE* n = list->first;
  for (DWORD i = 0; i < list->count; ++i, n = n->next) v.push_back(static_cast<const char*>(n->item));
  return v;
}

TEST_F(List, SortFlags) {
  const std::vector<std::string> input = {"pear", "Apple", "fig", "apple", "banana", "Fig"};
  // The expected order comes from lstrcmpA itself, so it holds whatever collation that function
  // applies.
  std::vector<std::string> sorted = input;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; });
  auto make_texts = [&] {
    SH_LIST* l = shlist_new(pool, nullptr);
    // Items point into input's strings, so input must outlive each list and the items must not be
    // freed.
    for (const std::string& s : input) shlist_insert(l, const_cast<char*>(s.c_str()));
    return l;
  };
  enum Left { kInput, kSorted, kEmpty };
  // Flags of 0 return a sorted array and leave the list in input order.
  struct Case {
    DWORD flags;
    bool array;  // a sorted array is returned
    Left list;
  } cases[] = {
      {SHLIST_SORT_REBUILD | SHLIST_SORT_DISCARD, false, kSorted},
      {SHLIST_SORT_REBUILD, true, kSorted},
      {0, true, kInput},
      {SHLIST_SORT_EMPTY, true, kEmpty},
      {SHLIST_SORT_EMPTY | SHLIST_SORT_DISCARD, false, kEmpty},
      {SHLIST_SORT_DISCARD, false, kInput},
  };
  DWORD blocks = blocks_in_use();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SH_LIST* l = make_texts();
    shlist_get_first(l);
    void** array = shlist_sort(l, nullptr, c.flags);
    EXPECT_EQ(array != nullptr, c.array);
    if (array) {
      EXPECT_EQ(texts(array, input.size()), sorted);
    }
    EXPECT_EQ(texts_of(l), c.list == kInput ? input : c.list == kSorted ? sorted : std::vector<std::string>{});
    // A rebuild leaves the position on the last item in sorted order.
    if (c.list == kSorted) {
      EXPECT_EQ(std::string(static_cast<const char*>(shlist_get_curr(l))), sorted.back());
    }
    if (c.list == kEmpty) {
      EXPECT_EQ(items_of(l), "");
    }
    // A returned array is the caller's to free; with SHLIST_SORT_DISCARD this passes null.
    kvstg_fee(pool, array);
    shlist_delete(l);
  }
  EXPECT_EQ(blocks_in_use(), blocks) << "nodes, headers and discarded arrays are all freed";
}

// Counting through param shows that the sort hands it on; a shorter first text gives a negative
// result.
int KVAPI by_length_param(void* param, void* a, void* b) {
  ++*static_cast<int*>(param);
  return (int)strlen(static_cast<const char*>(a)) - (int)strlen(static_cast<const char*>(b));
}

TEST_F(List, SortWithAParameter) {
  SH_LIST* l = shlist_new(pool, nullptr);
  for (const char* t : {"ccc", "a", "dddd", "bb"}) shlist_insert(l, const_cast<char*>(t));
  int calls = 0;
  EXPECT_EQ(shlist_sort_param(l, &calls, by_length_param, 3), nullptr);
  EXPECT_EQ(texts_of(l), (std::vector<std::string>{"a", "bb", "ccc", "dddd"}));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(shlist_sort_param(l, nullptr, nullptr, 3), nullptr);  // texts by lstrcmpA
  EXPECT_EQ(texts_of(l), (std::vector<std::string>{"a", "bb", "ccc", "dddd"}));
  shlist_delete(l);
}

}  // namespace
