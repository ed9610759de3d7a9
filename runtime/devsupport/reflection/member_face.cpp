// The interface faces of script, variable and cardinality definitions: each
// operation forwards to the definition face and converts its answer (texts
// as KVIString, definitions with a reference for the caller, lists as list
// objects).
#include <stdlib.h>

#include "devsupport/reflection/type_def_local.h"

namespace {


// --- KVIScriptDef ---
OB_SCRIPT_DEF* script_of(KVI_DEF_FACE* self) { return static_cast<OB_SCRIPT_DEF*>(self); }
const OB_SCRIPT_DEF_OPS* sops(KVI_DEF_FACE* self) {
  return reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(script_of(self)->OB_DEF_OBJECT::ops);
}
int32_t KVAPI s_query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  if (!iid || !out || !KVUtil_IsEqualKVIID(iid, &IID_KVIScriptDef)) return 0;
  *out = self;
  return 1;
}
uint32_t KVAPI s_add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(script_of(self)); }
uint32_t KVAPI s_release(KVI_DEF_FACE* self) { return ob_def_release(script_of(self)); }
int32_t s_text(KVI_DEF_FACE* self, OB_SCRIPT_TEXT_FN op, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  char* answer = nullptr;
  int32_t status = op(script_of(self), &answer);
  return ob_face_text(script_of(self), status, answer, out);
}
int32_t s_word(KVI_DEF_FACE* self, OB_SCRIPT_WORD_FN op, uint32_t* out) { return out ? op(script_of(self), out) : KVRESULT_FAIL; }

