// The OLE container of a window: its control list, its item container, the
// getter of sibling controls and the enumerators over the controls.
//
// The COM objects here live in the general heap and reach the container only
// through the link record: the container clears the link when it ends, and
// the link (with the item container and getter it carries) is freed when the
// last of the container and the enumerators lets it go.
#include "ole/api/kvolecontainer.h"

#include <new>

#include <ocidl.h>
#include <ole2.h>
#include <comclass.h>
#include <moniker.h>

#include "kvoleguids.h"
#include "ole/api/kvolecontrol.h"

namespace {

// Keeps a window's controls in a list with positions from 1 and shows them to COM clients through
// hand-filled vtables. A client takes the item container from the window container, then asks it
// for an enumerator, or for the getter that makes one. Next reads the list through the shared link
// and queries each control for IUnknown. Enumerators are counted and keep the link alive, while
// the item container and getter last exactly as long as the link. Enumeration tests the link's
// container pointer first, so an enumerator that outlives its window finds no controls.
struct ItemContainer;

// One enumerator over a container's controls: forward, or reverse when the
// selection flags ask for it.
struct ControlEnum {
  // The vtable pointer must stay the first field, here and in the two structs below, because the
  // callbacks cast the interface pointer they receive straight to the struct.
  const IEnumUnknownVtbl* lpVtbl;
  KvOleContainerLink* link;
  uint32_t object_flags;
  int32_t refs;
  int32_t position;
  int32_t of_getter;  // made by EnumControls: the two flag words below
  uint32_t container_flags;
  uint32_t selection_flags;
};

struct ControlGetter {
  const IVBGetControlVtbl* lpVtbl;
  KvOleContainerLink* link;
};

struct ItemContainer {
  const IOleItemContainerVtbl* lpVtbl;
  KvOleContainerLink* link;
  ControlGetter* getter;
};

}  // namespace

// Outlives the container while an enumerator still holds a count. With two enumerators open refs
// is 3; when the container ends it drops to 2 and container is null.
struct KvOleContainerLink {
  KvOleWindowContainer* container;  // null once the container has ended
  int32_t refs;                     // the container's and each enumerator's
  ItemContainer* item_container;    // made on first demand
};

namespace {

KvOleContainerLink* new_link(KvOleWindowContainer* container) {
  auto* link = new (std::nothrow) KvOleContainerLink{container, 1, nullptr};
  return link;
}

// The item container and getter go with the last count, since their own AddRef and Release count
// nothing and no client can end them.
void release_link(KvOleContainerLink* link) {
  if (--link->refs > 0) return;
  if (ItemContainer* item = link->item_container) {
    delete item->getter;
    delete item;
  }
  delete link;
}

bool is_reverse(const ControlEnum* e) { return e->of_getter && (e->selection_flags & GC_WCH_FREVERSEDIR) != 0; }

int32_t count_of(const KvOleContainerLink* link) {
  return link->container ? KvOleControlList_Count(link->container) : 0;
}

// With 3 controls a reverse enumerator starts at 3 and a forward one at 1. The count is read only
// now, so a reverse start follows a changed list only after Reset.
void rewind(ControlEnum* e) {
  e->position = is_reverse(e) ? count_of(e->link) : 1;
}

extern const IEnumUnknownVtbl kEnumVtbl;

ControlEnum* new_enum(KvOleContainerLink* link, uint32_t object_flags, int32_t of_getter, uint32_t container_flags,
                      uint32_t selection_flags) {
  auto* e = new (std::nothrow) ControlEnum{&kEnumVtbl, link, object_flags, 1, 1, of_getter, container_flags,
                                           selection_flags};
  if (!e) return nullptr;
  // Counted only once the allocation has succeeded, so a failed call leaves the link as it was;
  // enum_release gives this count back.
  ++link->refs;
  rewind(e);
  return e;
}

ControlEnum* enum_of(IEnumUnknown* self) { return reinterpret_cast<ControlEnum*>(self); }

HRESULT STDMETHODCALLTYPE enum_query(IEnumUnknown* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IEnumUnknown)) return E_NOINTERFACE;
  self->lpVtbl->AddRef(self);
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE enum_addref(IEnumUnknown* self) { return static_cast<ULONG>(++enum_of(self)->refs); }
ULONG STDMETHODCALLTYPE enum_release(IEnumUnknown* self) {
  ControlEnum* e = enum_of(self);
  if (--e->refs > 0) return static_cast<ULONG>(e->refs);
  release_link(e->link);
  delete e;
  return 0;
}

