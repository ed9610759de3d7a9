// OST_CONNECTION: the driver connection of a script connection to the
// application server. It reads its settings from the connect object that
// built it, opens an ORB session to the server's session manager, and hands
// out proxies of the components it creates or looks up. Every operation
// leaves its outcome as the connect object's last error.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include "core/api/obref.h"
#include "core/api/obremotecreate.h"
#include "dob/api/smi.h"
#include "kvcrt.h"
#include "ostrel_local.h"

namespace {

constexpr uint32_t kTraceAlways = 0xFFFFFFFFu;
constexpr uint32_t kErrorOccurred = 26308;

// The property's text, or null when it cannot be read or has none.
const char* property(CONNECT_OBJECT* connect, const char* name) {
  // The text returned belongs to the connect object, so callers copy it before running anything
  // that could change the properties.
  const char* value = nullptr;
  return connect->GetProperty(name, &value) < 0 ? nullptr : value;
}

bool equal_nocase(const char* a, const char* b) {
  // Case is ignored, so the "ostrel" that the ORB object sets as driver name matches the "Ostrel"
  // that ConnectNow asks for.
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

}  // namespace

std::string ostrel_orb_location(const char* location) {
  if (strncmp(location, "IOR:", 4) == 0 || strstr(location, "//") != nullptr) return location;
  return std::string("iiop://") + location;
}

// A double-byte character's trail byte is never taken for the "h".
void ostrel_cut_home(char* name) {
  const size_t n = strlen(name);
  // The length test comes first because n - 4 would wrap around for a shorter name.
  if (n < 4 || _strnicmp(name + n - 4, "home", 4) != 0) return;
  // The walk goes character by character from the start. In "CustomerHome" it stops at 8, which is
  // n - 4, and the name becomes "Customer"; if a double-byte character straddles that position, i
  // steps past it and the name stays whole. A bare "home" becomes empty.
  size_t i = 0;
  while (i < n - 4) i += IsDBCSLeadByte(static_cast<unsigned char>(name[i])) && name[i + 1] ? 2 : 1;
  if (i == n - 4) name[n - 4] = '\0';
}

namespace {

// The last step of CreateInstance and Lookup: after the server answered
// the reference, the error is cleared and the proxy made; a failure of any
// step since the component name was formed names the class.
int32_t hand_out(OST_CONNECTION* c, int32_t status, OstObjectRef* ref, const char* actual, const char* declared,
                 OB_OBJECT** out) {
  OB_OBJECT* proxy = nullptr;
  if (status == 0) {
    c->SetError(0);
    status = ostrel_make_proxy(c->session, c->orb, ref, actual, declared, &proxy);
    // Without a proxy nobody else owns the reference, so it is deleted here.
    if (status < 0) ostsm_delete_ref(ref);
  }
  *out = status == 0 ? proxy : nullptr;
  // This replaces whatever error an earlier step left, so the script sees the class name and not
  // the inner cause; the status returned is still that of the failing step.
  if (status < 0) c->SetError(DKV_E_CANNOT_CREATE, actual);
  return status;
}

}  // namespace

bool ostrel_has_char(const char* text, char c) {
  return text && _mbschr(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned char>(c)) != nullptr;
}

// "Shop" and "Cart" give "Shop/Cart", and a null name gives "Shop/". The caller frees the result,
// which is null when memory runs out.
char* ostrel_component_name(const char* application, const char* name) {
  const std::string joined = std::string(application) + "/" + (name ? name : "");
  return strdup(joined.c_str());
}

// On failure the reference stays with the caller, which must delete it; on success the caller must
// leave it alone.
int32_t ostrel_make_proxy(OB_LOCAL_SESSION* session, OST_ORB_SESSION* orb, OstObjectRef* ref, const char* actual,
                          const char* declared, OB_OBJECT** out) {
  *out = nullptr;
  // The proxy's object word is the reference, which it keeps from here.
  return ob_create_remote_object(session, orb, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ref)), actual,
                                 declared, 1, out);
}

