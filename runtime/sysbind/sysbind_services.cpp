// The native routines of the context services: the context information
// (the host's answers through the provider in the object's handle, else the
// runtime's own), the keyword lookup (the host's table, else the process
// environment) and the destroy routines that let go of a service's
// provider.
#include <stdio.h>
#include <stdlib.h>
#include <winerror.h>

#include "kvstg.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysbind_local.h"
#include "ole/api/kvcontextsvc.h"
#include "sysbind_serviceargs.h"
#include "kvsysslots.h"

namespace {

using sysbind_services::kInetHandleField;
using sysbind_services::next_reference;
using sysbind_services::provider_of;
using sysbind_services::return_int;

// The field that holds the provider of the keyword and information
// services.
constexpr uint32_t kHandleField = KV_SYSFIELD_CONTEXTINFORMATION_HANDLE;
static_assert(KV_SYSFIELD_CONTEXTKEYWORD_HANDLE == kHandleField, "one field for both services");

// The runtime's own version, and the room its text is built in.
constexpr int32_t kMajorVersion = 7;
constexpr int32_t kMinorVersion = 0;
constexpr int32_t kFixesVersion = 3;
constexpr uint32_t kVersionTextRoom = 24;

// The provider's release, once, when the field holds one.
int32_t release_provider(obThis* ctx, uint32_t field) {
  if (auto* provider = static_cast<KvUnknown*>(provider_of(ctx, field))) provider->vtbl->Release(provider);
  ot_no_return_val(ctx);
  return 1;
}

// One answer of a context-information routine, of the kind its argument
// takes.
enum class Kind { kText, kNumber, kObject };
struct Answer {
  const char* text = nullptr;
  int32_t number = 0;
  OB_OBJECT* object = nullptr;
};

// A context-information routine: what it asks the provider, and the
// runtime's own answer when the provider is missing or does not implement
// it (none for the host object).
struct InfoRoutine {
  Kind kind;
  HRESULT (*ask)(KvContextInfoProvider*, obThis*, Answer*);
  bool has_own;
  const char* own_text;
  int32_t own_number;
};

// Stores the answer through the packet: a text copied into the session's
// pool, a number as the integer, an object with its class.
void store(obThis* ctx, OT_REFPAK* packet, Kind kind, const Answer& answer) {
  switch (kind) {
    case Kind::kText: {
      char* copy = answer.text ? ob_dup_string(ctx, answer.text) : nullptr;
      ot_assign_ref_string(ctx, packet, copy, copy == nullptr);
      break;
    }
    case Kind::kNumber:
      ot_assign_ref_int(ctx, packet, static_cast<int16_t>(answer.number), 0);
      break;
    case Kind::kObject: {
      const uint16_t type = answer.object ? ob_get_obinst_class_id(ctx, answer.object, nullptr) : 0;
      ot_assign_ref_obinst(ctx, packet, answer.object, answer.object == nullptr, type);
      break;
    }
  }
}

// The version text: the three numbers joined by '.', built in a block of
// the session's pool that the assignment takes over.
void store_version_text(obThis* ctx, OT_REFPAK* packet) {
  char* text = static_cast<char*>(kvstg_alc(ob_pool(ctx), kVersionTextRoom, nullptr));
  if (text) snprintf(text, kVersionTextRoom, "%d.%d.%d", kMajorVersion, kMinorVersion, kFixesVersion);
  ot_assign_ref_string(ctx, packet, text, text == nullptr);
}

int32_t context_information(obThis* ctx, const InfoRoutine& routine) {
  OT_REFPAK* packet = next_reference(ctx);
  if (!packet) {
    return_int(ctx, 0, true);
    return 1;
  }
  if (auto* provider = static_cast<KvContextInfoProvider*>(provider_of(ctx, kHandleField))) {
    Answer answer;
    const HRESULT hr = routine.ask(provider, ctx, &answer);
    if (SUCCEEDED(hr)) {
      store(ctx, packet, routine.kind, answer);
      return_int(ctx, 1, false);
      return 1;
    }
    if (hr != E_NOTIMPL) {
      return_int(ctx, -1, false);
      return 1;
    }
  }
  if (!routine.has_own) {
    return_int(ctx, -1, false);
    return 1;
  }
  if (routine.kind == Kind::kText && !routine.own_text) {
    store_version_text(ctx, packet);
  } else {
    Answer own;
    own.text = routine.own_text;
    own.number = routine.own_number;
    store(ctx, packet, routine.kind, own);
  }
  return_int(ctx, 1, false);
  return 1;
}

using P = KvContextInfoProvider;
const InfoRoutine kName{Kind::kText, [](P* p, obThis* c, Answer* a) { return p->vtbl->GetName(p, c, &a->text); },
                        true, "Korvanthemis Runtime", 0};
const InfoRoutine kShortName{Kind::kText,
                             [](P* p, obThis* c, Answer* a) { return p->vtbl->GetShortName(p, c, &a->text); }, true,
                             "KVRun", 0};
const InfoRoutine kCompanyName{Kind::kText,
                               [](P* p, obThis* c, Answer* a) { return p->vtbl->GetCompanyName(p, c, &a->text); },
                               true, "Tamrel, Inc.", 0};
// Its own text is built from the version numbers.
const InfoRoutine kVersionName{Kind::kText,
                               [](P* p, obThis* c, Answer* a) { return p->vtbl->GetVersionName(p, c, &a->text); },
                               true, nullptr, 0};
const InfoRoutine kMajorVersionRoutine{
    Kind::kNumber, [](P* p, obThis* c, Answer* a) { return p->vtbl->GetMajorVersion(p, c, &a->number); }, true,
    nullptr, kMajorVersion};
const InfoRoutine kMinorVersionRoutine{
    Kind::kNumber, [](P* p, obThis* c, Answer* a) { return p->vtbl->GetMinorVersion(p, c, &a->number); }, true,
    nullptr, kMinorVersion};
const InfoRoutine kFixesVersionRoutine{
    Kind::kNumber, [](P* p, obThis* c, Answer* a) { return p->vtbl->GetFixesVersion(p, c, &a->number); }, true,
    nullptr, kFixesVersion};
const InfoRoutine kHostObject{Kind::kObject,
                              [](P* p, obThis* c, Answer* a) { return p->vtbl->GetHostObject(p, c, &a->object); },
                              false, nullptr, 0};

// A new unbounded string array holding a copy of the text as its one
// element, or no element without one; null when no memory is left.
OB_NARRAY* texts_of(obThis* ctx, const char* text) {
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
  if (!array || !text) return array;
  OT_DATA_NODE* element = ot_array_index(ctx, array, 0);
  char* copy = element ? ob_dup_string(ctx, text) : nullptr;
  OT_DATA_NODE source{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), OT_OWN_HEAP_FLAGS, OT_STRING};
  if (!copy || !ot_assign_lvalue_any(ctx, element, &source, OT_STRING)) {
    ob_free_array_value(ctx, array);
    return nullptr;
  }
  return array;
}

