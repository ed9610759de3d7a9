// The automation session of the in-process server: made by the class
// object for the Application object or a registered user class, it owns a
// runtime of its own over its library list and the inbound objects it
// handed out, and it is the Application object's dual interface.
#include <string.h>

#include <string>
#include <vector>

#include <windows.h>

#include "kvoleguids.h"
#include "kvroi.h"
#include "kvunknwn.h"
#include "ole/api/kvcontextsvc.h"
#include "ole/api/kvoleserver.h"
#include "ole/api/kvolevariant.h"
#include "ole/server_local.h"
#include "rtthread.h"

namespace {

// Builds and tears down one automation session. Creation constructs it in the application's pool
// and, for a registered user class, reads the class's registry key, starts the runtime and makes
// one inbound object. The runtime takes the library list and binary type when it is created, so
// both have to be set before the start. Teardown destroys the objects first, then the runtime,
// then the session's own block, and gives back the thread's state last.
KVOLE_SESSION_RUNTIME_CREATE g_create = nullptr;
KVROI_RUNTIME_DESTROY g_destroy = nullptr;

char* pool_text(KVOLEAPPLICATIONDATA* app, const std::string& text) {
  char* out = (char*)kvstg_alc(app->pool, (DWORD)text.size() + 1, app->sub);
  if (out != nullptr) {
    memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
  }
  return out;
}

void pool_free(KVOLEAPPLICATIONDATA* app, void* block) {
  if (block != nullptr) kvstg_fee(app->pool, block);
}

// The default value of a subkey of the class's key ("" and false when absent).
bool class_value(HKEY key, const char* subkey, std::string* out) {
  // One byte is held back from the size passed, so the zeroed buffer still ends in a null when the
  // registry fills all 1024 bytes. A longer value fails the query and counts as absent.
  char text[1025] = {};
  LONG size = sizeof text - 1;
  if (RegQueryValueA(key, subkey, text, &size) != ERROR_SUCCESS) return false;
  out->assign(text, size > 0 ? strnlen(text, (size_t)size) : 0);
  return true;
}

}  // namespace

// Without a create function no session runtime can start: kvole_session_start_runtime then answers
// KVOLE_E_SESSION_RUNTIME.
void KVAPI KVOLE_SetSessionRuntimeMaker(KVOLE_SESSION_RUNTIME_CREATE create, KVROI_RUNTIME_DESTROY destroy) {
  g_create = create;
  g_destroy = destroy;
}

// Replaces the list as a whole or not at all: text, copy and array are allocated before the old
// blocks are freed, so a failure leaves the former list in force.
int32_t kvole_session_set_library_list(KVOLEKORVANTHEMISSESSION* s, const std::string& list) {
  KVOLEAPPLICATIONDATA* app = s->app;
  char* text = pool_text(app, list);
  if (text == nullptr) return KVOLE_E_ENTRY_COPY;
  // One copy holds the entries, cut at each ";".
  std::vector<char*> entries;
  char* copy = pool_text(app, list);
  if (copy == nullptr) {
    pool_free(app, text);
    return KVOLE_E_ENTRY_COPY;
  }
  // The entries point into copy, which therefore has to live as long as the array. Empty pieces
  // are dropped: "a.dll;;b.dll;" gives two entries.
  for (char* p = copy; *p;) {
    char* end = strchr(p, ';');
    if (end != nullptr) *end = '\0';
    if (*p) entries.push_back(p);
    if (end == nullptr) break;
    p = end + 1;
  }
  char** array = nullptr;
  if (!entries.empty()) {
    array = (char**)kvstg_alc(app->pool, (DWORD)(entries.size() * sizeof(char*)), app->sub);
    if (array == nullptr) {
      pool_free(app, text);
      pool_free(app, copy);
      return KVOLE_E_ENTRY_ARRAY;
    }
    memcpy(array, entries.data(), entries.size() * sizeof(char*));
  }
  pool_free(app, s->library_list);
  pool_free(app, s->entries);
  pool_free(app, s->entries_copy);
  s->library_list = text;
  s->entries = array;
  s->entries_copy = copy;
  s->entry_count = (uint32_t)entries.size();
  return 0;
}

