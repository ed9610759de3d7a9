// Element bookkeeping shared by the reader, the writer and the interfaces.
#include "cfb_tree.h"

#include <algorithm>

namespace cfb {

char16_t upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // Latin-1 letters, such as 0xE9 to 0xC9. 0xF7 is the division sign and has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 32);  // full-width letters
  return c;
}

int compare_names(const std::u16string& a, const std::u16string& b) {
  // Length decides before any character does, so "b" sorts before "aa".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = upper(a[i]), y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

Node* Tree::add(Node* parent, std::u16string name, uint8_t type) {
  // Nodes are allocated singly, so Node pointers stay valid when the vector grows.
  nodes.push_back(std::make_unique<Node>());
  Node* n = nodes.back().get();
  n->name = std::move(name);
  n->type = type;
  n->parent = parent;
  if (parent) parent->children.push_back(n);
  return n;
}

void Tree::remove(Node* n) {
  if (n->parent) {
    auto& c = n->parent->children;
    c.erase(std::remove(c.begin(), c.end(), n), c.end());
  }
  // Everything below goes with it.
  std::vector<Node*> todo{n};
  while (!todo.empty()) {
    Node* x = todo.back();
    todo.pop_back();
    // The node stays in nodes, so pointers held elsewhere remain usable and can test this flag.
    // Only its contents are freed.
    x->removed = true;
    x->data.clear();
    x->data.shrink_to_fit();
    for (Node* c : x->children) todo.push_back(c);
    x->children.clear();
  }
}

}  // namespace cfb