// The connection takes its own references on session and connect object, so a caller may release
// its own right after construction. The error target is a bare pointer: an owner that goes first
// has to clear it, as the ORB object's destructor does.
OST_CONNECTION::OST_CONNECTION(OB_LOCAL_SESSION* s, CONNECT_OBJECT* c, OB_OBJECT* inst, OB_OBJECT* target)
    : session(s), connect(c), error_target(target), trace(smi_new_trace()) {
  session->AddRef();
  connect->AddRef();
  if (inst) {
    instance = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
    ob_insert_inst_ref_dbg(session->GetContext(), inst, &instance, "ostconn", __LINE__);
  }
}

OST_CONNECTION::~OST_CONNECTION() {
  // This needs the session's context, so it must run before the session is released.
  if (instance) ob_clear_instance_ref(session->GetContext(), &instance);
  OST_ORB_SESSION* held = orb;
  orb = nullptr;
  // An orb with connected at 0 was installed by code that kept the reference for itself; releasing
  // it here would drop a reference this connection never took.
  if (held && connected) held->Release();
  session->Release();
  connect->Release();
  trace->Release();
  free(location);
}

int32_t KVAPI OST_CONNECTION::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return DKV_E_NOINTERFACE;
}

uint32_t KVAPI OST_CONNECTION::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references)); }

// The result is 0 whatever count remains, so callers cannot learn from it whether the object still
// exists.
uint32_t KVAPI OST_CONNECTION::Release() {
  if (InterlockedDecrement(&references) == 0) ostconn_delete(this);
  return 0;
}

// Settings live in the connect object alone. ConnectNow reads them when it opens a session, so a
// later change does not reach a session already open.
int32_t KVAPI OST_CONNECTION::SetProperty(const char* name, const char* value) {
  return connect->SetProperty(name, value);
}
int32_t KVAPI OST_CONNECTION::SetCompoundProperty(const char* name, const char* value) {
  return connect->SetCompoundProperty(name, value);
}
int32_t KVAPI OST_CONNECTION::GetProperty(const char* name, const char** value) {
  return connect->GetProperty(name, value);
}
int32_t KVAPI OST_CONNECTION::GetLongProperty(const char* name, int32_t* value) {
  return connect->GetLongProperty(name, value);
}
int32_t KVAPI OST_CONNECTION::GetLongPropertyDefault(const char* name, int32_t default_value, int32_t* value) {
  return connect->GetLongPropertyDefault(name, default_value, value);
}
int32_t KVAPI OST_CONNECTION::GetOptionVector(int32_t* count, char*** texts) {
  return connect->GetOptionVector(count, texts);
}
int32_t KVAPI OST_CONNECTION::FreeOptionVector(char** texts) { return connect->FreeOptionVector(texts); }
int32_t KVAPI OST_CONNECTION::SetTraceOptions(const char* options) { return trace->SetOptions(options); }
const char* KVAPI OST_CONNECTION::GetTraceOptions() { return trace->optionText; }
int32_t KVAPI OST_CONNECTION::GetErrorCode() { return connect->GetErrorCode(); }
const char* KVAPI OST_CONNECTION::GetErrorText() { return connect->GetErrorText(); }

int32_t OST_CONNECTION::SetError(int32_t code, ...) {
  va_list args;
  va_start(args, code);
  const int32_t result = SetErrorV(code, args);
  va_end(args);
  return result;
}

// The connect object must take the error first, because the trace line uses the text it then
// returns. Codes of 0 and above are stored but not traced.
int32_t KVAPI OST_CONNECTION::SetErrorV(int32_t code, va_list args) {
  const int32_t result = connect->SetErrorV(code, args);
  const char* text = code < 0 ? connect->GetErrorText() : nullptr;
  if (text)
    trace->Trace(kTraceAlways, kErrorOccurred, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), text,
                 static_cast<unsigned long>(code));
  return result;
}

