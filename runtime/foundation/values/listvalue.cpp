// The doubly linked list of interface pointers (IValueList). Items are found
// by identity, the first node from the head.
#include "valuecreate.h"
#include "valueobject.h"

namespace {

// Keeps counted interface pointers in a doubly linked list where the same item may appear more
// than once. All insertions pass through link, which takes a reference and raises the count.
// Single removals pass through unlink, which hands the node's reference to its caller, who returns
// or releases it, while release_all empties the list in one sweep. Creation from an array and
// copying both append one item at a time with list_add_tail, and enumeration works on a snapshot,
// so changing the list does not disturb an enumerator already handed out.
struct ListNode {
  ListNode* next;
  ListNode* prev;
  IUnknown* item;  // one counted reference
};

// head and tail are both null exactly when the list is empty, and count equals the number of
// nodes. list must stay the first member, because self_of casts the interface pointer directly to
// the whole object.
struct ListValue {
  IValueList list;
  ListNode* head;
  ListNode* tail;
  LONG refs;
  ULONG count;

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(ListValue* l);
};

ListValue* self_of(IValueList* iface) { return reinterpret_cast<ListValue*>(iface); }

void release_all(ListValue* l) {
  for (ListNode* n = l->head; n;) {
    // Read before the node is freed, since n->next is gone afterwards.
    ListNode* next = n->next;
    n->item->lpVtbl->Release(n->item);
    vo_free(n);
    n = next;
  }
  l->head = l->tail = nullptr;
  l->count = 0;
}

void ListValue::destroy(ListValue* l) {
  release_all(l);
  vo_free(l);
}

// Compares raw pointers and does not query for IUnknown, so two different interface pointers of
// one object count as different items.
ListNode* find(ListValue* l, IUnknown* item) {
  for (ListNode* n = l->head; n; n = n->next)
    if (n->item == item) return n;
  return nullptr;
}

// Links a new node holding item (with a new reference) between prev and next
// (either null at an end).
HRESULT link(ListValue* l, ListNode* prev, ListNode* next, IUnknown* item) {
  // Allocating first means that a failure leaves the list and the item's reference count
  // untouched.
  ListNode* n = static_cast<ListNode*>(vo_alloc(sizeof(ListNode)));
  if (!n) return E_OUTOFMEMORY;
  item->lpVtbl->AddRef(item);
  n->item = item;
  n->prev = prev;
  n->next = next;
  (prev ? prev->next : l->head) = n;
  (next ? next->prev : l->tail) = n;
  ++l->count;
  return S_OK;
}

// Unlinks and frees the node; its reference goes to the caller.
IUnknown* unlink(ListValue* l, ListNode* n) {
  (n->prev ? n->prev->next : l->head) = n->next;
  (n->next ? n->next->prev : l->tail) = n->prev;
  --l->count;
  IUnknown* item = n->item;
  vo_free(n);
  return item;
}

// Null is refused on every way in, because release_all and the removals call through n->item
// without a check.
HRESULT STDMETHODCALLTYPE list_add_head(IValueList* self, IUnknown* item) {
  if (!item) return E_INVALIDARG;
  ListValue* l = self_of(self);
  return link(l, nullptr, l->head, item);
}

HRESULT STDMETHODCALLTYPE list_add_tail(IValueList* self, IUnknown* item) {
  if (!item) return E_INVALIDARG;
  ListValue* l = self_of(self);
  return link(l, l->tail, nullptr, item);
}

// n is the head or tail node, null for an empty list. out is checked before unlinking, as the
// removed reference would otherwise have no owner.
HRESULT remove_end(ListValue* l, ListNode* n, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!n) return E_FAIL;
  *out = unlink(l, n);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE list_remove_head(IValueList* self, IUnknown** out) {
  ListValue* l = self_of(self);
  return remove_end(l, l->head, out);
}

HRESULT STDMETHODCALLTYPE list_remove_tail(IValueList* self, IUnknown** out) {
  ListValue* l = self_of(self);
  return remove_end(l, l->tail, out);
}

HRESULT insert_near(IValueList* self, IUnknown* existing, IUnknown* item, bool after) {
  if (!existing || !item) return E_INVALIDARG;
  ListValue* l = self_of(self);
  ListNode* at = find(l, existing);
  if (!at) return E_FAIL;
  // At an end the missing neighbour is simply null: inserting before the head passes a null prev,
  // and link then updates head itself.
  return after ? link(l, at, at->next, item) : link(l, at->prev, at, item);
}

HRESULT STDMETHODCALLTYPE list_insert_after(IValueList* self, IUnknown* existing, IUnknown* item) {
  return insert_near(self, existing, item, true);
}

HRESULT STDMETHODCALLTYPE list_insert_before(IValueList* self, IUnknown* existing, IUnknown* item) {
  return insert_near(self, existing, item, false);
}

HRESULT STDMETHODCALLTYPE list_remove(IValueList* self, IUnknown* item) {
  if (!item) return E_INVALIDARG;
  ListValue* l = self_of(self);
  // Removing from an empty list counts as success, while an item missing from a list that has
  // nodes gives E_FAIL.
  if (!l->head) return S_OK;
  ListNode* n = find(l, item);
  if (!n) return E_FAIL;
  // The node leaves the list before the reference is dropped, so if Release destroys the item, no
  // node still points to it.
  IUnknown* held = unlink(l, n);
  held->lpVtbl->Release(held);
  return S_OK;
}

// Hands out the neighbour's item with a new reference, then removes the
// first node that holds it.
HRESULT remove_near(IValueList* self, IUnknown* existing, IUnknown** out, bool after) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!existing) return E_INVALIDARG;
  ListNode* at = find(self_of(self), existing);
  // near is null both when existing is not in the list and when it has no neighbour on that side;
  // the caller gets E_FAIL for either.
  ListNode* near = at ? (after ? at->next : at->prev) : nullptr;
  if (!near) return E_FAIL;
  IUnknown* item = near->item;
  // list_remove drops the list's reference, which may be the last one; without this AddRef the
  // item handed out could already be destroyed.
  item->lpVtbl->AddRef(item);
  *out = item;
  return list_remove(self, item);
}

