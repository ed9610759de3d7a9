// Overlap removal in one band: a sweep over the horizontally sorted edges
// keeps the elements whose horizontal range is open in an interval tree of
// their vertical ranges (keyed by the top edge, each node knowing its
// subtree's largest bottom edge). The first overlap found is resolved and
// the sweep starts over on a fresh sort.
#include <stdlib.h>

#include "grid_local.h"

namespace {

struct Node {
  Node *parent, *left, *right;
  int32_t key;        // the element's top edge
  int32_t max_bottom; // the largest bottom edge in the subtree
  RZ_GRID_ELEMENT* element;
};

void fix_max(Node* n) {
  for (; n; n = n->parent) {
    int32_t m = n->element->bottom;
    if (n->left && n->left->max_bottom > m) m = n->left->max_bottom;
    if (n->right && n->right->max_bottom > m) m = n->right->max_bottom;
    n->max_bottom = m;
  }
}

void free_tree(Node* n) {
  if (!n) return;
  free_tree(n->left), free_tree(n->right);
  free(n);
}

bool overlaps(const RZ_GRID_ELEMENT* a, const RZ_GRID_ELEMENT* b) { return a->top < b->bottom && b->top < a->bottom; }

RZ_GRID_ELEMENT* search(Node* n, const RZ_GRID_ELEMENT* e) {
  while (n) {
    if (overlaps(n->element, e)) return n->element;
    n = n->left && n->left->max_bottom >= e->top ? n->left : n->right;
  }
  return nullptr;
}

bool insert(Node** root, RZ_GRID_ELEMENT* e) {
  Node* node = static_cast<Node*>(calloc(1, sizeof(Node)));
  if (!node) return false;
  node->key = e->top, node->max_bottom = e->bottom, node->element = e;
  Node** at = root;
  Node* parent = nullptr;
  while (*at) parent = *at, at = e->top < (*at)->key ? &(*at)->left : &(*at)->right;
  node->parent = parent;
  *at = node;
  fix_max(parent);
  return true;
}

void remove(Node** root, const RZ_GRID_ELEMENT* e) {
  Node* n = *root;
  while (n && n->element != e) n = e->top < n->key ? n->left : n->right;
  if (!n) return;
  Node* kept = nullptr;
  if (n->left && n->right) {
    // The in-order successor's contents move here; its node goes.
    Node* s = n->right;
    while (s->left) s = s->left;
    n->key = s->key, n->element = s->element;
    kept = n;
    n = s;
  }
  Node* child = n->left ? n->left : n->right;
  if (child) child->parent = n->parent;
  Node** link = !n->parent ? root : n->parent->left == n ? &n->parent->left : &n->parent->right;
  *link = child;
  fix_max(n->parent);
  fix_max(kept);
  free(n);
}

// The quarter of a span in which an offset lies, with the one-unit ends.
int32_t quarter(int32_t offset, int32_t span) { return offset * 4 / span; }

// The two direction tables, row by row: D moves down, R moves right.
const char kDirections[] = "RRRRDRRRDDRRDDDRDDDRDDRRRRRRRRRR";

bool inside(const RZ_GRID_ELEMENT* in, const RZ_GRID_ELEMENT* out) {
  return out->left <= in->left && in->left <= out->right && out->left <= in->right && in->right <= out->right &&
         out->top <= in->top && in->top <= out->bottom && out->top <= in->bottom && in->bottom <= out->bottom;
}

void move_right(RZ_GRID_ELEMENT* e, int32_t to) {
  e->right = to + (e->right - e->left);
  e->left = to;
}
void move_down(RZ_GRID_ELEMENT* e, int32_t to) {
  e->bottom = to + (e->bottom - e->top);
  e->top = to;
}

}  // namespace

extern "C" void rzGridResolvePair(RZ_GRID_ELEMENT* f, RZ_GRID_ELEMENT* e) {
  if ((e->left >= f->left && inside(e, f)) || (e->left <= f->left && inside(f, e))) {
    if (f->left == e->left && f->right < e->right)
      f->active = 0;
    else
      e->active = 0;
    return;
  }
  const int32_t xi = f->right - e->left == 1 ? 3 : quarter(e->left - f->left, f->right - f->left);
  const int32_t height = f->bottom - f->top;
  if (e->top >= f->top) {
    const int32_t yi = e->top - f->top == 1 ? 0 : f->bottom - e->top == 1 ? 3 : quarter(e->top - f->top, height);
    if (kDirections[yi * 4 + xi] == 'D')
      move_down(e, f->bottom);
    else
      move_right(e, f->right);
    return;
  }
  if (e->bottom >= f->bottom) {
    move_right(e, f->right);
    return;
  }
  const int32_t yi =
      e->bottom - f->top == 1 ? 0 : f->bottom - e->bottom == 1 ? 3 : quarter(e->bottom - f->top, height);
  if (kDirections[16 + yi * 4 + xi] == 'D')
    move_down(f, e->bottom);
  else
    move_right(e, f->right);
}

extern "C" int rzGridResolveBand(const RZ_GRID_BAND_ELEMENTS* band) {
  for (int32_t i = 0; i < band->count; ++i) band->elements[i]->sequence = i + 1;
  GridEvents events;
  if (!events.build(band->elements, band->count)) return -1;
  int changed = 0;
  Node* root = nullptr;
  for (bool again = true; again;) {
    again = false;
    free_tree(root);
    root = nullptr;
    events.sort(rzGridCompareX);
    for (int32_t i = 0; i < events.count && !again; ++i) {
      RZ_GRID_ELEMENT* e = events.order[i]->element;
      if (events.order[i]->side == 1) {
        remove(&root, e);
      } else if (e->active) {
        if (RZ_GRID_ELEMENT* f = search(root, e)) {
          rzGridResolvePair(f, e);
          changed = again = true;
        } else if (!insert(&root, e)) {
          free_tree(root);
          return -1;
        }
      }
    }
  }
  free_tree(root);
  return changed;
}
