// What the window layer's list modules share: the session's active records
// walked node by node, so that a step may change the list's position.
#ifndef KV_FNACTIVE_LOCAL_H
#define KV_FNACTIVE_LOCAL_H

#include "shell/api/fnactive.h"
#include "shlist.h"

// The session's active-object list, null before the first activation.
SH_LIST* fn_active_list(obThis* C);
// The record taken out of the active list: true, or false when it is not
// there.
bool fn_active_remove(obThis* C, FN_CTLDATA* rec);

// The items of a list from first to last; the list must not lose the node
// the walk stands on.
template <typename Item>
class ListItems {
 public:
  explicit ListItems(const SH_LIST* list) : list_(list) {}
  class Iterator {
   public:
    Iterator(const SH_LIST* list, const SH_LIST_NODE* node) : list_(list), node_(node) {}
    Item* operator*() const { return static_cast<Item*>(node_->item); }
    Iterator& operator++() {
      node_ = node_ == list_->last ? nullptr : node_->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return node_ != other.node_; }

   private:
    const SH_LIST* list_;
    const SH_LIST_NODE* node_;
  };
  Iterator begin() const { return Iterator(list_, list_ ? list_->first : nullptr); }
  Iterator end() const { return Iterator(list_, nullptr); }

 private:
  const SH_LIST* list_;
};

inline ListItems<FN_CTLDATA> ActiveRecords(obThis* C) { return ListItems<FN_CTLDATA>(fn_active_list(C)); }

#endif
