// Building the tree with the open composite nodes on an explicit stack: a
// trace nests as deep as its file is long.
#include "devsupport/api/trtree.h"

#include <shdbg.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr uint16_t kRootGroup = 0xFFFF;
const char kAccumulate[] = "TraceTree::accumulateTreeData";

int read_next(TraceTree* tree, TraceActivityRecord* a) {
  int more = trace_reader_next(&tree->reader, a);
  if (more && tree->step) tree->step(tree->step_owner);
  return more;
}

void set_ids(TraceTreeNode* n, const TraceActivityRecord& a) {
  n->group = (uint16_t)a.words[0];
  n->cls = (uint16_t)(a.words[0] >> 16);
}

// The node of a record, or null (Begin and End records, kind 3).
TraceTreeNode* make_node(const TraceActivityRecord& a) {
  TraceTreeNode* n;
  switch (a.kind) {
    case 1:
      n = new TraceTreeNode;
      set_ids(n, a);
      n->routine = (uint16_t)a.words[1];
      n->object = a.words[2];
      break;
    case 2:
    case 4:
      n = new TraceTreeNode;
      n->value = a.words[0];
      break;
    case 5:
    case 6:
      n = new TraceTreeNode;
      set_ids(n, a);
      n->object = a.words[1];
      break;
    case 7:
    case 8:
      n = new TraceTreeNode;
      n->value = a.value;
      n->message = trace_copy_text(a.text, a.text_length);
      break;
    case 10:
      n = new TraceTreeNode;
      break;
    default:
      return nullptr;
  }
  n->type = a.kind;
  n->enter = a.time_stamp;
  return n;
}

// Whether an exit record closes the node; the root pseudo routine takes the
// identity of the exit that reaches it.
bool matches(TraceTreeNode* n, const TraceActivityRecord& x) {
  if (n->type == TREE_ROUTINE) {
    if (x.kind != 1) return false;
    if (n->group == kRootGroup) {
      set_ids(n, x);
      n->routine = (uint16_t)x.words[1];
      n->object = x.words[2];
      return true;
    }
    if ((uint16_t)x.words[0] == kRootGroup) return true;
    return n->group == (uint16_t)x.words[0] && n->cls == (uint16_t)(x.words[0] >> 16) &&
           n->routine == (uint16_t)x.words[1];
  }
  return x.kind == n->type;  // an object node's own kind; a collection's exit
}

void debug_line(TraceTree* tree, const char* text) {
  // The text is the format: its line end becomes the trace's line end.
  if (tree->debug) _sh_dbg_out(0, text);
}

void delete_node(TraceTreeNode* root) {
  std::vector<TraceTreeNode*> pending{root};
  while (!pending.empty()) {
    TraceTreeNode* n = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), n->children.begin(), n->children.end());
    free(n->message);
    delete n;
  }
}

}  // namespace

extern "C" {

int tree_node_is_composite(const TraceTreeNode* node) {
  switch (node->type) {
    case TREE_ROUTINE: case TREE_OBJECT_CREATE: case TREE_OBJECT_DESTROY: case TREE_GARBAGE_COLLECT: return 1;
  }
  return 0;
}

int tree_set_trace_file(TraceTree* tree, const char* name) {
  return trace_reader_check(&tree->reader, name, &tree->frequency);
}

int tree_open(TraceTree* tree) { return trace_reader_open(&tree->reader, tree->reader.name); }

int tree_build(TraceTree* tree) {
  trace_reader_rewind(&tree->reader);
  std::vector<TraceTreeNode*> open;  // the open composite nodes, innermost last
  TraceActivityRecord a;
  int more = read_next(tree, &a);
  while (more) {
    if (a.sub_kind == 2) {
      if (open.empty()) {  // its entry precedes the trace
        more = read_next(tree, &a);
        continue;
      }
      TraceTreeNode* n = open.back();
      if (!matches(n, a)) {
        // The open nodes are abandoned; the exit is taken up at the top
        // level, which drops it, and the rest of the file lies there.
        debug_line(tree, "Consistency error in trace file\n");
        if (tree->debug)
          for (size_t i = 0; i < open.size(); ++i) sh_dbg_leave(sh_dbg_this(), 401, kAccumulate);
        open.clear();
        continue;
      }
      n->exit = a.time_stamp;
      open.pop_back();
      if (tree->debug) sh_dbg_leave(sh_dbg_this(), 401, kAccumulate);
      more = read_next(tree, &a);
      continue;
    }
    TraceTreeNode* n = make_node(a);
    int entry = a.sub_kind == 1;
    if (n) {
      n->tree = tree;
      n->parent = open.empty() ? nullptr : open.back();
      (open.empty() ? tree->children : open.back()->children).push_back(n);
      if (n->type == TREE_ESQL) {
        // The record after an SQL entry is its exit.
        more = read_next(tree, &a);
        if (more) n->exit = a.time_stamp;
        entry = 0;
      }
    }
    if (n && entry && tree_node_is_composite(n)) {
      open.push_back(n);
      if (tree->debug) sh_dbg_enter(sh_dbg_this(), 401, kAccumulate);
    }
    if (more) more = read_next(tree, &a);
  }
  if (!open.empty()) {
    debug_line(tree, "Fell off end of trace file\n");
    if (tree->debug)
      for (size_t i = 0; i < open.size(); ++i) sh_dbg_leave(sh_dbg_this(), 401, kAccumulate);
  }
  tree->built = 1;
  return 1;
}

void tree_each_node(TraceTree* tree, void (*fn)(TraceTreeNode* node, void* data), void* data) {
  std::vector<TraceTreeNode*> pending(tree->children.rbegin(), tree->children.rend());
  while (!pending.empty()) {
    TraceTreeNode* n = pending.back();
    pending.pop_back();
    fn(n, data);
    pending.insert(pending.end(), n->children.rbegin(), n->children.rend());
  }
}

void tree_destroy_model(TraceTree* tree) {
  for (TraceTreeNode* n : tree->children) delete_node(n);
  tree->children.clear();
  tree->built = 0;
}

void tree_delete(TraceTree* tree) {
  tree_destroy_model(tree);
  trace_reader_release(&tree->reader);
  delete tree;
}

}  // extern "C"
