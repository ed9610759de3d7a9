// The secure-socket objects of the application server's ORB client: the
// script's sslserviceprovider reads and sets the provider's global
// properties, and registers a script class (a descendant of sslcallback)
// as the callback the ORB client calls for certificate labels, PINs, trust
// and credential attributes. A registered class is known to the provider
// by its record's address in the property "userData"; the callbacks find
// the record from it and call the script object's methods.
//
// UNFINISHED: the ORB client library (ostrel/libocc) serves no
// "SSLServiceProvider" object: it would be a local object of the ORB that
// the default ORB resolves by that name, but what is known of it is only
// that it takes and gives global properties and raises its invalid-property
// and invalid-value exceptions, not which properties it knows, and libocc's
// IIOP runs over plain sockets, so no secure connection would ever ask the
// callbacks. Every provider call therefore answers -10, the "callbackimpl"
// registration past the provider check is untested, and the callbacks
// (trust, label, PIN, credential attribute) are reached only from this
// library's tests, not from libocc through the pseudo-component.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "kvcrt.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "ost_ssl.h"
#include "ostrel_local.h"

namespace {

constexpr int32_t kUnknownProperty = -1, kRejected = -2, kBadValue = -3, kNoProvider = -10, kNullArgument = -11;
constexpr const char* kProviderName = "SSLServiceProvider";
constexpr const char* kProviderId = "IDL:QelSecurity/SSLServiceProvider:1.0";
constexpr const char* kPropertyException = "IDL:QelSecurity/InvalidProperty:1.0";
constexpr const char* kValueException = "IDL:QelSecurity/InvalidValue:1.0";
constexpr const char* kPseudoComponent = "kvvm70j.dll/kvsslcbpkg/kvsslcbpseudocomp";
constexpr const char* kRecordPrefix = "KV70SSLCB:";
constexpr const char* kDestroyedMark = "kvsslcbimpl::dtor";
constexpr uint32_t kValidTag = 0x4B565343u;  // "KVSC"
constexpr size_t kClassNameMax = 40;

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The records this library made and has not destroyed: only these are
// ever read through a number from the provider's property.
std::mutex g_records_mu;
std::set<const DKV_SslCallbackImpl*> g_records;

bool live(const DKV_SslCallbackImpl* record) {
  return g_records.count(record) && record->tag_front == kValidTag && record->tag_back == kValidTag;
}

// The provider's reference, or null when the ORB has none.
OstObjectRef* provider(OST_CLIENT_TABLE* t) {
  if (!t || !t->default_OstORB || !t->OstORB_string_to_object || !t->OstObjectRef_narrow) return nullptr;
  try {
    OstStatus st{};
    OstORB* orb = t->default_OstORB(&st);
    if (!orb || st.error) return nullptr;
    return ostsm_resolve(t, orb, kProviderName, kProviderId);
  } catch (...) {
    return nullptr;
  }
}

// A call of the provider with text arguments; its outcome as a code, the
// reply's texts (a sequence of strings) when values is given.
int32_t call_provider(const char* operation, const std::vector<const char*>& args,
                      std::vector<std::string>* values) {
  OST_CLIENT_TABLE* t = ostrel_table();
  OstObjectRef* target = provider(t);
  if (!target || !t->new_OstStream) {
    ostsm_delete_ref(target);
    return kNoProvider;
  }
  int32_t code = kNoProvider;
  OstStream* s = nullptr;
  try {
    OstStatus st{};
    s = t->new_OstStream(&st, target, 0, operation);
    bool ok = s && st.error == 0 && s->status == 0;
    for (const char* a : args) ok = ok && s->ops->write_string(s, &a, nullptr) == 0;
    ok = ok && s->ops->invoke(s) == 0;
    if (s && s->status == 1) {
      // A user exception: its repository identifier says which.
      char* id = nullptr;
      uint32_t length = 0;
      s->ops->read_string(s, &id, &length);
      char* reason = nullptr;
      if (id && strcmp(id, kPropertyException) == 0) {
        s->ops->read_string(s, &reason, &length);
        code = reason && strcmp(reason, "Unknown property") == 0 ? kUnknownProperty : kRejected;
      } else if (id && strcmp(id, kValueException) == 0) {
        code = kBadValue;
      }
      if (t->OstMemory__free) {
        if (id) t->OstMemory__free(id, 1);
        if (reason) t->OstMemory__free(reason, 1);
      }
    } else if (ok && s->status == 0) {
      code = 0;
      if (values) {
        uint32_t count = 0;
        bool read = s->ops->read_ulong(s, &count) == 0 && s->status == 0;
        for (uint32_t i = 0; read && i < count; ++i) {
          char* text = nullptr;
          uint32_t length = 0;
          read = s->ops->read_string(s, &text, &length) == 0 && s->status == 0 && text;
          if (read) values->emplace_back(text, length);
          if (text && t->OstMemory__free) t->OstMemory__free(text, 1);
        }
        if (!read) code = kNoProvider;
      }
    }
  } catch (...) {
    code = kNoProvider;
  }
  if (s) s->ops->release(s);
  ostsm_delete_ref(target);
  return code;
}

bool descends_from_callback(obThis* ctx, const char* name, uint16_t* class_id) {
  uint16_t group_id = OB_NO_GROUP;
  const uint16_t id = ob_global_class_search(ctx, name, &group_id);
  if (id == OB_NO_CLASS || group_id == OB_NO_GROUP) return false;
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (!group) return false;
  *class_id = id;
  return ob_get_ancestor_system_class(ctx, &group, id) == KV_SYSCLASS_SSLCALLBACK;
}

int32_t set_property(obThis* ctx, const char* property, const char* value) {
  OstObjectRef* reachable = provider(ostrel_table());
  if (!reachable) return kNoProvider;
  ostsm_delete_ref(reachable);
  if (_stricmp(property, "callbackimpl") != 0) return call_provider("setGlobalProperty", {property, value}, nullptr);
  uint16_t class_id = 0;
  // The record holds at most 40 characters of the name: a longer one names
  // no class the callbacks could make.
  if (strlen(value) > kClassNameMax || !descends_from_callback(ctx, value, &class_id)) return kBadValue;
  DKV_SslCallbackImpl* record = dkv_sslcb_new_record(ctx, class_id, value);
  if (!record) return kBadValue;
  char text[32];
  snprintf(text, sizeof text, "%s%8.8lx", kRecordPrefix, static_cast<unsigned long>(word_of(record)));
  int32_t code = set_property(ctx, "userData", text);
  if (code == 0) code = call_provider("setGlobalProperty", {property, kPseudoComponent}, nullptr);
  if (code != 0) dkv_sslcb_free_record(record);
  return code;
}

void return_text(obThis* ctx, const char* text) {
  const OT_DATA_NODE result{word_of(ob_dup_string(ctx, text)), OB_FLD_FLAGS_STRING, OT_STRING};
  ot_set_return_val(ctx, &result);
}

// The record's script object, made on first use in the record's session.
OB_OBJECT* script_object(DKV_SslCallbackImpl* record) {
  if (record->object) return record->object;
  OB_LOCAL_SESSION* local = ob_get_local_session(record->ctx);
  if (!local || local->GetContext() != record->ctx) return nullptr;
  OB_OBJECT* made = nullptr;
  if (local->CreateObject(record->class_name, &made) < 0) return nullptr;
  record->object = made;
  return made;
}

}  // namespace

