// The native bodies of the script, variable and cardinality script classes
// and of the class definition's variable and script routines. Each reads
// the definition in field 0 of the object the call runs on; what cannot be
// answered is a null result, a property that does not apply answers 0 or
// false.
#include <vector>

#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "devsupport/reflection/script_bodies.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvobinst.h"
#include "kvstg.h"
#include "kvsysclass.h"

using namespace reflect_body;

namespace {

OB_SCRIPT_DEF* current_script(obThis* ctx) { return static_cast<OB_SCRIPT_DEF*>(current_def(ctx)); }
OB_VARIABLE_DEF* current_variable(obThis* ctx) { return static_cast<OB_VARIABLE_DEF*>(current_def(ctx)); }
OB_CARDINALITY_DEF* current_cardinality(obThis* ctx) { return static_cast<OB_CARDINALITY_DEF*>(current_def(ctx)); }
OB_CLASS_DEF_OBJ* current_class(obThis* ctx) { return static_cast<OB_CLASS_DEF_OBJ*>(current_def(ctx)); }

const OB_SCRIPT_DEF_OPS* ops(OB_SCRIPT_DEF* d) { return reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(d->OB_DEF_OBJECT::ops); }
const OB_VARIABLE_DEF_OPS* ops(OB_VARIABLE_DEF* d) {
  return reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(d->OB_DEF_OBJECT::ops);
}
const OB_CARDINALITY_DEF_OPS* ops(OB_CARDINALITY_DEF* d) {
  return reinterpret_cast<const OB_CARDINALITY_DEF_OPS*>(d->OB_DEF_OBJECT::ops);
}
const OB_CLASS_DEF_OPS* ops(OB_CLASS_DEF_OBJ* d) { return reinterpret_cast<const OB_CLASS_DEF_OPS*>(d->OB_DEF_OBJECT::ops); }

// A text answer: null without a definition or when not found.
template <typename D, typename Op>
int32_t text_body(obThis* ctx, D* def, Op op) {
  char* text = nullptr;
  int32_t status = def ? (ops(def)->*op)(def, &text) : OB_E_DEF_NOT_FOUND;
  return_text(ctx, text ? text : "", !def || status == OB_E_DEF_NOT_FOUND);
  if (def) ob_def_free_text(def, text);
  return 1;
}

// A word answer as a boolean or as a value of a system enumeration: null
// without a definition or when not found; 0 when it does not apply.
template <typename D, typename Op>
int32_t word_body(obThis* ctx, D* def, Op op, uint16_t enumeration = 0) {
  uint32_t value = 0;
  int32_t status = def ? (ops(def)->*op)(def, &value) : OB_E_DEF_NOT_FOUND;
  bool null = !def || status == OB_E_DEF_NOT_FOUND;
  if (status == OB_E_DEF_NOT_APPLICABLE || status == OB_E_DEF_NOT_SUPPORTED) value = 0;
  if (enumeration)
    ot_set_return_enum(ctx, enumeration, value, null);
  else
    peer_return_bool(ctx, value != 0, null);
  return 1;
}

// A type definition's script object, typed as a type definition.
int32_t type_body(obThis* ctx, OB_DEF_OBJECT* type_def) {
  OB_OBJECT* object = type_def ? ob_def_script_object(type_def, ctx) : nullptr;
  peer_return_object(ctx, object, KV_SYSCLASS_TYPEDEFINITION);
  return 1;
}

OB_DEF_OBJECT* face_def(KVI_DEF_FACE* face, OB_DEF_OBJECT* (*of)(KVI_DEF_FACE*)) { return face ? of(face) : nullptr; }
OB_DEF_OBJECT* variable_of(KVI_DEF_FACE* f) { return static_cast<OB_VARIABLE_DEF*>(f); }
OB_DEF_OBJECT* script_of(KVI_DEF_FACE* f) { return static_cast<OB_SCRIPT_DEF*>(f); }

// The items of the lists the routines below hand out.
OB_DEF_OBJECT* argument_of(OB_SCRIPT_DEF* def, uint32_t i) {
  KVI_DEF_FACE* f = nullptr;
  ops(def)->argument(def, i, &f);
  return face_def(f, variable_of);
}
OB_DEF_OBJECT* local_of(OB_SCRIPT_DEF* def, uint32_t i) {
  KVI_DEF_FACE* f = nullptr;
  ops(def)->local(def, i, &f);
  return face_def(f, variable_of);
}
OB_DEF_OBJECT* variable_of(OB_CLASS_DEF_OBJ* def, uint32_t i) {
  KVI_DEF_FACE* f = nullptr;
  ops(def)->variable(def, i, &f);
  return face_def(f, variable_of);
}
OB_DEF_OBJECT* script_of(OB_CLASS_DEF_OBJ* def, uint32_t i) {
  KVI_DEF_FACE* f = nullptr;
  ops(def)->script(def, i, &f);
  return face_def(f, script_of);
}
int32_t dimension_total(OB_CARDINALITY_DEF* def, uint32_t* n) {
  *n = def->dimension_count > 0 ? (uint32_t)def->dimension_count : 0;
  return 0;
}
int32_t argument_total(OB_SCRIPT_DEF* def, uint32_t* n) {
  int32_t count = 0;
  int32_t status = ops(def)->argument_count(def, &count);
  *n = count > 0 ? (uint32_t)count : 0;
  return status;
}

}  // namespace

