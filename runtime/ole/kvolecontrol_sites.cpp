// The container's site interfaces of an OLE control, embedded in the
// control: each answers QueryInterface through the control and moves the
// control's container count with its own.
#include "ole/api/kvolecontrol.h"

#include "ole/kvolecontrol_local.h"

namespace {

KvOleSiteObject* site_of(IUnknown* self) { return reinterpret_cast<KvOleSiteObject*>(self); }

// A site whose control has ended answers no interface.
HRESULT STDMETHODCALLTYPE site_query(IUnknown* self, const IID* iid, void** out) {
  KVOLECONTROL* owner = site_of(self)->owner;
  if (!owner) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  return KVOLECONTROL_QueryInterface(owner, iid, out);
}
ULONG STDMETHODCALLTYPE site_addref(IUnknown* self) { return KVOLECONTROL_AddRefSite(site_of(self)); }
ULONG STDMETHODCALLTYPE site_release(IUnknown* self) {
  KvOleSiteObject* site = site_of(self);
  if (site->refs > 0) --site->refs;
  if (site->owner) KVOLECONTROL_ReleaseContainer(site->owner);
  return static_cast<ULONG>(site->refs);
}

// UNFINISHED: the site interfaces beyond IUnknown (client site, advise sink,
// in-place site, frame, document window, control site, property sink,
// ambient and extended dispatch, document site, simple frame site, drop
// target and source, link container) wait on the platform's OLE interface
// declarations; until then every site answers IUnknown's three slots.
const IUnknownVtbl kUnknownSite = {site_query, site_addref, site_release};

KvOleSiteObject* sites(KVOLECONTROL* self, int* count) {
  *count = static_cast<int>((&self->extended_dispatch - &self->advise_sink) + 1);
  return &self->advise_sink;
}

}  // namespace

ULONG KVOLECONTROL_AddRefSite(KvOleSiteObject* site) {
  ++site->refs;
  if (site->owner) KVOLECONTROL_AddRefContainer(site->owner);
  return static_cast<ULONG>(site->refs);
}

void KVOLECONTROL_ConstructSites(KVOLECONTROL* self) {
  int count = 0;
  KvOleSiteObject* all = sites(self, &count);
  for (int i = 0; i < count; ++i) all[i] = KvOleSiteObject{&kUnknownSite, self, 0, 0};
  self->drop_target_site = KvOleSiteObject{&kUnknownSite, self, 0, 0};
}

void KVOLECONTROL_DetachSites(KVOLECONTROL* self) {
  int count = 0;
  KvOleSiteObject* all = sites(self, &count);
  for (int i = 0; i < count; ++i) all[i].owner = nullptr;
  self->drop_target_site.owner = nullptr;
}

// UNFINISHED: storage objects (their control lists) come with the OLE
// storage layer; until then a control is never attached to one.
void KVOLECONTROL_DetachStorage(KVOLECONTROL* self) { self->attached_storage = nullptr; }