int32_t kvole_session_start_runtime(KVOLEKORVANTHEMISSESSION* s) {
  // A running runtime is kept, whatever binary type or library list was set since it started.
  if (s->runtime != nullptr) return 0;
  KVROIAPPLICATION* owner = KVROI_ThreadTableFind();
  obThis* master = nullptr;
  if (owner == nullptr || KVROIAPPLICATION_GetMasterRuntime(owner, s->binary_type, &master) != 0) {
    return KVOLE_E_SESSION_RUNTIME;
  }
  KVSTG_POOL* pool = kvstg_begin_allocflags(0, 0x2002);
  if (pool == nullptr) return KVOLE_E_SESSION_POOL;
  obThis* rt = g_create != nullptr
                   ? g_create((const char**)s->entries, s->entry_count, pool, s->binary_type, master)
                   : nullptr;
  if (rt == nullptr) {
    // The pool becomes the session's only together with a runtime, so a failed start closes it
    // here.
    kvstg_end(pool);
    return KVOLE_E_SESSION_RUNTIME;
  }
  // kvole_session_install_runtime writes through this field, so it is set first.
  s->runtime = rt;
  s->runtime_pool = pool;
  kvole_session_install_runtime(s);
  // The session holds this reference as long as its runtime exists; KVROI_Term gives it back.
  ++owner->refs;
  // The runtime's context services answer "Keyword" and
  // "ContextInformation" as a component; the session keeps one reference.
  s->service_provider = kvole_new_automation_provider();
  if (s->service_provider) {
    s->service_provider->vtbl->AddRef(s->service_provider);
    ob_set_session_icontext(rt, s->service_provider);
  }
  return 0;
}

// Ends the session's runtime: 1 when there was one, whose reference on the
// thread's state the caller gives back.
static int end_runtime(KVOLEKORVANTHEMISSESSION* s) {
  // The caller calls KVROI_Term itself, because kvole_session_destroy has to free the session
  // between the two steps.
  if (s->runtime == nullptr) return 0;
  if (g_destroy != nullptr) g_destroy(s->runtime);
  // The runtime was created in this pool, so it has to be gone before the pool ends.
  kvstg_end(s->runtime_pool);
  s->runtime = nullptr;
  s->runtime_pool = nullptr;
  if (s->service_provider) s->service_provider->vtbl->Release(s->service_provider);
  s->service_provider = nullptr;
  return 1;
}

// The session stays usable: a later kvole_session_start_runtime builds a new runtime from the
// settings of that moment.
void kvole_session_stop_runtime(KVOLEKORVANTHEMISSESSION* s) {
  if (end_runtime(s)) KVROI_Term();
}

int32_t kvole_session_create_object(KVOLEKORVANTHEMISSESSION* s, const char* class_name, const CLSID* clsid,
                                    KVOLEINBOUNDAUTOMATIONOBJECT** out) {
  *out = nullptr;
  int32_t rc = kvole_inbound_create(s, class_name, clsid, out);
  if (rc < 0) return rc;
  const int32_t index = KVROI_RefTableInsert(s->objects, 0, *out);
  // Indexes start at 1. An object the table did not take would be missed by kvole_session_destroy,
  // so it is destroyed at once.
  if (index <= 0) {
    kvole_inbound_destroy(*out);
    *out = nullptr;
    return KVOLE_E_SESSION_TABLE;
  }
  return index;
}

// Returns the index the object had, or 0 when the session does not hold it; then nothing is
// destroyed.
int32_t kvole_session_remove_object(KVOLEKORVANTHEMISSESSION* s, KVOLEINBOUNDAUTOMATIONOBJECT* object) {
  for (int32_t i = s->objects != nullptr ? s->objects->count : 0; i >= 1; --i) {
    if (KVROI_RefTableGet(s->objects, i) != object) continue;
    KVROI_RefTableRemove(s->objects, i);
    kvole_inbound_destroy(object);
    return i;
  }
  return 0;
}

// Also takes a half-built session, hence the null checks: kvole_session_create calls it when
// construction or opening the class fails.
void kvole_session_destroy(KVOLEKORVANTHEMISSESSION* s) {
  KVOLEAPPLICATIONDATA* app = s->app;
  if (s->objects != nullptr) {
    for (int32_t i = s->objects->count; i >= 1; --i) {
      auto* object = (KVOLEINBOUNDAUTOMATIONOBJECT*)KVROI_RefTableGet(s->objects, i);
      KVROI_RefTableRemove(s->objects, i);
      if (object != nullptr) kvole_inbound_destroy(object);
    }
    KVROI_RefTableDelete(s->objects);
  }
  if (s->typeinfo != nullptr) s->typeinfo->lpVtbl->Release(s->typeinfo);
  pool_free(app, s->app_name);
  pool_free(app, s->library_list);
  pool_free(app, s->entries);
  pool_free(app, s->entries_copy);
  KVOLEAPPLICATIONDATA_CountObject(app, 0);
  const int held = end_runtime(s);
  kvstg_fee(app->pool, s);
  // Last: the thread's state may end with it, and the pool the session lived in.
  if (held) KVROI_Term();
}