extern "C" {

// --- scriptdefinition ---
KVEXPORT int32_t KVAPI ScriptDef_GetName(obThis* ctx, uint32_t) {
  return text_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::name);
}
KVEXPORT int32_t KVAPI ScriptDef_GetSource(obThis* ctx, uint32_t) {
  return text_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::source);
}
KVEXPORT int32_t KVAPI ScriptDef_GetExternalUserFunction(obThis* ctx, uint32_t) {
  return text_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::external_function);
}
KVEXPORT int32_t KVAPI ScriptDef_GetSystemFunction(obThis* ctx, uint32_t) {
  return text_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::system_function);
}
KVEXPORT int32_t KVAPI ScriptDef_GetAliasName(obThis* ctx, uint32_t) {
  return text_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::alias_name);
}
KVEXPORT int32_t KVAPI ScriptDef_GetEventIdName(obThis* ctx, uint32_t) {
  return text_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::event_id_name);
}
KVEXPORT int32_t KVAPI ScriptDef_GetKind(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::kind, KV_SYSENUM_SCRIPTKIND);
}
KVEXPORT int32_t KVAPI ScriptDef_GetAccess(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::access, KV_SYSENUM_VARACCESS);
}
KVEXPORT int32_t KVAPI ScriptDef_GetIsScripted(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::scripted);
}
KVEXPORT int32_t KVAPI ScriptDef_GetIsLocallyScripted(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::locally_scripted);
}
KVEXPORT int32_t KVAPI ScriptDef_GetIsLocallyDefined(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::locally_defined);
}
KVEXPORT int32_t KVAPI ScriptDef_GetIsRPCFunction(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::rpc);
}
KVEXPORT int32_t KVAPI ScriptDef_GetIsExternalEvent(obThis* ctx, uint32_t) {
  return word_body(ctx, current_script(ctx), &OB_SCRIPT_DEF_OPS::external_event);
}
KVEXPORT int32_t KVAPI ScriptDef_GetEventId(obThis* ctx, uint32_t) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  int32_t id = -1;
  int32_t status = def ? ops(def)->event_id(def, &id) : OB_E_DEF_NOT_FOUND;
  peer_return_long(ctx, id, status == OB_E_DEF_NOT_FOUND);
  return 1;
}
KVEXPORT int32_t KVAPI ScriptDef_GetReturnType(obThis* ctx, uint32_t) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  KVI_DEF_FACE* type = nullptr;
  if (def) ops(def)->return_type(def, &type);
  return type_body(ctx, ob_type_def_of_face(type));
}
KVEXPORT int32_t KVAPI ScriptDef_GetArgument(obThis* ctx, uint32_t argc) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  return item_body(ctx, argc, def, KV_SYSCLASS_VARIABLEDEFINITION, [def](uint32_t i) { return argument_of(def, i); });
}
KVEXPORT int32_t KVAPI ScriptDef_GetArgumentList(obThis* ctx, uint32_t) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  return list_body(
      ctx, def, KV_SYSCLASS_VARIABLEDEFINITION,
      [def](uint32_t* n) { return argument_total(def, n); },
      [def](uint32_t i) { return argument_of(def, i); });
}
KVEXPORT int32_t KVAPI ScriptDef_GetLocalVariable(obThis* ctx, uint32_t argc) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  return item_body(ctx, argc, def, KV_SYSCLASS_VARIABLEDEFINITION, [def](uint32_t i) { return local_of(def, i); });
}
KVEXPORT int32_t KVAPI ScriptDef_GetLocalVariableList(obThis* ctx, uint32_t) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  return list_body(
      ctx, def, KV_SYSCLASS_VARIABLEDEFINITION, [def](uint32_t* n) { return ops(def)->local_count(def, n); },
      [def](uint32_t i) { return local_of(def, i); });
}
KVEXPORT int32_t KVAPI ScriptDef_ArgsUpperBound(obThis* ctx, uint32_t argc) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* n) { return argument_total(def, n); });
}
KVEXPORT int32_t KVAPI ScriptDef_LocsUpperBound(obThis* ctx, uint32_t argc) {
  OB_SCRIPT_DEF* def = current_script(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* n) { return ops(def)->local_count(def, n); });
}

