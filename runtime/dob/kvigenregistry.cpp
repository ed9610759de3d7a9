// The generator registry: generator classes recorded below the product's key
// of the local machine (library path, object type, display name), listed by
// object type and made from their libraries' factories.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <windows.h>

#include "dob/api/kvi.h"
#include "kvcontext.h"
#include "kvipointerarray_local.h"
#include "kvregistry.h"

namespace {

const char kProductKey[] = "Software\\Tamrel\\Korvanthemis\\7.0j";
const char kFactoryEntry[] = "CreateKVIGeneratorFactory";
const REGSAM kRead = 0x20019;
const REGSAM kFull = 0xF003F;

// A string value of the text, released with the scope.
struct Text {
  IValueString* s = nullptr;
  explicit Text(const std::string& text) { CreateString(text.c_str(), &s); }
  ~Text() {
    if (s) s->lpVtbl->Release(s);
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
};

void release_key(KvRegistry* key) {
  if (key) key->lpVtbl->Release(key);
}

// The class identifier's braced text, or empty when it cannot be made.
std::string id_text(const KVCLSID* clsid) {
  KVIString* text = nullptr;
  if (!clsid || KVUtil_StringForKVCLSID(clsid, &text) != 0 || !text) return std::string();
  const char* buffer = kvi_string_text(text);
  std::string result = buffer ? buffer : "";
  kvi_release(text);
  return result;
}

KvRegistry* open_machine_key(const std::string& path, REGSAM access) {
  Text name(path);
  KvRegistry* key = nullptr;
  if (!name.s || FAILED(KV_CreateNTRegistry(HKEY_LOCAL_MACHINE, name.s, access, &key))) return nullptr;
  return key;
}

// The key through the system library's registry service, when that library
// is loaded already (it is never loaded here) and hands out its context.
KvRegistry* open_system_key(const std::string& name) {
  HMODULE system = GetModuleHandleA("kvsys70j");
  if (!system) return nullptr;
  typedef KvContext*(KVAPI * GetContextFn)(void);
  GetContextFn get_context = (GetContextFn)(void*)GetProcAddress(system, "KV_GetContext");
  KvContext* context = get_context ? get_context() : nullptr;  // not released: the library keeps it
  KvRegistry* service = nullptr;
  if (!context || FAILED(context->lpVtbl->QueryService(context, &SID_KvNTRegistry, (void**)&service)) || !service)
    return nullptr;
  Text text(name);
  KvRegistry* key = nullptr;
  if (!text.s || FAILED(service->lpVtbl->OpenKey(service, text.s, kRead, &key))) key = nullptr;
  service->lpVtbl->Release(service);
  return key;
}

// "CLSID" or "CLSID\{...}" for reading: the system library's first, else
// the product's key of the local machine.
KvRegistry* open_for_reading(const std::string& name) {
  KvRegistry* key = open_system_key(name);
  return key ? key : open_machine_key(std::string(kProductKey) + "\\" + name, kRead);
}

// The string value, or empty when it is missing or no text.
std::string read_text(KvRegistry* key, const char* name) {
  Text value_name(name);
  IValueString* value = nullptr;
  if (!value_name.s || FAILED(key->lpVtbl->QueryStringValue(key, value_name.s, &value)) || !value) return std::string();
  LPCSTR text = nullptr;
  value->lpVtbl->GetText(value, &text);
  std::string result = text ? text : "";
  value->lpVtbl->Release(value);
  return result;
}

bool write_text(KvRegistry* key, const char* name, const std::string& text) {
  Text value(text);
  if (!value.s) return false;
  if (!name) return SUCCEEDED(key->lpVtbl->SetStringValue(key, nullptr, value.s));
  Text value_name(name);
  return value_name.s && SUCCEEDED(key->lpVtbl->SetStringValue(key, value_name.s, value.s));
}

// The factory of the library at the path; the library is loaded into
// *library. Null with the library freed when the factory cannot be had; a
// library without the entry point sets *no_entry.
KVIGeneratorFactory* load_factory(const std::string& path, HMODULE* library, bool* no_entry) {
  *no_entry = false;
  *library = path.empty() ? nullptr : LoadLibraryA(path.c_str());
  if (!*library) {
    *no_entry = true;
    return nullptr;
  }
  KVI_GENERATOR_FACTORY_FN create = (KVI_GENERATOR_FACTORY_FN)(void*)GetProcAddress(*library, kFactoryEntry);
  KVIGeneratorFactory* factory = nullptr;
  if (!create) *no_entry = true;
  if (!create || create(&factory) < 0 || !factory) {
    if (factory) kvi_release(factory);
    FreeLibrary(*library);
    *library = nullptr;
    return nullptr;
  }
  return factory;
}

// The factory's generator of the class, asked for the generator interface;
// null when either fails.
KVIGenerator* make_generator(KVIGeneratorFactory* factory, const KVCLSID* clsid) {
  KVIGenerator* made = nullptr;
  int32_t status = factory->ops->CreateGenerator(factory, clsid, &made);
  if (status < 0 || !made) {
    if (made) kvi_release(made);
    return nullptr;
  }
  KVIGenerator* generator = nullptr;
  if (kvi_query(made, &IID_KVIGenerator, (void**)&generator) != 0) generator = nullptr;
  kvi_release(made);
  return generator;
}

// --- the enumerator ---
struct EnumObject {
  KVIGeneratorEnum primary;
  uint32_t count;
  int32_t object_type;
  int32_t cursor;
  KVIPointerArray items;  // generator interfaces, one reference each
};
EnumObject* from(KVIGeneratorEnum* i) { return reinterpret_cast<EnumObject*>(i); }

int32_t KVAPI e_query(KVIUnknown* i, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, &IID_KVIGeneratorEnum))
    return KVRESULT_FAIL;
  *out = i;
  ++from((KVIGeneratorEnum*)i)->count;
  return 0;
}
uint32_t KVAPI e_add_ref(KVIUnknown* i) { return ++from((KVIGeneratorEnum*)i)->count; }
uint32_t KVAPI e_release(KVIUnknown* i) {
  EnumObject* e = from((KVIGeneratorEnum*)i);
  uint32_t left = --e->count;
  if (left == 0) e->primary.ops->Destroy(&e->primary);
  return left;
}
int32_t hand_out(EnumObject* e, KVIGenerator** out) {
  if (!out) return KVRESULT_FAIL;
  *out = (KVIGenerator*)kvi_pointers_at(&e->items, e->cursor);
  if (!*out) return KVRESULT_FAIL;
  kvi_addref(*out);
  return 0;
}
int32_t KVAPI e_first(KVIGeneratorEnum* i, KVIGenerator** out) {
  from(i)->cursor = 0;
  return hand_out(from(i), out);
}
int32_t KVAPI e_next(KVIGeneratorEnum* i, KVIGenerator** out) {
  ++from(i)->cursor;
  return hand_out(from(i), out);
}
int32_t KVAPI e_get_count(KVIGeneratorEnum* i, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = (uint32_t)from(i)->items.count;
  return 0;
}
void KVAPI e_destroy(KVIGeneratorEnum* i) {
  EnumObject* e = from(i);
  for (int32_t n = 0; n < e->items.count; ++n) kvi_release(kvi_pointers_at(&e->items, n));
  kvi_pointers_free(&e->items);
  free(e);
}
const KVIGeneratorEnumOps kEnumOps = {e_query, e_add_ref, e_release, e_first, e_next, e_get_count, e_destroy};