int32_t KVAPI s_name(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->name, out); }
int32_t KVAPI s_second(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->second_text, out); }
int32_t KVAPI s_kind(KVI_DEF_FACE* self, uint32_t* out) { return s_word(self, sops(self)->kind, out); }
int32_t KVAPI s_return_type(KVI_DEF_FACE* self, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(sops(self)->return_type(script_of(self), out), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_return_card(KVI_DEF_FACE* self, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(sops(self)->return_cardinality(script_of(self), out), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_proto(KVI_DEF_FACE* self, uint16_t* out) {
  return out ? sops(self)->proto_index(script_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_source(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->source, out); }
int32_t KVAPI s_scripted(KVI_DEF_FACE* self, uint32_t* out) { return s_word(self, sops(self)->scripted, out); }
int32_t KVAPI s_locally_defined(KVI_DEF_FACE* self, uint32_t* out) {
  return s_word(self, sops(self)->locally_defined, out);
}
int32_t KVAPI s_locally_scripted(KVI_DEF_FACE* self, uint32_t* out) {
  return s_word(self, sops(self)->locally_scripted, out);
}
int32_t KVAPI s_external(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->external_function, out); }
int32_t KVAPI s_system(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->system_function, out); }
int32_t KVAPI s_alias(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->alias_name, out); }
int32_t KVAPI s_event_name(KVI_DEF_FACE* self, KVIString** out) { return s_text(self, sops(self)->event_id_name, out); }
int32_t KVAPI s_event_id(KVI_DEF_FACE* self, int32_t* out) {
  return out ? sops(self)->event_id(script_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_rpc(KVI_DEF_FACE* self, uint32_t* out) { return s_word(self, sops(self)->rpc, out); }
int32_t KVAPI s_external_event(KVI_DEF_FACE* self, uint32_t* out) {
  return s_word(self, sops(self)->external_event, out);
}
int32_t KVAPI s_arg_count(KVI_DEF_FACE* self, int32_t* out) {
  return out ? sops(self)->argument_count(script_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_argument(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(sops(self)->argument(script_of(self), index, out), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_argument_list(KVI_DEF_FACE* self, KVIDefList** out) {
  OB_SCRIPT_DEF* def = script_of(self);
  return ob_face_list(
      CreateKVIVariableDefList,
      [&](uint32_t* n) {
        int32_t count = 0;
        int32_t status = sops(self)->argument_count(def, &count);
        *n = count > 0 ? (uint32_t)count : 0;
        return status;
      },
      [&](KVI_DEF_FACE*** a) { return sops(self)->arguments(def, a); }, out);
}
int32_t KVAPI s_local_count(KVI_DEF_FACE* self, uint32_t* out) { return s_word(self, sops(self)->local_count, out); }
int32_t KVAPI s_local(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(sops(self)->local(script_of(self), index, out), out) : KVRESULT_FAIL;
}
int32_t KVAPI s_local_list(KVI_DEF_FACE* self, KVIDefList** out) {
  OB_SCRIPT_DEF* def = script_of(self);
  return ob_face_list(
      CreateKVIVariableDefList, [&](uint32_t* n) { return sops(self)->local_count(def, n); },
      [&](KVI_DEF_FACE*** a) { return sops(self)->locals(def, a); }, out);
}
int32_t KVAPI s_access(KVI_DEF_FACE* self, uint32_t* out) { return s_word(self, sops(self)->access, out); }

// The property sets: the name of a by-name request read through its text
// object; a failure of that read or of the request answers KVRESULT_FAIL
// for scripts and classes, its own status for variables.
template <typename D, typename Ops>
struct PropertyFace {
  static int32_t KVAPI name(KVI_DEF_FACE* self, uint32_t n, KVIString** out) {
    if (!out) return KVRESULT_FAIL;
    D* def = static_cast<D*>(self);
    char* answer = nullptr;
    int32_t status = reinterpret_cast<const Ops*>(def->OB_DEF_OBJECT::ops)->property_name(def, n, &answer);
    return ob_face_text(def, status, answer, out);
  }
  static int32_t KVAPI value(KVI_DEF_FACE* self, uint32_t n, KVIString** out) {
    if (!out) return KVRESULT_FAIL;
    D* def = static_cast<D*>(self);
    char* answer = nullptr;
    int32_t status = reinterpret_cast<const Ops*>(def->OB_DEF_OBJECT::ops)->property_value(def, n, &answer);
    return ob_face_text(def, status, answer, out);
  }
  template <bool kOwnStatus>
  static int32_t KVAPI by_name(KVI_DEF_FACE* self, uint32_t n, KVIString* name, KVIString** out) {
    const char* text = nullptr;
    if (!out || !name) return KVRESULT_FAIL;
    int32_t read = name->ops->GetBuffer(name, &text);
    if (read < 0) return kOwnStatus ? read : KVRESULT_FAIL;
    D* def = static_cast<D*>(self);
    char* answer = nullptr;
    int32_t status = reinterpret_cast<const Ops*>(def->OB_DEF_OBJECT::ops)->property_by_name(def, &n, text, &answer);
    if (status < 0) {
      ob_def_free_text(def, answer);
      return kOwnStatus ? status : KVRESULT_FAIL;
    }
    return ob_face_text(def, status, answer, out);
  }
  static int32_t KVAPI count(KVI_DEF_FACE* self, uint32_t* out) {
    D* def = static_cast<D*>(self);
    return out ? reinterpret_cast<const Ops*>(def->OB_DEF_OBJECT::ops)->property_count(def, out) : KVRESULT_FAIL;
  }
};
using ScriptProperties = PropertyFace<OB_SCRIPT_DEF, OB_SCRIPT_DEF_OPS>;
using VariableProperties = PropertyFace<OB_VARIABLE_DEF, OB_VARIABLE_DEF_OPS>;

// --- KVIVariableDef ---
OB_VARIABLE_DEF* var_of(KVI_DEF_FACE* self) { return static_cast<OB_VARIABLE_DEF*>(self); }
const OB_VARIABLE_DEF_OPS* vops(KVI_DEF_FACE* self) {
  return reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(var_of(self)->OB_DEF_OBJECT::ops);
}
int32_t KVAPI v_query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  if (!iid || !out || !KVUtil_IsEqualKVIID(iid, &IID_KVIVariableDef)) return 0;
  *out = self;
  return 1;
}
uint32_t KVAPI v_add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(var_of(self)); }
uint32_t KVAPI v_release(KVI_DEF_FACE* self) { return ob_def_release(var_of(self)); }
int32_t v_word(KVI_DEF_FACE* self, OB_VAR_WORD_FN op, uint32_t* out) { return out ? op(var_of(self), out) : KVRESULT_FAIL; }
int32_t KVAPI v_name(KVI_DEF_FACE* self, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  char* answer = nullptr;
  int32_t status = vops(self)->name(var_of(self), &answer);
  return ob_face_text(var_of(self), status, answer, out);
}
int32_t KVAPI v_type(KVI_DEF_FACE* self, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(vops(self)->type(var_of(self), out), out) : KVRESULT_FAIL;
}
int32_t KVAPI v_card_value(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->cardinality_value, out); }
int32_t KVAPI v_card(KVI_DEF_FACE* self, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(vops(self)->cardinality(var_of(self), out), out) : KVRESULT_FAIL;
}
// The initial value as a value object of an interface session over the
// definition's runtime context; the session objects go whatever happened.
int32_t KVAPI v_initial(KVI_DEF_FACE* self, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_VARIABLE_DEF* def = var_of(self);
  obThis* ctx = def->runtime ? def->runtime->context : nullptr;
  KVISessionRuntime* runtime = nullptr;
  void* session = nullptr;
  KVIValueRuntime* value = nullptr;
  OT_DATA_NODE* item = nullptr;
  int32_t status = ctx ? CreateKVISessionRuntime(ctx, &runtime) : KVRESULT_FAIL;
  if (status == 0) status = kvi_query(runtime, &IID_KVISession, &session);
  if (status == 0) status = vops(self)->initial_value(def, &item);
  if (status == 0) status = CreateKVIValueRuntime(item, session, &value);
  if (status == 0) status = kvi_query(value, &IID_KVIValue, out);
  if (value) kvi_release(value);
  if (session) kvi_release(session);
  if (runtime) kvi_release(runtime);
  return status;
}
int32_t KVAPI v_overrides(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->overrides_ancestor, out); }
int32_t KVAPI v_read(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->read_access, out); }
int32_t KVAPI v_write(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->write_access, out); }
int32_t KVAPI v_constant(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->constant, out); }
int32_t KVAPI v_convention(KVI_DEF_FACE* self, uint32_t* out) {
  return v_word(self, vops(self)->calling_convention, out);
}
int32_t KVAPI v_kind(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->kind, out); }
int32_t KVAPI v_locally_defined(KVI_DEF_FACE* self, uint32_t* out) {
  return v_word(self, vops(self)->locally_defined, out);
}
int32_t KVAPI v_user_defined(KVI_DEF_FACE* self, uint32_t* out) { return v_word(self, vops(self)->user_defined, out); }
int32_t KVAPI v_dims(KVI_DEF_FACE* self, int32_t* out) {
  return out ? vops(self)->dimension_count(var_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI v_bounds(KVI_DEF_FACE* self, uint32_t n, int32_t out[2]) {
  return out ? vops(self)->dimension_bounds(var_of(self), n, out) : KVRESULT_FAIL;
}

// --- KVIVariableCardinalityDef ---
OB_CARDINALITY_DEF* card_of(KVI_DEF_FACE* self) { return static_cast<OB_CARDINALITY_DEF*>(self); }
const OB_CARDINALITY_DEF_OPS* cops(KVI_DEF_FACE* self) {
  return reinterpret_cast<const OB_CARDINALITY_DEF_OPS*>(card_of(self)->OB_DEF_OBJECT::ops);
}
int32_t KVAPI k_query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  if (!iid || !out || !KVUtil_IsEqualKVIID(iid, &IID_KVIVariableCardinalityDef)) return 0;
  *out = self;
  return 1;
}
uint32_t KVAPI k_add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(card_of(self)); }
uint32_t KVAPI k_release(KVI_DEF_FACE* self) { return ob_def_release(card_of(self)); }
int32_t KVAPI k_cardinality(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? cops(self)->cardinality(card_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI k_lower(KVI_DEF_FACE* self, uint32_t n, int32_t* out) {
  return out ? cops(self)->lower(card_of(self), n, out) : KVRESULT_FAIL;
}
int32_t KVAPI k_upper(KVI_DEF_FACE* self, uint32_t n, int32_t* out) {
  return out ? cops(self)->upper(card_of(self), n, out) : KVRESULT_FAIL;
}
int32_t KVAPI k_dims(KVI_DEF_FACE* self, int32_t* out) {
  return out ? cops(self)->dimension_count(card_of(self), out) : KVRESULT_FAIL;
}

}  // namespace

const KVIScriptDefOps kScriptFaceOps = {s_query,
                                        s_add_ref,
                                        s_release,
                                        s_name,
                                        s_second,
                                        s_kind,
                                        s_return_type,
                                        s_return_card,
                                        s_proto,
                                        s_source,
                                        s_scripted,
                                        s_locally_defined,
                                        s_locally_scripted,
                                        s_external,
                                        s_system,
                                        s_alias,
                                        s_event_name,
                                        s_event_id,
                                        s_rpc,
                                        s_external_event,
                                        s_arg_count,
                                        s_argument,
                                        s_argument_list,
                                        s_local_count,
                                        s_local,
                                        s_local_list,
                                        s_access,
                                        ScriptProperties::name,
                                        ScriptProperties::value,
                                        ScriptProperties::by_name<false>,
                                        ScriptProperties::count};
const KVIVariableDefOps kVariableFaceOps = {v_query,
                                            v_add_ref,
                                            v_release,
                                            v_name,
                                            v_type,
                                            v_card_value,
                                            v_card,
                                            v_initial,
                                            v_overrides,
                                            v_read,
                                            v_write,
                                            v_constant,
                                            v_convention,
                                            v_kind,
                                            v_locally_defined,
                                            v_user_defined,
                                            v_dims,
                                            v_bounds,
                                            VariableProperties::name,
                                            VariableProperties::value,
                                            VariableProperties::by_name<true>,
                                            VariableProperties::count};
const KVIVariableCardinalityDefOps kCardinalityFaceOps = {k_query,   k_add_ref, k_release, k_cardinality,
                                                          k_lower,   k_upper,   k_dims};

extern "C" {
const KVIID IID_KVIScriptDef = {0x4B564900, 0x0144, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x44, 0x01}};
const KVIID IID_KVIVariableDef = {0x4B564900, 0x0145, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x45, 0x01}};
const KVIID IID_KVIVariableCardinalityDef = {0x4B564900, 0x0145, 0x4B56,
                                            {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x45, 0x02}};
}
