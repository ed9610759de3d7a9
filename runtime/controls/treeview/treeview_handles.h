// The set of a tree view's live item records: open addressing over a
// power-of-two table of pointers, so that a handle is checked without
// reading the memory it points at, and adding one costs no allocation of
// its own.
#ifndef KV_CONTROLS_TREEVIEW_HANDLES_H
#define KV_CONTROLS_TREEVIEW_HANDLES_H

#include <cstddef>

struct KV_TVITEM;

struct TvHandles {
  KV_TVITEM** slots = nullptr;  // null free, kGone a removed entry
  size_t capacity = 0;          // a power of two, or 0
  size_t count = 0, used = 0;   // live entries; live and removed ones

  ~TvHandles();
  bool contains(const KV_TVITEM* it) const;
  bool insert(KV_TVITEM* it);  // false when the table cannot grow
  void erase(const KV_TVITEM* it);
  void clear();
  // Calls f for every live entry.
  template <class F>
  void each(F f) const {
    for (size_t i = 0; i < capacity; ++i)
      if (slots[i] != nullptr && slots[i] != gone()) f(slots[i]);
  }
  static KV_TVITEM* gone() { return (KV_TVITEM*)1; }
};

#endif