// --- variabledefinition ---
KVEXPORT int32_t KVAPI VariableDef_GetName(obThis* ctx, uint32_t) {
  return text_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::name);
}
KVEXPORT int32_t KVAPI VariableDef_GetOverridesAncestorValue(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::overrides_ancestor);
}
KVEXPORT int32_t KVAPI VariableDef_GetReadAccess(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::read_access, KV_SYSENUM_VARACCESS);
}
KVEXPORT int32_t KVAPI VariableDef_GetWriteAccess(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::write_access, KV_SYSENUM_VARACCESS);
}
KVEXPORT int32_t KVAPI VariableDef_GetIsConstant(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::constant);
}
KVEXPORT int32_t KVAPI VariableDef_GetArgumentKind(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::calling_convention, KV_SYSENUM_ARGCALLINGCONVENTION);
}
KVEXPORT int32_t KVAPI VariableDef_GetKind(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::kind, KV_SYSENUM_VARIABLEKIND);
}
KVEXPORT int32_t KVAPI VariableDef_GetIsUserDefined(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::user_defined);
}
KVEXPORT int32_t KVAPI VariableDef_GetIsControl(obThis* ctx, uint32_t) {
  return word_body(ctx, current_variable(ctx), &OB_VARIABLE_DEF_OPS::control);
}
KVEXPORT int32_t KVAPI VariableDef_GetTypeInfo(obThis* ctx, uint32_t) {
  OB_VARIABLE_DEF* def = current_variable(ctx);
  KVI_DEF_FACE* type = nullptr;
  if (def) ops(def)->type(def, &type);
  return type_body(ctx, ob_type_def_of_face(type));
}
// The initial value: the definition's freshly made item handed over to the
// return slot with its heap data (the next request makes it again); a
// kind without one answers a null any.
KVEXPORT int32_t KVAPI VariableDef_GetInitialValue(obThis* ctx, uint32_t) {
  OB_VARIABLE_DEF* def = current_variable(ctx);
  OT_DATA_NODE* item = nullptr;
  if (def && ops(def)->initial_value(def, &item) == 0 && item) {
    OT_DATA_NODE answer = *item;
    *item = OT_DATA_NODE{0, 0, 0};
    ot_set_return_val(ctx, &answer);
  } else {
    OT_DATA_NODE none{0, OT_FLAG_NULL, OT_ANY};
    ot_set_return_val(ctx, &none);
  }
  return 1;
}
KVEXPORT int32_t KVAPI VariableDef_GetCardinality(obThis* ctx, uint32_t) {
  OB_VARIABLE_DEF* def = current_variable(ctx);
  KVI_DEF_FACE* card = nullptr;
  if (def) ops(def)->cardinality(def, &card);
  OB_CARDINALITY_DEF* c = static_cast<OB_CARDINALITY_DEF*>(card);
  // A cardinality reaches its script object without a reference of its own.
  OB_OBJECT* object = c ? c->OB_DEF_OBJECT::ops->get_script_object(c, ctx) : nullptr;
  peer_return_object(ctx, object, KV_SYSCLASS_VARIABLECARDINALITYDEFINITION);
  return 1;
}

