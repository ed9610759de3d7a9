// The trace tree's shape over crafted traces: nesting, leaves, the root
// pseudo routine of a trace begun inside a routine, exits whose entries
// precede the trace, traces that do not pair up, and deep nesting.
#include "devsupport/api/trtree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "trace_bytes.h"

namespace {

using tracetest::TraceBytes;

// Group and class share a record's first word, the group in the low half. kF and kG differ only as
// routine numbers, so a mismatched exit differs in that number alone.
constexpr uint16_t kApp = 1, kClass = 5, kF = 1, kG = 2;

// Turns the caller's records into a built tree and owns both the tree and its file. The path
// depends on the process alone, so two Built objects must not be alive at once: the second would
// write over the first one's file.
struct Built {
  explicit Built(TraceBytes& t) : path("/tmp/tracetree" + std::to_string(getpid()) + ".trc") {
    t.group(0, "_typedef.grp").group(kApp, "app.grp").close().write(path);
    EXPECT_EQ(1, tree_set_trace_file(tree, path.c_str()));
    // Opening uses the name the reader already holds, so the naming has to come first.
    EXPECT_EQ(1, tree_open(tree));
    // The build answers 1 for a trace that does not pair up as well, so this check also holds for
    // the uneven traces of EdgeCases.
    EXPECT_EQ(1, tree_build(tree));
  }
  ~Built() {
    tree_delete(tree);
    unlink(path.c_str());
  }
  TraceTree* tree = new TraceTree;
  std::string path;
};

// The tree as text: type and identity per node, children in brackets.
std::string shape(const std::vector<TraceTreeNode*>& nodes) {
  std::string s;
  for (const TraceTreeNode* n : nodes) {
    if (!s.empty()) s += " ";
    s += std::to_string(n->type);
    if (n->type == TREE_ROUTINE) s += "r" + std::to_string(n->routine);
    if (n->type == TREE_LINE) s += "l" + std::to_string(n->value);
    if (n->message) s += "'" + std::string(n->message) + "'";
    // Brackets follow the type, not the presence of children: an object node without any still
    // shows as 5[].
    if (tree_node_is_composite(n)) s += "[" + shape(n->children) + "]";
  }
  return s;
}

TEST(TraceTree, NestsCallsWithTheirLeaves) {
  TraceBytes t;
  t.text_record(9, 1, 0, 0, "run")
      .routine(1, 100, kApp, kClass, kG, 0x10)
      .line(110, 10)
      .routine(1, 120, kApp, kClass, kF)
      .text_record(7, 3, 121, 4, "hello")
      .record(4, 1, 122, {15})
      .record(4, 2, 129, {15})
      .routine(2, 150, kApp, kClass, kF)
      .record(5, 1, 151, {(uint32_t)kClass << 16 | kApp, 0x99})
      .record(5, 2, 152, {(uint32_t)kClass << 16 | kApp, 0x99})
      .record(10, 1, 153)
      .record(10, 2, 154)
      .text_record(8, 3, 155, 2, "bad")
      .routine(2, 210, kApp, kClass, kG)
      .record(9, 2, 300);
  Built b(t);
  // The kind 9 records make no node. The exit at 150 closes routine 1, so the object, the
  // collection and the error after it hang under routine 2.
  EXPECT_EQ("1r2[2l10 1r1[7'hello' 4] 5[] 10[] 8'bad']", shape(b.tree->children));
  TraceTreeNode* g = b.tree->children[0];
  EXPECT_EQ(nullptr, g->parent);
  EXPECT_EQ(100u, g->enter);
  EXPECT_EQ(210u, g->exit);
  EXPECT_EQ(0x10u, g->object);
  TraceTreeNode* f = g->children[1];
  EXPECT_EQ(g, f->parent);
  TraceTreeNode* sql = f->children[1];
  EXPECT_EQ(15u, sql->value);
  EXPECT_EQ(122u, sql->enter);
  // An SQL entry is not put on the open stack; the record after it, at 129, is read as its exit.
  EXPECT_EQ(129u, sql->exit);
  EXPECT_EQ(0x99u, g->children[2]->object);
  EXPECT_EQ(152u, g->children[2]->exit);
  EXPECT_EQ(110u, g->children[0]->enter);
}

// The Parts' edge cases, each a trace and the shape it gives.
TEST(TraceTree, EdgeCases) {
  struct Case {
    const char* what;
    void (*records)(TraceBytes&);
    const char* shape;
  };
  const Case cases[] = {
      {"an exit whose entry precedes the trace is skipped",
       [](TraceBytes& t) { t.routine(2, 1, kApp, kClass, kF).routine(1, 2, kApp, kClass, kG).routine(2, 3, kApp, kClass, kG); },
       "1r2[]"},
      {"the root pseudo routine takes the identity of the first exit reaching it",
       [](TraceBytes& t) {
         t.routine(1, 1, 0xFFFF, 0xFFFF, 0xFFFF).line(2, 7).routine(2, 3, kApp, kClass, kF).line(4, 8);
       },
       "1r1[2l7] 2l8"},
      {"the root exit of traceend closes the innermost open routine",
       [](TraceBytes& t) {
         t.routine(1, 1, kApp, kClass, kG).routine(1, 2, kApp, kClass, kF).routine(2, 3, 0xFFFF, 0xFFFF, 0xFFFF);
       },
       "1r2[1r1[]]"},
      {"a mismatched exit puts the rest of the file at the top level",
       [](TraceBytes& t) {
         t.routine(1, 1, kApp, kClass, kG).routine(2, 2, kApp, kClass, kF).line(3, 4).routine(1, 4, kApp, kClass, kF).routine(2, 5, kApp, kClass, kF);
       },
       "1r2[] 2l4 1r1[]"},
      {"an object node needs its own kind's exit",
       [](TraceBytes& t) { t.record(5, 1, 1, {1, 2}).record(6, 2, 2, {1, 2}).record(10, 1, 3).record(10, 2, 4); },
       "5[] 10[]"},
      {"the file ends right after an SQL entry",
       [](TraceBytes& t) { t.routine(1, 1, kApp, kClass, kG).record(4, 1, 2, {15}); },
       "1r2[4]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceBytes t;
    c.records(t);
    Built b(t);
    EXPECT_EQ(c.shape, shape(b.tree->children));
  }
  TraceBytes t;
  t.routine(1, 1, kApp, kClass, kG).record(4, 1, 2, {15});
  Built b(t);
  // Neither node met an exit record, so both keep the exit time they were created with.
  EXPECT_EQ(0u, b.tree->children[0]->exit);
  EXPECT_EQ(0u, b.tree->children[0]->children[0]->exit);
}

TEST(TraceTree, DeepNestingNeedsNoCallStack) {
  TraceBytes t;
  const int depth = 1000000;
  for (int i = 0; i < depth; ++i) t.routine(1, (uint64_t)i, kApp, kClass, kF);
  for (int i = 0; i < depth; ++i) t.routine(2, (uint64_t)(depth + i), kApp, kClass, kF);
  Built b(t);
  ASSERT_EQ(1u, b.tree->children.size());
  const TraceTreeNode* n = b.tree->children[0];
  int levels = 1;
  while (!n->children.empty()) n = n->children[0], ++levels;
  EXPECT_EQ(depth, levels);
  // The walk ends at the innermost node, which the first exit closes, at 1000000; the outermost
  // closes last, at 1999999.
  EXPECT_EQ((uint64_t)depth, n->exit);
}

}  // namespace
