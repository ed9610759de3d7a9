// Ordered insertion into the doubly linked lists of the band entries: the
// numbered headers by header index, the groups by level.
#ifndef KV_RZ_BANDS_ORDERED_H
#define KV_RZ_BANDS_ORDERED_H

// Links the node before the first one of the list whose key is equal to
// or greater than its own, or at the end; so among equal keys the later
// node comes first.
template <class T, class Key>
void rzLinkOrdered(T** first, T* node, Key key) {
  T* last = nullptr;
  for (T* n = *first; n; last = n, n = n->next) {
    if (key(n) >= key(node)) {
      node->next = n;
      node->previous = n->previous;
      if (n->previous)
        n->previous->next = node;
      else
        *first = node;
      n->previous = node;
      return;
    }
  }
  node->previous = last;
  if (last)
    last->next = node;
  else
    *first = node;
}

#endif