// For the Application object the answer is 0 and *object is the session itself, its count still
// zero; for a user class it is the table index of the new object.
int32_t kvole_session_create(KVOLEAPPLICATIONDATA* app, const CLSID* clsid, KVOLEKORVANTHEMISSESSION** session,
                             IDispatch** object) {
  *session = nullptr;
  *object = nullptr;
  auto* s = (KVOLEKORVANTHEMISSESSION*)kvstg_alc(app->pool, sizeof(KVOLEKORVANTHEMISSESSION), app->sub);
  if (s == nullptr) return KVOLE_E_SESSION_TABLE;
  // Members that kvole_session_construct does not set, such as runtime, entries and typeinfo, have
  // to read as null when the session is destroyed.
  memset(s, 0, sizeof *s);
  kvole_session_construct(s, app);
  // Script objects a session's call hands out go to the client as inbound
  // objects of that session.
  KVOLE_SetSessionWrapper(kvole_inbound_wrap);
  int32_t rc = 0;
  // Construction returns no result; a failed allocation shows as a null member.
  if (s->app_name == nullptr) rc = KVOLE_E_SESSION_NAME;
  else if (s->library_list == nullptr) rc = KVOLE_E_SESSION_LIST;
  else if (s->objects == nullptr) rc = KVOLE_E_SESSION_TABLE;
  // Destroying the session takes back the server object it counts.
  KVOLEAPPLICATIONDATA_CountObject(app, 1);
  if (rc == 0 && !IsEqualGUID(clsid, &KVOLE_GUID_APPLICATION)) {
    rc = kvole_session_open_class(s, clsid, object);
  }
  if (rc < 0) {
    kvole_session_destroy(s);
    *object = nullptr;
    return rc;
  }
  *session = s;
  if (*object == nullptr) *object = (IDispatch*)s;
  return rc;
}

// BinaryType is optional, while LibraryList, which must not be empty, and ClassName are required.
// The runtime starts only after all of them were accepted.
int32_t kvole_session_open_class(KVOLEKORVANTHEMISSESSION* s, const CLSID* clsid, IDispatch** object) {
  OLECHAR* text = nullptr;
  if (FAILED(StringFromCLSID(clsid, &text)) || text == nullptr) return KVOLE_E_CLSID_TEXT;
  std::string clsid_text = "CLSID\\";
  for (const OLECHAR* c = text; *c; ++c) clsid_text += (char)*c;  // the braced hexadecimal form
  clsid_text += "\\Korvanthemis";
  CoTaskMemFree(text);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, clsid_text.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return KVOLE_E_CLASS_KEY;
  }
  std::string binary, list, class_name;
  int32_t rc = 0;
  if (class_value(key, "BinaryType", &binary)) {
    // Case is ignored: "pcode" gives 0, "MCODE" 1, and other text -1, which is refused. A session
    // that already holds objects cannot change its type.
    const int32_t type = lstrcmpiA(binary.c_str(), "PCODE") == 0 ? 0 : lstrcmpiA(binary.c_str(), "MCODE") == 0 ? 1 : -1;
    if (type < 0 || (s->objects->count > 0 && type != s->binary_type)) rc = KVOLE_E_BINARY_TYPE;
    else s->binary_type = type;
  }
  if (rc == 0 && (!class_value(key, "LibraryList", &list) || list.empty())) rc = KVOLE_E_LIBRARY_LIST;
  // "app.dll" becomes "kvvm70j.dll;app.dll", so this library is the first entry the runtime gets.
  if (rc == 0) rc = kvole_session_set_library_list(s, "kvvm70j.dll;" + list);
  if (rc == 0 && !class_value(key, "ClassName", &class_name)) rc = KVOLE_E_CLASS_NAME;
  // The steps above are chained on rc instead of returning, so the key is closed on failure too.
  RegCloseKey(key);
  if (rc != 0) return rc;
  rc = kvole_session_start_runtime(s);
  if (rc != 0) return rc;
  KVOLEINBOUNDAUTOMATIONOBJECT* inbound = nullptr;
  rc = kvole_session_create_object(s, class_name.c_str(), clsid, &inbound);
  if (rc < 0) return rc;
  *object = kvole_inbound_dispatch(inbound);
  return rc;
}