DKV_SslCallbackImpl* dkv_sslcb_new_record(obThis* ctx, uint16_t class_id, const char* class_name) {
  if (!class_name || strlen(class_name) > kClassNameMax) return nullptr;
  auto* record = new (std::nothrow) DKV_SslCallbackImpl{};
  if (!record) return nullptr;
  record->tag_front = record->tag_back = kValidTag;
  record->ctx = ctx;
  record->class_id = class_id;
  strcpy(record->class_name, class_name);
  try {
    std::lock_guard<std::mutex> lock(g_records_mu);
    g_records.insert(record);
  } catch (...) {
    delete record;
    return nullptr;
  }
  return record;
}

void dkv_sslcb_free_record(DKV_SslCallbackImpl* record) {
  {
    std::lock_guard<std::mutex> lock(g_records_mu);
    if (!g_records.erase(record)) return;
  }
  record->tag_front = record->tag_back = 0;
  delete record;
}

DKV_SslCallbackImpl* dkv_sslcb_find_record(const char* user_data) {
  if (!user_data || strncmp(user_data, kRecordPrefix, strlen(kRecordPrefix)) != 0) return nullptr;
  const char* digits = user_data + strlen(kRecordPrefix);
  char* end = nullptr;
  const unsigned long number = strtoul(digits, &end, 16);
  if (end == digits || *end) return nullptr;
  // Only the number itself is compared until it names a known record.
  auto* record = reinterpret_cast<DKV_SslCallbackImpl*>(static_cast<uintptr_t>(number));
  std::lock_guard<std::mutex> lock(g_records_mu);
  return live(record) ? record : nullptr;
}