// The generators of the object type below the class key: a key with another
// type, or whose factory or generator fails, is left out; a key without a
// loadable library that has the factory entry ends the list.
int32_t fill(EnumObject* e) {
  KvRegistry* classes = open_for_reading("CLSID");
  if (!classes) return 0;
  int32_t status = 0;
  for (ULONG index = 0; status == 0; ++index) {
    IValueString* name = nullptr;
    if (FAILED(classes->lpVtbl->EnumKey(classes, index, &name)) || !name) break;
    KvRegistry* key = nullptr;
    LPCSTR name_text = nullptr;
    name->lpVtbl->GetText(name, &name_text);
    std::string subkey = name_text ? name_text : "";
    bool open = SUCCEEDED(classes->lpVtbl->OpenKey(classes, name, kRead, &key)) && key;
    name->lpVtbl->Release(name);
    if (!open) continue;
    std::string type = read_text(key, "KVObjectType");
    std::string path = read_text(key, "InProcServer32");
    release_key(key);
    if (type.empty() || atoi(type.c_str()) != e->object_type) continue;
    HMODULE library = nullptr;
    bool no_entry = false;
    KVIGeneratorFactory* factory = load_factory(path, &library, &no_entry);
    if (no_entry) break;
    if (!factory) continue;
    KVIString* id_string = nullptr;
    KVCLSID clsid;
    KVIGenerator* generator = nullptr;
    if (CreateKVIString(subkey.c_str(), &id_string) == 0 && KVUtil_KVCLSIDForString(id_string, &clsid) == 0)
      generator = make_generator(factory, &clsid);
    if (id_string) kvi_release(id_string);
    kvi_release(factory);
    if (!generator) {
      FreeLibrary(library);
      continue;
    }
    if (kvi_pointers_append(&e->items, generator) < 0) {
      kvi_release(generator);
      status = KVRESULT_FAIL;
    }
  }
  release_key(classes);
  return status;
}

// --- the registry ---
struct RegistryObject {
  KVIGeneratorRegistry primary;
  uint32_t count;
};
RegistryObject* from(KVIGeneratorRegistry* i) { return reinterpret_cast<RegistryObject*>(i); }

