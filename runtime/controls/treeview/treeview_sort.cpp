// Sorting one parent's children, by the caller's comparison of their
// application values or by their texts. The comparison may send messages,
// even to this tree: it lives in the call, works on a snapshot of the
// children with a merge sort that stays inside its arrays whatever the
// comparison answers; while it runs the items cannot be added, removed or
// reordered, and a destroyed window is freed only afterwards.
#include <vector>

#include "treeview_local.h"

namespace {
struct Order {
  KV_TREEVIEW* tv;
  PFNTVCOMPARE compare;
  LPARAM argument;
  int operator()(KV_TVITEM* a, KV_TVITEM* b) const {
    return compare != nullptr ? compare(a->item.lParam, b->item.lParam, argument) : tv_compare_texts(tv, a, b);
  }
};

// Bottom-up merge sort of a into order; equal items keep their order.
void merge_sort(const Order& order, std::vector<KV_TVITEM*>& a) {
  const size_t n = a.size();
  std::vector<KV_TVITEM*> b(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t left = 0; left < n; left += 2 * width) {
      const size_t mid = left + width < n ? left + width : n, right = left + 2 * width < n ? left + 2 * width : n;
      size_t i = left, j = mid, k = left;
      while (i < mid && j < right) b[k++] = order(a[j], a[i]) < 0 ? a[j++] : a[i++];
      while (i < mid) b[k++] = a[i++];
      while (j < right) b[k++] = a[j++];
    }
    a.swap(b);
  }
}

void relink(KV_TREEVIEW* tv, KV_TVITEM* parent, const std::vector<KV_TVITEM*>& order) {
  KV_TVITEM* prev = nullptr;
  for (KV_TVITEM* it : order) {
    it->prev = prev;
    if (prev) prev->next = it;
    prev = it;
  }
  order.back()->next = nullptr;
  (parent ? parent->first : tv->first_root) = order.front();
  (parent ? parent->last : tv->last_root) = order.back();
}
}  // namespace

LRESULT tv_sort(KV_TREEVIEW* tv, HTREEITEM h, PFNTVCOMPARE compare, LPARAM argument, BOOL recurse) {
  if (recurse || tv->sorting) return 0;
  KV_TVITEM* parent = nullptr;
  if (!tv_root(h) && (parent = tv_item(tv, h)) == nullptr) return 0;
  std::vector<KV_TVITEM*> children;
  for (KV_TVITEM* c = parent ? parent->first : tv->first_root; c != nullptr; c = c->next) children.push_back(c);
  if (children.size() < 2) return 1;
  tv->sorting = 1;
  merge_sort(Order{tv, compare, argument}, children);
  tv->sorting = 0;
  if (tv->life.free_deferred) return 0;  // destroyed by a comparison: freed when its message returns
  relink(tv, parent, children);
  if (tv_visible(children.front())) {
    tv->top = children.front();
    tv_repaint(tv);
  }
  tv_due(tv);
  return 1;
}