DKV_SslCallbackImpl* dkv_sslcb_registered() {
  std::vector<std::string> values;
  if (call_provider("getGlobalProperty", {"userData"}, &values) != 0 || values.empty()) return nullptr;
  return dkv_sslcb_find_record(values[0].c_str());
}

namespace {

OT_DATA_NODE text_arg(obThis* ctx, const char* text) {
  char* copy = ob_dup_string(ctx, text ? text : "");
  return {word_of(copy), static_cast<uint16_t>(OB_FLD_FLAGS_STRING | (copy ? 0 : OT_FLAG_NULL)), OT_STRING};
}

// An unbounded string array of the texts, as an argument.
OT_DATA_NODE texts_arg(obThis* ctx, const std::vector<std::string>& texts) {
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
  for (uint32_t i = 0; array && i < texts.size(); ++i) {
    OT_DATA_NODE* element = ot_array_index(ctx, array, i);
    if (!element) break;
    OT_DATA_NODE source = text_arg(ctx, texts[i].c_str());
    source.flags = static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | (source.flags & OT_FLAG_NULL));
    ot_assign_lvalue_any(ctx, element, &source, OT_STRING);
  }
  return {word_of(array), static_cast<uint16_t>(OB_FLD_FLAGS_ARRAY | (array ? 0 : OT_FLAG_NULL)), OT_STRING};
}

// The record's script object's method in the callback class's slot (a
// descendant's method of the same name and arguments takes that slot)
// with the arguments, which the call takes over (they are freed here when
// there is no object); false without object or a run. The result item is
// the caller's to free.
bool call_script(DKV_SslCallbackImpl* record, uint32_t slot, OT_DATA_NODE* args, uint32_t count,
                 OT_DATA_NODE* result) {
  OB_OBJECT* object = script_object(record);
  if (!object) {
    for (uint32_t i = 0; i < count; ++i) ot_free_out_node(record->ctx, &args[i]);
    return false;
  }
  return ob_invoke_static(object, nullptr, slot, count, args, result) == 0;
}

// A callback answering a text: the script's string, or false (no answer)
// for a null one or none.
bool text_answer(DKV_SslCallbackImpl* record, uint32_t slot, OT_DATA_NODE* args, uint32_t count,
                 std::string* answer) {
  answer->clear();
  OT_DATA_NODE result{};
  if (!call_script(record, slot, args, count, &result)) return false;
  const char* text = !(result.flags & OT_FLAG_NULL) && result.type == OT_STRING
                         ? static_cast<const char*>(ot_get_valptr(record->ctx, &result))
                         : nullptr;
  if (text) answer->assign(text);
  ot_free_out_node(record->ctx, &result);
  return text != nullptr;
}

}  // namespace

int32_t dkv_sslcb_trust_verify(DKV_SslCallbackImpl* record, const char* session_info, int32_t reason) {
  if (!record) return 0;
  OT_DATA_NODE args[2] = {text_arg(record->ctx, session_info),
                          {static_cast<uint32_t>(reason), OB_FLD_FLAGS_LONG, OT_LONG}};
  OT_DATA_NODE result{};
  if (!call_script(record, KV_SYSSLOT_SSLCALLBACK_TRUSTVERIFY, args, 2, &result)) return 0;
  const bool trusted = !(result.flags & OT_FLAG_NULL) && result.type == OT_LONG && static_cast<int32_t>(result.value) == 1;
  ot_free_out_node(record->ctx, &result);
  return trusted ? 1 : 0;
}

bool dkv_sslcb_certificate_label(DKV_SslCallbackImpl* record, const char* session_info,
                                 const std::vector<std::string>& labels, std::string* label) {
  label->clear();
  if (!record) return false;
  OT_DATA_NODE args[2] = {text_arg(record->ctx, session_info), texts_arg(record->ctx, labels)};
  return text_answer(record, KV_SYSSLOT_SSLCALLBACK_GETCERTIFICATELABEL, args, 2, label);
}