int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, &IID_KVIGeneratorRegistry))
    return KVRESULT_FAIL;
  *out = i;
  ++from((KVIGeneratorRegistry*)i)->count;
  return 0;
}
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return ++from((KVIGeneratorRegistry*)i)->count; }
uint32_t KVAPI r_release(KVIUnknown* i) {
  RegistryObject* r = from((KVIGeneratorRegistry*)i);
  uint32_t left = --r->count;
  if (left == 0) r->primary.ops->Destroy(&r->primary);
  return left;
}

int32_t KVAPI r_create_generator(KVIGeneratorRegistry*, const KVCLSID* clsid, KVIGenerator** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  std::string id = id_text(clsid);
  if (id.empty()) return KVRESULT_FAIL;
  KvRegistry* key = open_for_reading("CLSID\\" + id);
  if (!key) return KVRESULT_FAIL;
  std::string path = read_text(key, "InProcServer32");
  release_key(key);
  HMODULE library = nullptr;
  bool no_entry = false;
  KVIGeneratorFactory* factory = load_factory(path, &library, &no_entry);
  if (!factory) return KVRESULT_FAIL;
  KVIGenerator* made = nullptr;
  int32_t status = factory->ops->CreateGenerator(factory, clsid, &made);
  kvi_release(factory);
  if (status < 0 || !made) {
    if (made) kvi_release(made);
    FreeLibrary(library);
    return KVRESULT_FAIL;
  }
  *out = made;  // the library stays loaded
  return 0;
}

// The generator's display name, or empty.
std::string display_name(KVIGeneratorRegistry* self, const KVCLSID* clsid) {
  KVIGenerator* made = nullptr;
  if (r_create_generator(self, clsid, &made) != 0) return std::string();
  KVIGenerator* generator = nullptr;
  KVIString* name = nullptr;
  std::string result;
  if (kvi_query(made, &IID_KVIGenerator, (void**)&generator) == 0 && generator) {
    if (generator->ops->GetName(generator, &name) >= 0 && name) {
      const char* text = kvi_string_text(name);
      result = text ? text : "";
      kvi_release(name);
    }
    kvi_release(generator);
  }
  kvi_release(made);
  return result;
}

int32_t KVAPI r_register(KVIGeneratorRegistry* self, const KVCLSID* clsid, int32_t object_type, KVIString* path) {
  if (!path) return KVRESULT_FAIL;
  std::string id = id_text(clsid);
  if (id.empty()) return KVRESULT_FAIL;
  KvRegistry* key = open_machine_key(std::string(kProductKey) + "\\CLSID\\" + id, kFull);
  if (!key) return KVRESULT_FAIL;
  const char* path_text = kvi_string_text(path);
  int32_t status = KVRESULT_FAIL;
  // Each write depends on the one before; what was written stays on failure.
  if (path_text && write_text(key, "InProcServer32", path_text)) {
    std::string name = display_name(self, clsid);
    char type[16];
    snprintf(type, sizeof type, "%ld", (long)object_type);
    if (!name.empty() && write_text(key, nullptr, name) &&
        write_text(key, "URL", "project://?action=new&guid=" + id) && write_text(key, "KVObjectType", type) &&
        write_text(key, "DefaultIcon", std::string(path_text) + ",0") && write_text(key, "ProjectTool", " "))
      status = 0;
  }
  release_key(key);
  return status;
}

int32_t KVAPI r_unregister(KVIGeneratorRegistry*, const KVCLSID* clsid) {
  std::string id = id_text(clsid);
  if (id.empty()) return KVRESULT_FAIL;
  KvRegistry* classes = open_machine_key(std::string(kProductKey) + "\\CLSID", kFull);
  if (!classes) return 0;
  Text name(id);
  if (name.s) classes->lpVtbl->DeleteKey(classes, name.s);  // its outcome is not reported
  release_key(classes);
  return 0;
}

int32_t KVAPI r_create_enumerator(KVIGeneratorRegistry*, int32_t object_type, KVIGeneratorEnum** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  EnumObject* e = (EnumObject*)calloc(1, sizeof(EnumObject));
  if (!e) return KVRESULT_FAIL;
  e->primary.ops = &kEnumOps;
  e->count = 1;
  e->object_type = object_type;
  if (fill(e) != 0) {
    e_destroy(&e->primary);
    return KVRESULT_FAIL;
  }
  *out = &e->primary;
  return 0;
}

void KVAPI r_destroy(KVIGeneratorRegistry* i) { free(from(i)); }

const KVIGeneratorRegistryOps kRegistryOps = {r_query,    r_add_ref,           r_release,          r_register,
                                              r_unregister, r_create_enumerator, r_create_generator, r_destroy};

}  // namespace

extern "C" int32_t KVAPI CreateKVIGeneratorRegistry(KVIGeneratorRegistry** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  RegistryObject* r = (RegistryObject*)calloc(1, sizeof(RegistryObject));
  if (!r) return KVRESULT_FAIL;
  r->primary.ops = &kRegistryOps;
  r->count = 1;
  *out = &r->primary;
  return 0;
}
