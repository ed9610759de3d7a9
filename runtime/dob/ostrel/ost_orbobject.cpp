// The native object of an ostrelorb script object: the application server's
// ORB client made from the script's "-ORB" options, and the remote objects
// (of the class corbaobject) it turns object reference texts into and back.
// Each remote object gets a connection and ORB session of its own, so that
// its calls take the road of every application-server proxy.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obremotecreate.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "dob/api/smi.h"
#include "kvsysslots.h"
#include "ostrel_local.h"

namespace {

constexpr uint32_t kHandleField = KV_SYSFIELD_ORB_HANDLE;

// The codes of the ORB object's operations.
constexpr int32_t kNoOrb = -1, kNoLocalSession = -2, kNoConnectObject = -3, kNoConnection = -4,
                  kNoSession = -5, kBadReference = -6;

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class OrbObject {
 public:
  OrbObject(obThis* ctx, OB_OBJECT* instance) : ctx_(ctx), instance_(instance) {}
  // The connections' errors went to this script object's error event; the
  // connections that outlive it (with their remote objects) no longer do.
  virtual ~OrbObject() {
    for (OST_CONNECTION* c : connections_) {
      c->error_target = nullptr;
      c->Release();
    }
  }

  // The ORB from the options text's "-ORB" pairs: 0, or -1 when the client
  // refuses them.
  virtual int32_t Init(const char* options) {
    orb_ = nullptr;
    OST_CLIENT_TABLE* t = ostrel_table();
    if (!t || !t->new_OstORB) return kNoOrb;
    // The list frees its entries only through its deleting destructor.
    SMI_PROPERTY_LIST* properties = new (std::nothrow) SMI_PROPERTY_LIST;
    if (!properties) return kNoOrb;
    if (options) properties->SetCompound("__RawInitString", options);
    int32_t count = 0;
    char** pairs = nullptr;
    properties->MakeOrbArguments(&count, &pairs);
    // The client may take entries out of its argument array: it gets
    // copies of its own, two spare null entries at the end.
    char** argv = static_cast<char**>(calloc(static_cast<size_t>(count) + 2, sizeof(char*)));
    char** copies = static_cast<char**>(calloc(static_cast<size_t>(count) + 2, sizeof(char*)));
    bool ok = argv && copies;
    for (int32_t i = 0; ok && i < count; ++i) ok = (argv[i] = copies[i] = strdup(pairs[i])) != nullptr;
    properties->FreeOrbArguments(pairs);
    properties->DeletingDestructor(1);
    OstStatus st{-1, 0, 0};
    if (ok) {
      try {
        int argc = count;
        orb_ = t->new_OstORB(&st, &argc, argv);
      } catch (...) {
        orb_ = nullptr;
      }
    }
    for (int32_t i = 0; copies && i < count; ++i) free(copies[i]);
    free(copies);
    free(argv);
    if (!orb_ || st.error != 0) {
      orb_ = nullptr;
      return kNoOrb;
    }
    return 0;
  }

  virtual int32_t StringToObject(const char* text, const char* class_name, OB_OBJECT** out) {
    *out = nullptr;
    if (!orb_) return kNoOrb;
    OB_LOCAL_SESSION* local = ob_get_local_session(ctx_);
    if (!local) return kNoLocalSession;
    CONNECT_OBJECT* connect = DKVCreateConnectObjectFor(local, nullptr);
    if (!connect) return kNoConnectObject;
    OST_CONNECTION* connection = ostconn_new(local, connect, nullptr, instance_);
    connect->Release();  // the connection holds its own reference
    if (!connection) return kNoConnection;
    connection->AddRef();
    // Kept (counted) so that the error target can be cleared when this
    // object goes first; those only this list still holds go now.
    for (size_t i = connections_.size(); i-- > 0;) {
      if (connections_[i]->references != 1) continue;
      OST_CONNECTION* idle = connections_[i];
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      idle->Release();
    }
    try {
      connections_.push_back(connection);
      connection->AddRef();
    } catch (...) {
      connection->error_target = nullptr;
    }
    connection->SetProperty("__DriverName", "ostrel");
    connection->connected = 0;
    OST_ORB_SESSION* session = ostorb_new(connection);
    if (!session) {
      connection->Release();
      return kNoSession;
    }
    session->AddRef();
    connection->orb = session;
    connection->Release();  // the session holds the connection from here
    OstObjectRef* ref = nullptr;
    OST_CLIENT_TABLE* t = ostrel_table();
    char* copy = strdup(text);
    if (t && t->OstORB_string_to_object && copy) {
      try {
        OstStatus st{};
        ref = t->OstORB_string_to_object(&st, orb_, copy);
        if (st.error != 0 && ref) {
          ostsm_delete_ref(ref);
          ref = nullptr;
        }
      } catch (...) {
        ref = nullptr;
      }
    }
    free(copy);
    if (!ref) {
      session->Release();
      return kBadReference;
    }
    const int32_t code = ostrel_make_proxy(local, session, ref, class_name, class_name, out);
    if (code < 0) ostsm_delete_ref(ref);
    // The proxy holds the session while it lives; without one it goes now.
    session->Release();
    return code < 0 ? code : 0;
  }

  virtual int32_t ResolveInitialReferences(const char*, OB_OBJECT** out) {
    *out = nullptr;
    return kNoOrb;
  }

  // The object's reference as text in the session's pool: 0, else -1.
  virtual int32_t ObjectToString(OB_OBJECT* object, char** out) {
    *out = nullptr;
    uint32_t word = 0;
    if (!object || ob_remote_object_word(object, &word) != 0 || !word) return kNoOrb;
    OST_CLIENT_TABLE* t = ostrel_table();
    if (!t || !t->OstORB_object_to_string) return kNoOrb;
    char* text = nullptr;
    OstStatus st{};
    try {
      text = t->OstORB_object_to_string(&st, orb_, reinterpret_cast<OstObjectRef*>(static_cast<uintptr_t>(word)));
    } catch (...) {
      text = nullptr;
    }
    if (text && st.error == 0) *out = ob_dup_string(ctx_, text);
    if (text && t->OstMemory__free) t->OstMemory__free(text, 1);
    return *out ? 0 : kNoOrb;
  }

 private:
  obThis* ctx_;
  OB_OBJECT* instance_;
  OstORB* orb_ = nullptr;
  std::vector<OST_CONNECTION*> connections_;  // counted
};

OrbObject* orb_of(obThis* ctx, OB_OBJECT* inst) {
  return reinterpret_cast<OrbObject*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, inst, kHandleField)));
}