HRESULT STDMETHODCALLTYPE list_remove_after(IValueList* self, IUnknown* existing, IUnknown** out) {
  return remove_near(self, existing, out, true);
}

HRESULT STDMETHODCALLTYPE list_remove_before(IValueList* self, IUnknown* existing, IUnknown** out) {
  return remove_near(self, existing, out, false);
}

HRESULT STDMETHODCALLTYPE list_find(IValueList* self, IUnknown* item) {
  ListValue* l = self_of(self);
  if (!item || !l->head) return E_INVALIDARG;
  return find(l, item) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE list_enumerate(IValueList* self, IEnumUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ListValue* l = self_of(self);
  // The temporary array borrows the list's pointers without counting them. That is enough because
  // the list keeps the items alive until vo_enum_create has taken references of its own.
  IUnknown** items = static_cast<IUnknown**>(vo_alloc(l->count * sizeof(IUnknown*)));
  if (l->count && !items) return E_OUTOFMEMORY;
  size_t i = 0;
  for (ListNode* n = l->head; n; n = n->next) items[i++] = n->item;
  HRESULT hr = vo_enum_create(items, l->count, 0, out);
  vo_free(items);
  return hr;
}

HRESULT STDMETHODCALLTYPE list_get_count(IValueList* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->count;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE list_is_empty(IValueList* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->head ? 0 : 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE list_remove_all(IValueList* self) {
  release_all(self_of(self));
  return S_OK;
}

// Declared ahead because of a cycle: list_copy calls create_list, which needs kListTable, which in
// turn names list_copy.
HRESULT create_list(IUnknown* const* items, size_t count, IValueList** out);

HRESULT STDMETHODCALLTYPE list_copy(IValueList* self, IValueList** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ListValue* l = self_of(self);
  HRESULT hr = create_list(nullptr, 0, out);
  // Appending from head to tail keeps the order, and both lists then share the items. The loop
  // stops at the first failure, and the partial copy is released below so that out ends up null.
  for (ListNode* n = l->head; SUCCEEDED(hr) && n; n = n->next) hr = list_add_tail(*out, n->item);
  if (FAILED(hr) && *out) {
    (*out)->lpVtbl->Release(*out);
    *out = nullptr;
  }
  return hr;
}

const IValueListVtbl kListTable = {
    VO_UNKNOWN(ListValue, list), list_add_head,  list_add_tail,      list_remove_head, list_remove_tail,
    list_insert_after,           list_insert_before, list_remove_after, list_remove_before, list_remove,
    list_find,                   list_enumerate, list_get_count,     list_is_empty,    list_remove_all,
    list_copy,
};

const VoInterface ListValue::interfaces[] = {{&IID_IValueList, offsetof(ListValue, list)}};
const unsigned ListValue::interface_count = 1;

// A list of the items in array order; null items are refused. On a failure
// the nodes built so far are released with the list.
HRESULT create_list(IUnknown* const* items, size_t count, IValueList** out) {
  *out = nullptr;
  // head, tail and count are not assigned here, so the code relies on vo_new leaving them zero;
  // the first list_add_tail already reads tail.
  ListValue* l = vo_new<ListValue>();
  if (!l) return E_OUTOFMEMORY;
  l->list.lpVtbl = &kListTable;
  l->refs = 1;
  HRESULT hr = S_OK;
  // A null item is caught by list_add_tail, whose E_INVALIDARG ends the loop and becomes the
  // result.
  for (size_t i = 0; SUCCEEDED(hr) && i < count; ++i) hr = list_add_tail(&l->list, items[i]);
  if (FAILED(hr)) {
    // Destroyed directly and not through Release, since no one else has seen the list yet.
    ListValue::destroy(l);
    return hr;
  }
  *out = &l->list;
  return S_OK;
}

}  // namespace

HRESULT KVAPI CreateList(IValueList** out) {
  if (!out) return E_INVALIDARG;
  return create_list(nullptr, 0, out);
}

HRESULT KVAPI CreateListFromArray(IUnknown* const* items, ULONG count, IValueList** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // A null array is fine with a count of 0 and gives an empty list.
  if (!items && count) return E_INVALIDARG;
  return create_list(items, count, out);
}