int32_t OST_CONNECTION::ConnectNow() {
  if (connected) {
    SetError(0);
    return 0;
  }
  const char* driver = property(connect, "__DriverName");
  // A different driver name is reported just like a missing one.
  if (!driver || !equal_nocase(driver, "Ostrel")) {
    SetError(DKV_E_PROPERTY_MISSING, "DriverName");
    return DKV_E_FAIL;
  }
  const char* user = property(connect, "__UserId");
  if (!user) {
    SetError(DKV_E_PROPERTY_MISSING, "UserId");
    return DKV_E_FAIL;
  }
  const char* password = property(connect, "__Password");
  // The password is the one setting that may be absent; it then counts as empty.
  if (!password) password = "";
  const char* given = property(connect, "__Location");
  if (!given) {
    SetError(DKV_E_PROPERTY_MISSING, "Location");
    return DKV_E_FAIL;
  }
  // The texts are the connect object's: copied before anything else runs.
  const std::string user_id = user, secret = password, where = ostrel_orb_location(given);
  char* kept = strdup(where.c_str());
  // The old location is freed once its replacement exists. If the copy fails, the old text stays,
  // no session is made and the status remains DKV_E_FAIL.
  if (kept) {
    free(location);
    location = kept;
  }
  int32_t status = DKV_E_FAIL;
  if (OST_ORB_SESSION* made = kept ? ostorb_new(this) : nullptr) {
    // This reference becomes the connection's own on success, marked by connected = 1, and is
    // given back if the session cannot be opened.
    made->AddRef();
    status = ostorb_init(made, where.c_str(), user_id.c_str(), secret.c_str());
    if (status == 0) {
      orb = made;
      connected = 1;
    } else {
      made->Release();
    }
  }
  // A plain DKV_E_FAIL is recorded as DKV_E_REQUEST_ABORTED, while the caller still receives
  // DKV_E_FAIL; other codes are the same in both places.
  if (status == 0)
    SetError(0);
  else if (status == DKV_E_FAIL)
    SetError(DKV_E_REQUEST_ABORTED);
  else
    SetError(status);
  return status;
}

int32_t KVAPI OST_CONNECTION::Disconnect() {
  if (!orb) {
    SetError(DKV_E_NOT_CONNECTED);
    return DKV_E_NOT_CONNECTED;
  }
  SetError(0);
  // Both fields are reset before the release, which comes last: the ORB session holds a reference
  // on this connection, so letting it go may end this object, and no member may be touched
  // afterwards.
  OST_ORB_SESSION* held = orb;
  const bool counted = connected != 0;
  orb = nullptr;
  connected = 0;
  if (counted) held->Release();
  return 0;
}

int32_t OST_CONNECTION::CreateInstanceNow(const char* class_name, const char* proxy_class, OB_OBJECT** out) {
  if (!orb) {
    SetError(DKV_E_NOT_CONNECTED);
    return DKV_E_NOT_CONNECTED;
  }
  char* component = nullptr;
  // A name with a slash is taken as complete only when a proxy class is given. With application
  // "Shop", "Other/Cart" then stays as it is, but without a proxy class it becomes
  // "Shop/Other/Cart".
  if (proxy_class && ostrel_has_char(class_name, '/')) {
    component = strdup(class_name);
  } else {
    const char* application = property(connect, "__ApplicationName");
    if (!application) {
      SetError(DKV_E_PROPERTY_MISSING, "ApplicationName");
      return DKV_E_FAIL;
    }
    component = ostrel_component_name(application, class_name);
  }
  const std::string name = class_name ? class_name : "";
  OstObjectRef* factory = nullptr;
  OstObjectRef* made = nullptr;
  int32_t status = component ? ostsm_lookup_factory(orb, component, &factory) : DKV_E_FAIL;
  free(component);
  if (status == 0) status = ostsm_create(factory, &made);
  // The factory serves just for the create call and ends here on success and failure alike; the
  // new reference passes to hand_out, which gives it to the proxy or deletes it.
  ostsm_delete_ref(factory);
  return hand_out(this, status, made, name.c_str(), proxy_class, out);
}