bool dkv_sslcb_pin(DKV_SslCallbackImpl* record, const char* session_info, bool timed_out, std::string* pin) {
  pin->clear();
  if (!record) return false;
  OT_DATA_NODE args[2] = {text_arg(record->ctx, session_info),
                          {timed_out ? 1u : 0u, OB_FLD_FLAGS_INT, OT_BOOLEAN}};
  return text_answer(record, KV_SYSSLOT_SSLCALLBACK_GETPIN, args, 2, pin);
}

bool dkv_sslcb_credential_attribute(DKV_SslCallbackImpl* record, const char* session_info, const char* attribute,
                                    const std::vector<std::string>& values, std::string* value) {
  value->clear();
  if (!record) return false;
  OT_DATA_NODE args[3] = {text_arg(record->ctx, session_info), text_arg(record->ctx, attribute),
                          texts_arg(record->ctx, values)};
  return text_answer(record, KV_SYSSLOT_SSLCALLBACK_GETCREDENTIALATTRIBUTE, args, 3, value);
}

int32_t dkv_sslcb_destroy(DKV_SslCallbackImpl* record) {
  if (!record) return 0;
  call_provider("setGlobalProperty", {"userData", kDestroyedMark}, nullptr);
  if (record->object) {
    ob_destroy_obinst(record->ctx, record->object);
    record->object = nullptr;
  }
  dkv_sslcb_free_record(record);
  return 0;
}

int32_t dkv_sslsp_set_global_property(obThis* ctx, const char* property, const char* value) {
  if (!property || !value) return kNullArgument;
  return set_property(ctx, property, value);
}

int32_t dkv_sslsp_get_global_property(const char* property, std::vector<std::string>* values) {
  if (!property) return kNullArgument;
  return call_provider("getGlobalProperty", {property}, values);
}

extern "C" {

KVEXPORT int32_t KVAPI KVSSLSP_SetGlobalProperty(obThis* ctx, uint32_t argc) {
  if (argc != 2) return -1;  // no result
  bool property_null = false, value_null = false;
  const char* property = ostrel_next_text(ctx, &property_null);
  const char* value = ostrel_next_text(ctx, &value_null);
  if (property_null || value_null) {
    ot_set_return_null(ctx, OT_LONG);
    return 1;
  }
  if (!property || !*property || !value || !*value) {
    ostrel_return_long(ctx, kNullArgument);
    return 1;
  }
  ostrel_return_long(ctx, dkv_sslsp_set_global_property(ctx, property, value));
  return 1;
}

KVEXPORT int32_t KVAPI KVSSLSP_GetGlobalProperty(obThis* ctx, uint32_t argc) {
  if (argc != 2) return -1;  // no result
  bool property_null = false;
  const char* property = ostrel_next_text(ctx, &property_null);
  OT_DATA_NODE* target = ot_get_next_lvalue_arg(ctx, nullptr);
  OT_REFPAK* packet = target && !(target->flags & OT_FLAG_NULL) && (target->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK
                          ? reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(target->value))
                          : nullptr;
  if (property_null || !property || !packet) {
    ostrel_return_long(ctx, kNullArgument);
    return 1;
  }
  std::vector<std::string> values;
  const int32_t code = dkv_sslsp_get_global_property(property, &values);
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
  for (uint32_t i = 0; array && i < values.size(); ++i) {
    OT_DATA_NODE* element = ot_array_index(ctx, array, i);
    if (!element) break;
    char* copy = ob_dup_string(ctx, values[i].c_str());
    OT_DATA_NODE source{word_of(copy), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | (copy ? 0 : OT_FLAG_NULL)), OT_STRING};
    ot_assign_lvalue_any(ctx, element, &source, OT_STRING);
  }
  if (array) ot_assign_ref_array(ctx, packet, array, 0);
  ostrel_return_long(ctx, code);
  return 1;
}

// The callback class's own methods, which a descendant overrides: no
// label, no PIN, no attribute value, and no answer on trust.
KVEXPORT int32_t KVAPI KVSSLCB_GetCertLabels(obThis* ctx, uint32_t) {
  return_text(ctx, "");
  return 1;
}
KVEXPORT int32_t KVAPI KVSSLCB_GetPin(obThis* ctx, uint32_t) {
  return_text(ctx, "");
  return 1;
}
KVEXPORT int32_t KVAPI KVSSLCB_GetCredentialAttribute(obThis* ctx, uint32_t) {
  return_text(ctx, "");
  return 1;
}
KVEXPORT int32_t KVAPI KVSSLCB_TrustVerify(obThis* ctx, uint32_t) {
  ostrel_return_long(ctx, -99);
  return 1;
}

}  // extern "C"