// string_to_object and resolve_initial_references: the text made a remote
// object of the declared class of the by-reference argument.
int32_t to_object(obThis* ctx, uint32_t argc) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  OrbObject* orb = inst ? orb_of(ctx, inst) : nullptr;
  if (argc < 2 || !orb) return 0;
  const char* text = ostrel_next_text(ctx);
  OT_DATA_NODE* target = ot_get_next_lvalue_arg(ctx, nullptr);
  OT_REFPAK* packet = target && !(target->flags & OT_FLAG_NULL) && (target->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK
                          ? reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(target->value))
                          : nullptr;
  if (!text) {
    ot_set_return_null(ctx, OT_LONG);
    return 1;
  }
  const char* declared = packet ? ob_class_name(ctx, OB_HNDL(packet->group_id, packet->type)) : nullptr;
  OB_OBJECT* object = nullptr;
  const int32_t code = orb->StringToObject(text, declared ? declared : "corbaobject", &object);
  if (code == 0 && packet) ot_assign_ref_obinst(ctx, packet, object, 0, KV_SYSCLASS_CORBAOBJECT);
  ostrel_return_long(ctx, code);
  return 1;
}

}  // namespace

void ostrel_return_long(obThis* ctx, int32_t value) {
  const OT_DATA_NODE result{static_cast<uint32_t>(value), OB_FLD_FLAGS_LONG, OT_LONG};
  ot_set_return_val(ctx, &result);
}

const char* ostrel_next_text(obThis* ctx, bool* null) {
  int32_t is_null = 0;
  const char* text = static_cast<const char*>(ot_get_valptr_arg(ctx, &is_null));
  if (null) *null = is_null != 0;
  return is_null ? nullptr : text;
}

extern "C" {

// Only an object whose system class is ostrelorb gets an ORB object: its
// address is the result, which the create event keeps in the handle; any
// other object fails without a result.
KVEXPORT int32_t KVAPI DKVORB_Create(obThis* ctx, uint32_t) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  OB_GROUP* group = nullptr;
  const uint16_t cls = ob_get_obinst_class_id(ctx, inst, &group);
  if (ob_get_ancestor_system_class(ctx, &group, cls) != KV_SYSCLASS_OSTRELORB) return 0;
  OrbObject* orb = new (std::nothrow) OrbObject(ctx, inst);
  if (!orb) return 0;
  const OT_DATA_NODE result{word_of(orb), OB_FLD_FLAGS_LONG, OT_ULONG};
  ot_set_return_val(ctx, &result);
  return 1;
}

KVEXPORT int32_t KVAPI DKVORB_Destroy(obThis* ctx, uint32_t) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return 0;
  if (OrbObject* orb = orb_of(ctx, inst)) {
    ob_set_ulong_field(ctx, inst, kHandleField, 0);
    delete orb;
  }
  const OT_DATA_NODE zero{0, OB_FLD_FLAGS_INT, OT_INTEGER};
  ot_set_return_val(ctx, &zero);
  return 1;
}

KVEXPORT int32_t KVAPI DKVORB_Init(obThis* ctx, uint32_t argc) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  OrbObject* orb = inst ? orb_of(ctx, inst) : nullptr;
  if (argc < 1 || !orb) return 0;
  const char* options = ostrel_next_text(ctx);
  if (!options) {
    ot_set_return_null(ctx, OT_LONG);
    return 1;
  }
  ostrel_return_long(ctx, orb->Init(options));
  return 1;
}

KVEXPORT int32_t KVAPI DKVORB_StringToObject(obThis* ctx, uint32_t argc) { return to_object(ctx, argc); }

// The name is taken as an object text, as string_to_object takes it.
KVEXPORT int32_t KVAPI DKVORB_ResolveInitialReferences(obThis* ctx, uint32_t argc) { return to_object(ctx, argc); }

KVEXPORT int32_t KVAPI DKVORB_ObjectToString(obThis* ctx, uint32_t argc) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  OrbObject* orb = inst ? orb_of(ctx, inst) : nullptr;
  if (argc < 1 || !orb) return 0;
  uint32_t object = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &object, &null);
  if (null) {
    ot_set_return_null(ctx, OT_STRING);
    return 1;
  }
  char* text = nullptr;
  if (object) orb->ObjectToString(reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(object)), &text);
  const OT_DATA_NODE result{word_of(text ? text : ob_dup_string(ctx, "")), OB_FLD_FLAGS_STRING, OT_STRING};
  ot_set_return_val(ctx, &result);
  return 1;
}

}  // extern "C"
