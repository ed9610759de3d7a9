// The registry utilities over a context's registry service: keys two paths
// down, class identifiers, the class key of a GUID, the list of every
// registered class with its description and image, and the entry point a
// class key names in its (already loaded) in-process server.
#include <stdlib.h>
#include <string.h>

#include "kvcontext.h"
#include "kvregistry_local.h"

using namespace kvregobj;

namespace {

// The room of an entry point's name, its terminator included.
constexpr size_t kEntryNameRoom = 80;

struct ComponentRecord {
  KvComponentRecord face;
  volatile LONG count;
  GUID clsid;
  IValueString* description;
  LONG image;
};

ComponentRecord* record_of(KvComponentRecord* r) { return reinterpret_cast<ComponentRecord*>(r); }

void record_destroy(KvComponentRecord* self) {
  ComponentRecord* r = record_of(self);
  r->description->lpVtbl->Release(r->description);
  free(r);
}
constexpr auto record_query = counted_query<KvComponentRecord, &IID_KvComponentRecord>;
constexpr auto record_add = counted_add<KvComponentRecord>;
constexpr auto record_release = counted_release<KvComponentRecord, record_destroy>;
HRESULT STDMETHODCALLTYPE record_info(KvComponentRecord* self, GUID* clsid, IValueString** description, LONG* image) {
  ComponentRecord* r = record_of(self);
  if (clsid) *clsid = r->clsid;
  if (description) {
    *description = r->description;
    r->description->lpVtbl->AddRef(r->description);
  }
  if (image) *image = r->image;
  return S_OK;
}
const KvComponentRecordVtbl kRecordTable = {record_query, record_add, record_release, record_info};

// A new record; it takes over the description.
ComponentRecord* new_record(const GUID& clsid, IValueString* description, LONG image) {
  auto* r = static_cast<ComponentRecord*>(calloc(1, sizeof(ComponentRecord)));
  if (r == nullptr) return nullptr;
  r->face.lpVtbl = &kRecordTable;
  r->count = 1;
  r->clsid = clsid;
  r->description = description;
  r->image = image;
  return r;
}

struct Utilities {
  KvRegistryUtilities face;
  volatile LONG count;
  KvContext* context;
  KvRegistryImageService* images;
};

Utilities* from(KvRegistryUtilities* u) { return reinterpret_cast<Utilities*>(u); }

// Releases an interface pointer once, when there is one.
template <typename T>
void drop(T* p) {
  if (p) p->lpVtbl->Release(p);
}

void destroy(KvRegistryUtilities* self) {
  Utilities* u = from(self);
  drop(u->images);
  drop(u->context);
  free(u);
}
constexpr auto query = counted_query<KvRegistryUtilities, &IID_KvRegistryUtilities>;
constexpr auto add = counted_add<KvRegistryUtilities>;
constexpr auto release = counted_release<KvRegistryUtilities, destroy>;

HRESULT registry_of(Utilities* u, KvRegistry** out) {
  *out = nullptr;
  return u->context->lpVtbl->QueryService(u->context, &SID_KvNTRegistry, reinterpret_cast<void**>(out));
}

HRESULT STDMETHODCALLTYPE open_sub_key(KvRegistryUtilities* self, IValueString* path1, IValueString* path2,
                                       KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  KvRegistry* registry = nullptr;
  HRESULT hr = registry_of(from(self), &registry);
  if (FAILED(hr)) return hr;
  KvRegistry* first = nullptr;
  hr = registry->lpVtbl->OpenKey(registry, path1, KEY_READ, &first);
  if (SUCCEEDED(hr)) {
    hr = first->lpVtbl->OpenKey(first, path2, KEY_READ, out);
    first->lpVtbl->Release(first);
  }
  registry->lpVtbl->Release(registry);
  return hr;
}

HRESULT STDMETHODCALLTYPE query_sub_key_string(KvRegistryUtilities* self, IValueString* path1, IValueString* path2,
                                               IValueString* name, IValueString** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  KvRegistry* key = nullptr;
  HRESULT hr = open_sub_key(self, path1, path2, &key);
  if (FAILED(hr)) return hr;
  hr = key->lpVtbl->QueryStringValue(key, name, out);
  key->lpVtbl->Release(key);
  return hr;
}

// The text value of that name of the key, as a new string.
HRESULT text_value(KvRegistry* key, const char* name, IValueString** out) {
  IValueString* asked = make_string(name);
  if (asked == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = key->lpVtbl->QueryStringValue(key, asked, out);
  asked->lpVtbl->Release(asked);
  return hr;
}

HRESULT STDMETHODCALLTYPE get_class_id(KvRegistryUtilities* self, IValueString* path1, IValueString* path2,
                                       GUID* out) {
  if (out == nullptr) return E_INVALIDARG;
  IValueString* name = make_string("CLSID");
  if (name == nullptr) return E_OUTOFMEMORY;
  IValueString* text = nullptr;
  HRESULT hr = query_sub_key_string(self, path1, path2, name, &text);
  name->lpVtbl->Release(name);
  if (FAILED(hr)) return hr;
  hr = KV_GUIDFromString(text, out);
  text->lpVtbl->Release(text);
  return hr;
}

HRESULT STDMETHODCALLTYPE open_class_key(KvRegistryUtilities* self, const GUID* clsid, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  IValueString* braced = nullptr;
  HRESULT hr = KV_StringFromGUID(clsid, &braced);
  if (FAILED(hr)) return hr;
  IValueString* classes = make_string("CLSID");
  hr = classes ? open_sub_key(self, classes, braced, out) : E_OUTOFMEMORY;
  drop(classes);
  braced->lpVtbl->Release(braced);
  return hr;
}

// The image of a class key's "DefaultIcon" text "file,index": 0 without
// one, without a comma or without an image for it.
LONG image_of(Utilities* u, KvRegistry* key) {
  if (u->images == nullptr) return 0;
  IValueString* icon = nullptr;
  if (FAILED(text_value(key, "DefaultIcon", &icon))) return 0;
  LONG image = 0;
  const char* text = text_of(icon);
  if (const char* comma = text ? strchr(text, ',') : nullptr) {
    const LONG index = static_cast<LONG>(atol(comma + 1));
    IValueString* file = nullptr;
    IValueString* whole = icon;
    if (SUCCEEDED(whole->lpVtbl->Mid(whole, 0, static_cast<ULONG>(comma - text), &file))) {
      LONG found = 0;
      if (SUCCEEDED(u->images->lpVtbl->GetImageIndex(u->images, file, index, &found))) image = found;
      file->lpVtbl->Release(file);
    }
  }
  icon->lpVtbl->Release(icon);
  return image;
}

// The record of a class key of that name, or null when the key cannot be
// opened. A name that is no braced GUID records the null identifier.
ComponentRecord* record_for(Utilities* u, KvRegistry* classes, IValueString* name) {
  KvRegistry* key = nullptr;
  if (FAILED(classes->lpVtbl->OpenKey(classes, name, KEY_READ, &key))) return nullptr;
  GUID clsid{};
  if (FAILED(KV_GUIDFromString(name, &clsid))) clsid = GUID{};
  IValueString* description = nullptr;
  if (FAILED(key->lpVtbl->QueryStringValue(key, nullptr, &description))) description = make_string("");
  const LONG image = image_of(u, key);
  key->lpVtbl->Release(key);
  if (description == nullptr) return nullptr;
  ComponentRecord* r = new_record(clsid, description, image);
  if (r == nullptr) description->lpVtbl->Release(description);
  return r;
}

HRESULT STDMETHODCALLTYPE enum_components(KvRegistryUtilities* self, IEnumUnknown** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  Utilities* u = from(self);
  IValueList* list = nullptr;
  HRESULT hr = CreateList(&list);
  if (FAILED(hr)) return hr;
  KvRegistry* registry = nullptr;
  KvRegistry* classes = nullptr;
  hr = registry_of(u, &registry);
  if (SUCCEEDED(hr)) {
    IValueString* name = make_string("CLSID");
    hr = name ? registry->lpVtbl->OpenKey(registry, name, KEY_READ, &classes) : E_OUTOFMEMORY;
    drop(name);
  }
  if (SUCCEEDED(hr)) {
    IValueString* name = nullptr;
    for (ULONG i = 0; SUCCEEDED(classes->lpVtbl->EnumKey(classes, i, &name)); ++i) {
      if (ComponentRecord* r = record_for(u, classes, name)) {
        list->lpVtbl->AddTail(list, reinterpret_cast<IUnknown*>(&r->face));
        record_release(&r->face);
      }
      name->lpVtbl->Release(name);
    }
    hr = list->lpVtbl->Enumerate(list, out);
  }
  drop(classes);
  drop(registry);
  list->lpVtbl->Release(list);
  return hr;
}

HRESULT STDMETHODCALLTYPE get_class_entry_point(KvRegistryUtilities* self, const GUID* clsid, IValueString* name,
                                                FARPROC* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  KvRegistry* key = nullptr;
  HRESULT hr = open_class_key(self, clsid, &key);
  if (FAILED(hr)) return hr;
  IValueString* server = nullptr;
  IValueString* entry = nullptr;
  hr = text_value(key, "InProcServer32", &server);
  if (SUCCEEDED(hr)) hr = key->lpVtbl->QueryStringValue(key, name, &entry);
  key->lpVtbl->Release(key);
  if (SUCCEEDED(hr)) {
    // Nothing is loaded here: only a server already in the process counts.
    HMODULE module = GetModuleHandleA(text_of(server));
    char symbol[kEntryNameRoom] = {};
    strncpy(symbol, text_of(entry), kEntryNameRoom - 1);
    *out = module ? GetProcAddress(module, symbol) : nullptr;
    hr = *out ? S_OK : E_FAIL;
  }
  drop(server);
  drop(entry);
  return hr;
}

HRESULT STDMETHODCALLTYPE reserved(KvRegistryUtilities*, ULONG, ULONG, ULONG, ULONG, ULONG) { return S_OK; }

const KvRegistryUtilitiesVtbl kTable = {query,          add,           release,         open_sub_key,
                                        query_sub_key_string, get_class_id, open_class_key, enum_components,
                                        get_class_entry_point, reserved};

}  // namespace

extern "C" {

KVEXPORT HRESULT KVAPI KV_CreateRegistryUtilities(KvContext* context, KvRegistryUtilities** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (context == nullptr) return E_INVALIDARG;
  auto* u = static_cast<Utilities*>(calloc(1, sizeof(Utilities)));
  if (u == nullptr) return E_OUTOFMEMORY;
  u->face.lpVtbl = &kTable;
  u->count = 1;
  u->context = context;
  context->lpVtbl->AddRef(context);
  if (FAILED(context->lpVtbl->QueryService(context, &SID_KvRegistryImageService, reinterpret_cast<void**>(&u->images))))
    u->images = nullptr;
  *out = &u->face;
  return S_OK;
}

}  // extern "C"