// Each stored pointer carries a reference taken by the control's QueryInterface, which the caller
// must release. S_FALSE marks a short batch: asking for 5 with 3 usable controls stores 3 and sets
// fetched to 3. Leaving out fetched is accepted only for a single element, where the result code
// alone tells whether it was filled.
HRESULT STDMETHODCALLTYPE enum_next(IEnumUnknown* self, ULONG wanted, IUnknown** array, ULONG* fetched) {
  ControlEnum* e = enum_of(self);
  if (!fetched && wanted != 1) return E_POINTER;
  if (fetched) *fetched = 0;
  if (!array) return S_FALSE;
  array[0] = nullptr;
  ULONG stored = 0;
  KvOleWindowContainer* container = e->link->container;
  while (container && stored < wanted) {
    KVOLECONTROL* control = KvOleControlList_Item(container, e->position);
    if (!control) break;
    // The position moves before the control is judged. An excluded control, or one that refuses
    // IUnknown, is thus passed over without leaving a gap in the array; otherwise the loop would
    // meet it again forever.
    e->position += is_reverse(e) ? -1 : 1;
    if (control->ops->IsExcluded && control->ops->IsExcluded(control)) continue;
    void* unknown = nullptr;
    if (KVOLECONTROL_QueryInterface(control, &IID_IUnknown, &unknown) == S_OK && unknown)
      array[stored++] = static_cast<IUnknown*>(unknown);
  }
  if (fetched) *fetched = stored;
  return stored == wanted ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE enum_skip(IEnumUnknown* self, ULONG n) {
  ControlEnum* e = enum_of(self);
  // The position is not clamped; the answer says whether it now lies between 1 and the count.
  // Forward from 1 with 4 controls, Skip(2) gives 3 and S_OK, Skip(5) gives 6 and S_FALSE.
  e->position += is_reverse(e) ? -static_cast<int32_t>(n) : static_cast<int32_t>(n);
  return e->position < 1 || e->position > count_of(e->link) ? S_FALSE : S_OK;
}
HRESULT STDMETHODCALLTYPE enum_reset(IEnumUnknown* self) {
  rewind(enum_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE enum_clone(IEnumUnknown* self, IEnumUnknown** out) {
  if (!out) return E_POINTER;
  const ControlEnum* e = enum_of(self);
  ControlEnum* copy = new_enum(e->link, e->object_flags, e->of_getter, e->container_flags, e->selection_flags);
  *out = reinterpret_cast<IEnumUnknown*>(copy);
  return copy ? S_OK : E_OUTOFMEMORY;
}

const IEnumUnknownVtbl kEnumVtbl = {enum_query, enum_addref, enum_release, enum_next,
                                    enum_skip,  enum_reset,  enum_clone};

// The getter and the item container are not counted: AddRef answers 999.
constexpr ULONG kUncounted = 999;

HRESULT STDMETHODCALLTYPE getter_query(IVBGetControl* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown)) return E_NOINTERFACE;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE uncounted_addref(IVBGetControl*) { return kUncounted; }
ULONG STDMETHODCALLTYPE uncounted_release(IVBGetControl*) { return 0; }
HRESULT STDMETHODCALLTYPE getter_enum(IVBGetControl* self, DWORD container_flags, DWORD selection_flags,
                                      IEnumUnknown** out) {
  if (!out) return E_POINTER;
  auto* getter = reinterpret_cast<ControlGetter*>(self);
  // The 1 marks the enumerator as made by the getter, without which is_reverse ignores the
  // selection flags. After the container has ended none is made, and the caller gets null with
  // E_FAIL, as it does when the allocation fails.
  ControlEnum* e = getter->link->container ? new_enum(getter->link, 0, 1, container_flags, selection_flags) : nullptr;
  *out = reinterpret_cast<IEnumUnknown*>(e);
  return e ? S_OK : E_FAIL;
}
const IVBGetControlVtbl kGetterVtbl = {getter_query, uncounted_addref, uncounted_release, getter_enum};

ItemContainer* item_of(IOleItemContainer* self) { return reinterpret_cast<ItemContainer*>(self); }

HRESULT STDMETHODCALLTYPE item_query(IOleItemContainer* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ItemContainer* item = item_of(self);
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IParseDisplayName) ||
      IsEqualGUID(iid, &IID_IOleContainer) || IsEqualGUID(iid, &IID_IOleItemContainer)) {
    self->lpVtbl->AddRef(self);
    *out = self;
    return S_OK;
  }
  if (!IsEqualGUID(iid, &IID_IVBGetControl)) return E_NOINTERFACE;
  if (!item->getter) item->getter = new (std::nothrow) ControlGetter{&kGetterVtbl, item->link};
  *out = item->getter;
  return S_OK;
}
ULONG STDMETHODCALLTYPE item_addref(IOleItemContainer*) { return kUncounted; }
ULONG STDMETHODCALLTYPE item_release(IOleItemContainer*) { return 0; }
HRESULT STDMETHODCALLTYPE item_parse(IOleItemContainer*, IBindCtx*, LPOLESTR, ULONG*, IMoniker** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE item_enum(IOleItemContainer* self, DWORD flags, void** out) {
  if (!out) return E_POINTER;
  KvOleContainerLink* link = item_of(self)->link;
  ControlEnum* e = link->container ? new_enum(link, flags, 0, 0, 0) : nullptr;
  *out = e;
  return e ? S_OK : E_FAIL;
}
HRESULT STDMETHODCALLTYPE item_lock(IOleItemContainer*, BOOL) { return E_NOTIMPL; }
// No item is ever found.
HRESULT STDMETHODCALLTYPE item_get(IOleItemContainer* self, LPOLESTR, DWORD, IBindCtx*, const IID*, void** out) {
  if (out) *out = nullptr;
  return item_of(self)->link->container ? E_OUTOFMEMORY : E_FAIL;
}
HRESULT STDMETHODCALLTYPE item_storage(IOleItemContainer*, LPOLESTR, IBindCtx*, const IID*, void** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE item_running(IOleItemContainer*, LPOLESTR) { return E_NOTIMPL; }

const IOleItemContainerVtbl kItemVtbl = {item_query, item_addref, item_release, item_parse,  item_enum,
                                         item_lock,  item_get,    item_storage, item_running};

}  // namespace

int32_t KvOleCreateWindowContainer(HWND window, KVOLEAPPLICATIONDATA* state, KvOleWindowContainer** out) {
  if (!state) return KVOLE_E_NO_TASK;
  *out = nullptr;
  auto* c = static_cast<KvOleWindowContainer*>(kvstg_alc(state->pool, sizeof(KvOleWindowContainer), state->sub));
  if (!c) return KVOLE_E_DOCWINDOW_MAKE;
  *c = KvOleWindowContainer{state->pool, state->sub, nullptr, window, new_link(c)};
  // new_link received the block's address before the block was filled, which works because it only
  // stores the pointer. Without a link the block goes back to the pool and out stays null.
  if (!c->link) {
    kvstg_fee(c->pool, c);
    return KVOLE_E_DOCWINDOW_MAKE;
  }
  *out = c;
  return 0;
}

void KvOleWindowContainer_Destroy(KvOleWindowContainer* container) {
  if (!container) return;
  // Cleared before the count is dropped, because release_link may free the link, and because
  // enumerators still holding it must see null before the list and the block go away.
  container->link->container = nullptr;
  release_link(container->link);
  if (container->list) KVROI_RefTableDelete(container->list);
  kvstg_fee(container->pool, container);
}

// Returns the position from 1, and the existing one for a control already listed, so no control is
// entered twice. A null control gives 0, which callers must not take for success.
int32_t KvOleControlList_Add(KvOleWindowContainer* container, KVOLECONTROL* control) {
  if (!control) return 0;
  if (!container->list && !(container->list = KVROI_RefTableNew(container->pool, container->sub)))
    return KVOLE_E_CONTAINER_LIST;
  const int32_t at = KvOleControlList_Find(container, control);
  if (at > 0) return at;
  const int32_t added = KVROI_RefTableInsert(container->list, 0, control);
  return added > 0 ? added : KVOLE_E_CONTAINER_LIST;
}

// Without a list the count is 0, so the loop never touches the null list; a null control stops it
// as well. Add and Remove rely on KVOLE_E_CONTROL_ABSENT not being positive.
int32_t KvOleControlList_Find(const KvOleWindowContainer* container, const KVOLECONTROL* control) {
  const int32_t count = KvOleControlList_Count(container);
  for (int32_t i = 1; control && i <= count; ++i)
    if (KVROI_RefTableGet(container->list, i) == control) return i;
  return KVOLE_E_CONTROL_ABSENT;
}

int32_t KvOleControlList_Count(const KvOleWindowContainer* container) {
  return container->list ? container->list->count : 0;
}

KVOLECONTROL* KvOleControlList_Item(const KvOleWindowContainer* container, int32_t position) {
  return container->list ? static_cast<KVOLECONTROL*>(KVROI_RefTableGet(container->list, position)) : nullptr;
}

void KvOleControlList_Remove(KvOleWindowContainer* container, KVOLECONTROL* control) {
  const int32_t at = KvOleControlList_Find(container, control);
  if (at > 0) KVROI_RefTableRemove(container->list, at);
}

// The pointer comes without a count and ends with the link, whatever the caller releases. It is
// null when the allocation failed, and the next call then tries again.
IUnknown* KvOleWindowContainer_GetItemContainer(KvOleWindowContainer* container) {
  KvOleContainerLink* link = container->link;
  if (!link->item_container) link->item_container = new (std::nothrow) ItemContainer{&kItemVtbl, link, nullptr};
  return reinterpret_cast<IUnknown*>(link->item_container);
}
