// The trace tree: each routine call, object creation and destruction and
// garbage collection of a trace a node whose children are what was
// recorded between its entry and its exit; lines, SQL statements, user and
// error activities leaves. Names are not kept; the script layer asks the
// trace group map for them.
#pragma once

#include <stdint.h>

#include <vector>

#include "devsupport/api/trreader.h"

// Activity types of the nodes (the tree itself answers 11).
enum : uint32_t {
  TREE_ROUTINE = 1,
  TREE_LINE = 2,
  TREE_ESQL = 4,
  TREE_OBJECT_CREATE = 5,
  TREE_OBJECT_DESTROY = 6,
  TREE_USER = 7,
  TREE_ERROR = 8,
  TREE_GARBAGE_COLLECT = 10,
  TREE_ROOT = 11,
};

struct TraceTree;

struct TraceTreeNode {
  uint32_t type = 0;
  TraceTree* tree = nullptr;  // the tree that built it
  TraceTreeNode* parent = nullptr;  // null for a top-level node
  std::vector<TraceTreeNode*> children;  // composite nodes only, in the order read; owned
  uint16_t group = 0, cls = 0, routine = 0;  // routines and objects
  uint32_t object = 0;
  uint32_t value = 0;  // line number, statement code, user value or error severity
  uint64_t enter = 0, exit = 0;  // a leaf's time is its enter time; exit 0 until matched
  char* message = nullptr;  // user and error texts (own copy)
  uint32_t script = 0;  // the counted reference to its script object, made by the script layer
};

typedef int (*TreeStepFn)(void* owner);

struct TraceTree {
  TRACE_READER reader = {};
  int64_t frequency = 0;  // ticks per second, taken when the file is set
  std::vector<TraceTreeNode*> children;  // the top-level nodes, owned
  int built = 0;
  TreeStepFn step = nullptr;  // one progress step per record read
  void* step_owner = nullptr;
  int debug = 0;  // write the build's debug-trace lines through the current trace context
};

extern "C" {

// Opens the trace to check it and take its frequency, then closes it: 1 or
// the reader's code.
int tree_set_trace_file(TraceTree* tree, const char* name);
// Opens the kept file for the build: 1 or the reader's code.
int tree_open(TraceTree* tree);
// Builds the nodes from the first record; always 1. The file stays open.
int tree_build(TraceTree* tree);
// Calls the function on every node of the model, parents before their
// children.
void tree_each_node(TraceTree* tree, void (*fn)(TraceTreeNode* node, void* data), void* data);
// Releases the nodes; the reader and its name stay.
void tree_destroy_model(TraceTree* tree);
// The tree, its nodes and its reader.
void tree_delete(TraceTree* tree);
// Whether a node has children to list (composite types).
int tree_node_is_composite(const TraceTreeNode* node);

}  // extern "C"