// The application-server connection makes no instance from a script's own
// proxy, and nothing defers its end.
int32_t KVAPI OST_CONNECTION::CreateInstanceFromProxy(OB_OBJECT*) { return DKV_E_NOTIMPL; }
int32_t KVAPI OST_CONNECTION::PrepareDestroy() { return DKV_E_NOTIMPL; }
// This reports the counted session ConnectNow opened. A session installed from outside leaves it
// 0, although CreateInstance and Lookup, which test orb, still work.
int32_t KVAPI OST_CONNECTION::IsConnected() { return static_cast<int32_t>(connected); }

// Unlike CreateInstanceNow, this creates nothing on the server: the factory reference itself
// becomes the proxy's object, so it is not deleted here.
int32_t OST_CONNECTION::LookupNow(const char* component, char* class_name, OB_OBJECT** out) {
  if (!orb) {
    SetError(DKV_E_NOT_CONNECTED);
    return DKV_E_NOT_CONNECTED;
  }
  char* name = nullptr;
  if (component && ostrel_has_char(component, '/')) {
    name = strdup(component);
  } else {
    const char* application = property(connect, "__ApplicationName");
    if (!application) {
      SetError(DKV_E_PROPERTY_MISSING, "ApplicationName");
      return DKV_E_FAIL;
    }
    // The cut changes the caller's buffer and must precede both uses of the name. Without a
    // component, "CustomerHome" in application "Shop" looks up "Shop/Customer" and the proxy's
    // class is "Customer".
    if (!component && class_name) ostrel_cut_home(class_name);
    name = ostrel_component_name(application, component ? component : class_name);
  }
  const std::string cls = class_name ? class_name : "";
  OstObjectRef* factory = nullptr;
  int32_t status = name ? ostsm_lookup_factory(orb, name, &factory) : DKV_E_FAIL;
  free(name);
  return hand_out(this, status, factory, cls.c_str(), cls.c_str(), out);
}

// No exception leaves an operation: one that would is a plain failure.
int32_t KVAPI OST_CONNECTION::Connect() {
  try {
    return ConnectNow();
  } catch (...) {
    SetError(DKV_E_FAIL);
    return DKV_E_FAIL;
  }
}

int32_t KVAPI OST_CONNECTION::CreateInstance(const char* class_name, const char* proxy_class, OB_OBJECT** out,
                                             uint32_t) {
  try {
    return CreateInstanceNow(class_name, proxy_class, out);
  } catch (...) {
    *out = nullptr;
    SetError(DKV_E_FAIL);
    return DKV_E_FAIL;
  }
}

// The class name must be writable, since a lookup without a component may shorten it in place.
int32_t KVAPI OST_CONNECTION::Lookup(const char* component, char* class_name, uint32_t, OB_OBJECT** out) {
  try {
    return LookupNow(component, class_name, out);
  } catch (...) {
    *out = nullptr;
    SetError(DKV_E_FAIL);
    return DKV_E_FAIL;
  }
}

extern "C" {

// The callers here take a reference with AddRef straight after this call and end the object
// through Release. Null comes back for a missing session or connect object, or when construction
// throws.
KVEXPORT OST_CONNECTION* KVAPI ostconn_new(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance,
                                           OB_OBJECT* error_target) {
  if (!session || !connect) return nullptr;
  try {
    return new OST_CONNECTION(session, connect, instance, error_target);
  } catch (...) {
    return nullptr;
  }
}

KVEXPORT void KVAPI ostconn_delete(OST_CONNECTION* connection) { delete connection; }

}  // extern "C"