// The keyword lookup with the name: the host's table when it answers, else
// the process environment, which a protected session does not see.
int32_t context_keywords(obThis* ctx, const char* name, OT_REFPAK* packet) {
  if (auto* provider = static_cast<KvKeywordProvider*>(provider_of(ctx, kHandleField))) {
    OB_NARRAY* values = nullptr;
    const HRESULT hr = provider->vtbl->GetContextKeywords(provider, ctx, name, &values);
    if (SUCCEEDED(hr)) {
      ot_assign_ref_array(ctx, packet, values, values == nullptr);
      return 1;
    }
    if (hr != E_NOTIMPL) return -1;
  }
  const char* value = ctx->protected_session ? nullptr : getenv(name);
  OB_NARRAY* values = texts_of(ctx, value);
  if (!values) return -1;
  ot_assign_ref_array(ctx, packet, values, 0);
  return value ? 1 : -1;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI ob_get_ci_name(obThis* ctx, uint32_t) { return context_information(ctx, kName); }
KVEXPORT int32_t KVAPI ob_get_ci_short_name(obThis* ctx, uint32_t) { return context_information(ctx, kShortName); }
KVEXPORT int32_t KVAPI ob_get_ci_co_name(obThis* ctx, uint32_t) { return context_information(ctx, kCompanyName); }
KVEXPORT int32_t KVAPI ob_get_ci_ver_name(obThis* ctx, uint32_t) { return context_information(ctx, kVersionName); }
KVEXPORT int32_t KVAPI ob_get_ci_majver(obThis* ctx, uint32_t) {
  return context_information(ctx, kMajorVersionRoutine);
}
KVEXPORT int32_t KVAPI ob_get_ci_minver(obThis* ctx, uint32_t) {
  return context_information(ctx, kMinorVersionRoutine);
}
KVEXPORT int32_t KVAPI ob_get_ci_fixver(obThis* ctx, uint32_t) {
  return context_information(ctx, kFixesVersionRoutine);
}
KVEXPORT int32_t KVAPI ob_get_ci_host_object(obThis* ctx, uint32_t) { return context_information(ctx, kHostObject); }

KVEXPORT int32_t KVAPI ob_get_context_keywords(obThis* ctx, uint32_t) {
  const OT_VALUE_ARG arg = ot_next_value_arg(ctx);
  const char* name = static_cast<const char*>(arg.data);
  OT_REFPAK* packet = next_reference(ctx);
  if (arg.null || !name || !packet)
    return_int(ctx, 0, true);
  else
    return_int(ctx, static_cast<int16_t>(context_keywords(ctx, name, packet)), false);
  ot_free_value_arg(ctx, &arg);
  return 1;
}

KVEXPORT int32_t KVAPI ob_destroy_ck(obThis* ctx, uint32_t) { return release_provider(ctx, kHandleField); }
KVEXPORT int32_t KVAPI ob_destroy_ci(obThis* ctx, uint32_t) { return release_provider(ctx, kHandleField); }
KVEXPORT int32_t KVAPI ob_destroy_inet(obThis* ctx, uint32_t) { return release_provider(ctx, kInetHandleField); }
// The result set's release: its handle holds the counted result-set object.
KVEXPORT int32_t KVAPI KVADO_Destroy_Object(obThis* ctx, uint32_t) {
  return ctx->curr_rtinst ? release_provider(ctx, kHandleField) : 0;
}

}  // extern "C"