// --- variablecardinalitydefinition ---
KVEXPORT int32_t KVAPI VariableCardinalityDef_GetCardinality(obThis* ctx, uint32_t) {
  return word_body(ctx, current_cardinality(ctx), &OB_CARDINALITY_DEF_OPS::cardinality,
                   KV_SYSENUM_VARIABLECARDINALITYTYPE);
}
KVEXPORT int32_t KVAPI VariableCardinalityDef_UpperBound(obThis* ctx, uint32_t argc) {
  OB_CARDINALITY_DEF* def = current_cardinality(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* n) { return dimension_total(def, n); });
}

// Dimension i (zero-based) of a cardinality; an unbounded array's single
// dimension is (0, 0) on every request.
OB_DEF_OBJECT* dimension_of(OB_CARDINALITY_DEF* def, uint32_t i) {
  KVI_DEF_FACE* f = nullptr;
  ops(def)->bounds(def, i + 1, &f);
  OB_ARRAY_BOUNDS_DEF* b = ob_array_bounds_of_face(f);
  if (b && def->cardinality == 1) b->lower = b->upper = 0;
  return b;
}
KVEXPORT int32_t KVAPI VariableCardinalityDef_GetArrayDefn(obThis* ctx, uint32_t argc) {
  OB_CARDINALITY_DEF* def = current_cardinality(ctx);
  return item_body(ctx, argc, def, KV_SYSCLASS_ARRAYBOUNDS, [def](uint32_t i) { return dimension_of(def, i); });
}
KVEXPORT int32_t KVAPI VariableCardinalityDef_GetArrayDefns(obThis* ctx, uint32_t) {
  OB_CARDINALITY_DEF* def = current_cardinality(ctx);
  return list_body(
      ctx, def, KV_SYSCLASS_ARRAYBOUNDS,
      [def](uint32_t* n) { return dimension_total(def, n); },
      [def](uint32_t i) { return dimension_of(def, i); });
}

// --- classdefinition ---
KVEXPORT int32_t KVAPI ClassDef_GetNumScripts(obThis* ctx, uint32_t argc) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* n) { return ops(def)->script_count(def, n); });
}
KVEXPORT int32_t KVAPI ClassDef_GetNumVariables(obThis* ctx, uint32_t argc) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* n) { return ops(def)->variable_count(def, n); });
}
KVEXPORT int32_t KVAPI ClassDef_GetRoutine(obThis* ctx, uint32_t argc) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return item_body(ctx, argc, def, KV_SYSCLASS_SCRIPTDEFINITION, [def](uint32_t i) { return script_of(def, i); });
}
KVEXPORT int32_t KVAPI ClassDef_GetRoutineList(obThis* ctx, uint32_t) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return list_body(
      ctx, def, KV_SYSCLASS_SCRIPTDEFINITION, [def](uint32_t* n) { return ops(def)->script_count(def, n); },
      [def](uint32_t i) { return script_of(def, i); });
}
KVEXPORT int32_t KVAPI ClassDef_GetVariable(obThis* ctx, uint32_t argc) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return item_body(ctx, argc, def, KV_SYSCLASS_VARIABLEDEFINITION, [def](uint32_t i) { return variable_of(def, i); });
}
KVEXPORT int32_t KVAPI ClassDef_GetVariableList(obThis* ctx, uint32_t) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return list_body(
      ctx, def, KV_SYSCLASS_VARIABLEDEFINITION, [def](uint32_t* n) { return ops(def)->variable_count(def, n); },
      [def](uint32_t i) { return variable_of(def, i); });
}

KVEXPORT int32_t KVAPI ClassDef_FindMatchingFunction(obThis* ctx, uint32_t) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  OT_DATA_NODE* name = ot_get_next_evaled_arg(ctx);
  OT_DATA_NODE* list = ot_get_next_evaled_arg(ctx);
  bool named = name && !(name->flags & OT_FLAG_NULL) && name->value;
  std::vector<char*> types;
  KVI_DEF_FACE* found = nullptr;
  if (def && named && string_items(ctx, list, &types))
    ops(def)->find_matching(def, (const char*)(uintptr_t)name->value, types.data(), (uint32_t)types.size(), &found);
  for (char* t : types) kvstg_fee(ctx->pool, t);
  OB_DEF_OBJECT* script = face_def(found, script_of);
  peer_return_object(ctx, script ? ob_def_script_object(script, ctx) : nullptr, KV_SYSCLASS_SCRIPTDEFINITION);
  return 1;
}

}  // extern "C"
