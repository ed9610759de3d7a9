// The native bodies of the type, enumeration, enumerated-value and
// array-bounds script classes, the shared lower bound, the type find
// function and the detaching of a definition from its script object. Each
// reads the definition in field 0 of the object the call runs on; none
// raises an error of its own: what cannot be answered is a null result.
#include <kvcrt.h>
#include <string.h>

#include <string>

#include <vector>

#include "core/api/obclass.h"
#include "core/api/obenum.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "devsupport/peers/native_peer.h"
#include "devsupport/reflection/script_bodies.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvobinst.h"
#include "kvstg.h"
#include "kvsysclass.h"

namespace reflect_body {

OB_DEF_OBJECT* current_def(obThis* ctx) { return static_cast<OB_DEF_OBJECT*>(peer_of_current(ctx)); }
OB_TYPE_DEF* current_type(obThis* ctx) { return static_cast<OB_TYPE_DEF*>(current_def(ctx)); }
const OB_TYPE_DEF_OPS* type_ops(OB_TYPE_DEF* def) {
  return reinterpret_cast<const OB_TYPE_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}

void return_text(obThis* ctx, const char* text, bool null) {
  if (null) {
    ot_set_return_null(ctx, OT_STRING);
    return;
  }
  peer_return_text(ctx, text);
}

// A string property: null without a definition or when not found.
int32_t text_property(obThis* ctx, OB_TYPE_TEXT_FN OB_TYPE_DEF_OPS::*op, bool no_type_not_found = false) {
  OB_TYPE_DEF* def = current_type(ctx);
  if (!def) {
    return_text(ctx, nullptr, true);
    return 1;
  }
  char* answer = nullptr;
  int32_t status = (type_ops(def)->*op)(def, &answer);
  bool null = status == OB_E_DEF_NOT_FOUND || (no_type_not_found && status == OB_E_DEF_NO_DATA_TYPE);
  return_text(ctx, answer ? answer : "", null);
  ob_def_free_text(def, answer);
  return 1;
}

// A word property as a boolean, an enumerated value or a long.
enum class As { Boolean, Category };
int32_t word_property(obThis* ctx, OB_TYPE_WORD_FN OB_TYPE_DEF_OPS::*op, As as) {
  OB_TYPE_DEF* def = current_type(ctx);
  uint32_t value = 0;
  int32_t status = def ? (type_ops(def)->*op)(def, &value) : OB_E_DEF_NOT_FOUND;
  bool null = !def || status == OB_E_DEF_NOT_FOUND;
  if (as == As::Boolean)
    peer_return_bool(ctx, value != 0, null);
  else
    ot_set_return_enum(ctx, KV_SYSENUM_TYPECATEGORY, value, null);
  return 1;
}

OB_ENUM_DEF* current_enum(obThis* ctx) { return static_cast<OB_ENUM_DEF*>(current_def(ctx)); }
const OB_ENUM_DEF_OPS* enum_ops(OB_ENUM_DEF* def) {
  return reinterpret_cast<const OB_ENUM_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}

// The dimension argument of a bound routine: false (with the result set)
// when it was given null.
bool dimension(obThis* ctx, uint32_t argc, int32_t* dim) {
  *dim = 1;
  if (argc < 1) return true;
  int32_t null = 0;
  *dim = ot_get_longarg(ctx, &null);
  if (null) peer_return_long(ctx, 0, 1);
  return !null;
}

// The zero-based index an item routine's (count, indices) arguments select:
// with one index its first item minus 1, else 0. False when the count is
// null.
bool item_index(obThis* ctx, uint32_t* index) {
  *index = 0;
  int32_t null = 0;
  uint16_t count = ot_get_uintarg(ctx, &null);
  if (null) return false;
  OT_DATA_NODE* indices = ot_get_next_evaled_arg(ctx);
  if (count != 1 || !indices || !(indices->flags & OT_FLAG_ARRAY) || !indices->value) return true;
  OT_DATA_NODE* first = ot_array_index(ctx, (OB_NARRAY*)(uintptr_t)indices->value, 0);
  if (first && !(first->flags & OT_FLAG_NULL)) *index = first->value - 1;
  return true;
}

// An object reference of the class that is not null and refers to no
// object.
void return_empty_reference(obThis* ctx, uint16_t cls) {
  OT_DATA_NODE item{0, (uint16_t)OT_WITH_STYLE(0, OT_STYLE_HEAP), cls};
  ot_set_return_val(ctx, &item);
}

bool string_items(obThis* ctx, OT_DATA_NODE* array, std::vector<char*>* names) {
  if (!array || !(array->flags & OT_FLAG_ARRAY)) return false;
  OB_NARRAY* a = (OB_NARRAY*)(uintptr_t)array->value;
  uint32_t count = a ? ot_array_num_items(ctx, a) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE* item = ot_array_index(ctx, a, i);
    bool ok = item && item->type == OT_STRING && !(item->flags & OT_FLAG_NULL) && item->value;
    char* copy = ok ? kvstg_strdup(ctx->pool, (const char*)(uintptr_t)item->value, ctx->value_subpool) : nullptr;
    if (!copy) {
      for (char* n : *names) kvstg_fee(ctx->pool, n);
      names->clear();
      return false;
    }
    names->push_back(copy);
  }
  return true;
}

typedef OB_OBJECT* (*FindFn)(obThis* session, const char* name, const char* const* names, uint32_t count);

// A find function: (name [, library names]); the definition's script object
// typed as the class given, null when the name is null, the list fails or
// nothing is found. A protected session does not reach library files.
int32_t find_body(obThis* ctx, uint32_t argc, FindFn lookup, const char* function, uint16_t result_class) {
  OT_DATA_NODE* name = ot_get_next_evaled_arg(ctx);
  bool named = name && !(name->flags & OT_FLAG_NULL) && name->value;
  std::vector<char*> names;
  bool listed = true;
  if (named && argc > 1) {
    if (peer_refuse_protected(ctx, function)) {
      peer_return_object(ctx, nullptr, result_class);
      return 1;
    }
    listed = string_items(ctx, ot_get_next_evaled_arg(ctx), &names);
  }
  OB_OBJECT* found = nullptr;
  if (named && listed)
    found = lookup(ctx, (const char*)(uintptr_t)name->value, (const char* const*)names.data(), (uint32_t)names.size());
  for (char* n : names) kvstg_fee(ctx->pool, n);
  peer_return_object(ctx, found, result_class);
  return 1;
}

OB_CLASS_DEF_OBJ* current_class(obThis* ctx) { return static_cast<OB_CLASS_DEF_OBJ*>(current_def(ctx)); }
const OB_CLASS_DEF_OPS* class_ops(OB_CLASS_DEF_OBJ* def) {
  return reinterpret_cast<const OB_CLASS_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}

// The ancestor or the enclosing class as its script object; null without.
int32_t related_body(obThis* ctx, int32_t(KVAPI* OB_CLASS_DEF_OPS::*op)(OB_CLASS_DEF_OBJ*, KVI_DEF_FACE**)) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  KVI_DEF_FACE* related = nullptr;
  if (def) (class_ops(def)->*op)(def, &related);
  OB_OBJECT* object = related ? ob_def_script_object(ob_type_def_of_face(related), ctx) : nullptr;
  peer_return_object(ctx, object, KV_SYSCLASS_CLASSDEFINITION);
  return 1;
}

// A whole-list result: an array value of type any (null without one).
void return_array(obThis* ctx, OB_NARRAY* array) {
  OT_DATA_NODE result{(uint32_t)(uintptr_t)array,
                      (uint16_t)(OT_OWN_HEAP_FLAGS | OT_FLAG_ARRAY | (array ? 0 : OT_FLAG_NULL)), OT_ANY};
  ot_set_return_val(ctx, &result);
}

}  // namespace reflect_body

using namespace reflect_body;

extern "C" {

KVEXPORT int32_t KVAPI TypeDefinition_GetName(obThis* ctx, uint32_t) { return text_property(ctx, &OB_TYPE_DEF_OPS::name); }
KVEXPORT int32_t KVAPI TypeDefinition_GetLibraryName(obThis* ctx, uint32_t) {
  return text_property(ctx, &OB_TYPE_DEF_OPS::library_name);
}
KVEXPORT int32_t KVAPI TypeDefinition_GetDataTypeOf(obThis* ctx, uint32_t) {
  return text_property(ctx, &OB_TYPE_DEF_OPS::data_type_name, true);
}
KVEXPORT int32_t KVAPI TypeDefinition_GetCategory(obThis* ctx, uint32_t) {
  return word_property(ctx, &OB_TYPE_DEF_OPS::category, As::Category);
}
KVEXPORT int32_t KVAPI TypeDefinition_GetIsVariableLength(obThis* ctx, uint32_t) {
  return word_property(ctx, &OB_TYPE_DEF_OPS::variable_length, As::Boolean);
}
KVEXPORT int32_t KVAPI TypeDefinition_GetIsSystemType(obThis* ctx, uint32_t) {
  return word_property(ctx, &OB_TYPE_DEF_OPS::system_type, As::Boolean);
}
KVEXPORT int32_t KVAPI TypeDefinition_GetIsVisualType(obThis* ctx, uint32_t) {
  return word_property(ctx, &OB_TYPE_DEF_OPS::visual_type, As::Boolean);
}
KVEXPORT int32_t KVAPI TypeDefinition_GetIsStructure(obThis* ctx, uint32_t) {
  return word_property(ctx, &OB_TYPE_DEF_OPS::structure, As::Boolean);
}

// The definition of the system type this type rests on, typed as a class
// definition; no type gives a simple-type definition of no type. It goes
// with its last reference (the script's), so that nothing holds it
// without a holder.
KVEXPORT int32_t KVAPI TypeDefinition_GetClassType(obThis* ctx, uint32_t) {
  OB_TYPE_DEF* def = current_type(ctx);
  OB_OBJECT* object = nullptr;
  if (def) {
    uint16_t cls = def->system_class_id, group_id = def->system_group_id;
    obThis* in = ob_type_def_context(def);
    OB_GROUP* group = in && group_id != 0xFFFF ? ob_group_data_srch(in, group_id) : nullptr;
    OB_TYPE_DEF* made;
    if (cls == 0xFFFF || cls == 0xC000 || !(cls & 0xC000))
      made = ob_simple_type_def_new(def->runtime, cls == 0xFFFF ? 0xC000 : cls, in ? in->system_group_id : group_id, 1);
    else if (group && ob_is_type_enum(in, group, cls))
      made = ob_enum_def_new(def->runtime, cls, group_id, 1);
    else
      made = ob_class_def_new(def->runtime, cls, group_id, 1);
    if (made && !(object = ob_def_script_object(made, ctx))) made->OB_DEF_OBJECT::ops->destroy(made);
  }
  peer_return_object(ctx, object, KV_SYSCLASS_CLASSDEFINITION);
  return 1;
}

// Every list is one-based.
KVEXPORT int32_t KVAPI fn1DLowerBound(obThis* ctx, uint32_t argc) {
  int32_t dim;
  if (dimension(ctx, argc, &dim)) peer_return_long(ctx, dim == 1 ? 1 : -1, 0);
  return 1;
}

KVEXPORT int32_t KVAPI EnumerationDefinition_EnumUpperBound(obThis* ctx, uint32_t argc) {
  OB_ENUM_DEF* def = current_enum(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* count) { return enum_ops(def)->item_count(def, count); });
}

KVEXPORT int32_t KVAPI EnumerationDefinition_GetEnumeration(obThis* ctx, uint32_t argc) {
  constexpr uint16_t kItemClass = KV_SYSCLASS_ENUMERATIONITEMDEFINITION;
  OB_ENUM_DEF* def = current_enum(ctx);
  uint32_t index = 0;
  if (!def) {
    peer_return_object(ctx, nullptr, kItemClass);
  } else if (argc != 2 || !item_index(ctx, &index)) {
    return_empty_reference(ctx, kItemClass);
  } else {
    KVI_DEF_FACE* item = nullptr;
    enum_ops(def)->item(def, index, &item);
    OB_DEF_OBJECT* item_def = item ? static_cast<OB_ENUM_ITEM_DEF*>(item) : nullptr;
    OB_OBJECT* object = item_def ? item_def->ops->get_script_object(item_def, ctx) : nullptr;
    if (object)
      peer_return_object(ctx, object, kItemClass);
    else
      return_empty_reference(ctx, kItemClass);
  }
  return 1;
}

KVEXPORT int32_t KVAPI EnumerationDefinition_GetEnumerationList(obThis* ctx, uint32_t) {
  constexpr uint16_t kItemClass = KV_SYSCLASS_ENUMERATIONITEMDEFINITION;
  OB_ENUM_DEF* def = current_enum(ctx);
  OB_ENUM_ITEM_DEF** items = nullptr;
  OB_NARRAY* array = nullptr;
  if (def && enum_ops(def)->items(def, &items) == 0) array = peer_object_array(ctx, kItemClass);
  for (uint32_t i = 0; array && i < def->item_count; ++i) {
    OB_OBJECT* object = items[i] ? items[i]->OB_DEF_OBJECT::ops->get_script_object(items[i], ctx) : nullptr;
    if (!object || !peer_array_append(ctx, array, object, kItemClass)) break;
  }
  return_array(ctx, array);
  return 1;
}

KVEXPORT int32_t KVAPI EnumerationItemDefinition_getName(obThis* ctx, uint32_t) {
  OB_ENUM_ITEM_DEF* def = static_cast<OB_ENUM_ITEM_DEF*>(current_def(ctx));
  char* name = nullptr;
  int32_t status = def ? reinterpret_cast<const OB_ENUM_ITEM_DEF_OPS*>(def->OB_DEF_OBJECT::ops)->name(def, &name)
                       : OB_E_DEF_NOT_FOUND;
  return_text(ctx, name, status == OB_E_DEF_NOT_FOUND);
  if (def) ob_def_free_text(def, name);
  return 1;
}

// The value is handed back as an unsigned long.
KVEXPORT int32_t KVAPI EnumerationItemDefinition_getValue(obThis* ctx, uint32_t) {
  OB_ENUM_ITEM_DEF* def = static_cast<OB_ENUM_ITEM_DEF*>(current_def(ctx));
  int32_t value = 0;
  int32_t status = def ? reinterpret_cast<const OB_ENUM_ITEM_DEF_OPS*>(def->OB_DEF_OBJECT::ops)->value(def, &value)
                       : OB_E_DEF_UNAVAILABLE;
  OT_DATA_NODE item{(uint32_t)value, (uint16_t)(OB_FLD_FLAGS_LONG | (status == OB_E_DEF_UNAVAILABLE ? OT_FLAG_NULL : 0)),
                    OT_ULONG};
  ot_set_return_val(ctx, &item);
  return 1;
}

KVEXPORT int32_t KVAPI ArrayBounds_getLowerbound(obThis* ctx, uint32_t) {
  OB_ARRAY_BOUNDS_DEF* def = static_cast<OB_ARRAY_BOUNDS_DEF*>(current_def(ctx));
  peer_return_long(ctx, def ? def->lower : -1, def ? 0 : 1);
  return 1;
}

KVEXPORT int32_t KVAPI ArrayBounds_getUpperbound(obThis* ctx, uint32_t) {
  OB_ARRAY_BOUNDS_DEF* def = static_cast<OB_ARRAY_BOUNDS_DEF*>(current_def(ctx));
  peer_return_long(ctx, def ? def->upper : -1, def ? 0 : 1);
  return 1;
}

// findtypedefinition and findclassdefinition (name [, library names]).
KVEXPORT int32_t KVAPI fnFindType(obThis* ctx, uint32_t argc) {
  return find_body(ctx, argc, ob_find_type_def_object, "FindTypeDefinition", KV_SYSCLASS_TYPEDEFINITION);
}
KVEXPORT int32_t KVAPI fnFindClass(obThis* ctx, uint32_t argc) {
  return find_body(ctx, argc, ob_find_class_def_object, "FindClassDefinition", KV_SYSCLASS_CLASSDEFINITION);
}
// findfunctiondefinition (name [, library names]): a global function.
KVEXPORT int32_t KVAPI fnFindFunctionDefinition(obThis* ctx, uint32_t argc) {
  return find_body(ctx, argc, ob_find_script_def_object, "FindFunctionDefinition", KV_SYSCLASS_SCRIPTDEFINITION);
}

// The classdefinition property of every object: its class's definition,
// a nested class found by its qualified name.
KVEXPORT int32_t KVAPI KorvObject_getClassDefinition(obThis* ctx, uint32_t) {
  OB_OBJECT* instance = ctx->curr_rtinst;
  OB_OBJECT* found = nullptr;
  OB_CLASS_HNDL h = instance ? ob_get_obinst_class_hndl(ctx, instance) : OB_HNDL(0xFFFF, 0xC000);
  const char* name = OB_HNDL_CLASS(h) != 0xC000 ? ob_class_name(ctx, h) : nullptr;
  if (name) {
    std::string lookup = name;
    uint16_t group = OB_HNDL_GROUP(h);
    const char* group_name = group != ctx->system_group_id ? ob_get_group_name(ctx, group) : nullptr;
    if (group_name && _mbscmp((const unsigned char*)group_name, (const unsigned char*)name) != 0)
      lookup = std::string(group_name) + "`" + name;
    found = ob_find_class_def_object(ctx, lookup.c_str(), nullptr, 0);
  }
  peer_return_object(ctx, found, KV_SYSCLASS_CLASSDEFINITION);
  return 1;
}

KVEXPORT int32_t KVAPI ClassDef_GetAncestor(obThis* ctx, uint32_t) {
  return related_body(ctx, &OB_CLASS_DEF_OPS::ancestor);
}
KVEXPORT int32_t KVAPI ClassDef_GetWithInClass(obThis* ctx, uint32_t) {
  return related_body(ctx, &OB_CLASS_DEF_OPS::enclosing);
}
KVEXPORT int32_t KVAPI ClassDef_GetIsAutoinstantiate(obThis* ctx, uint32_t) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  uint32_t value = 0;
  int32_t status = def ? class_ops(def)->autoinstantiate(def, &value) : OB_E_DEF_NOT_FOUND;
  peer_return_bool(ctx, value != 0, status == OB_E_DEF_NOT_FOUND);
  return 1;
}

KVEXPORT int32_t KVAPI ClassDef_GetNumNstClasses(obThis* ctx, uint32_t argc) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return upper_bound_body(ctx, argc, def, [def](uint32_t* count) { return class_ops(def)->nested_count(def, count); });
}

KVEXPORT int32_t KVAPI ClassDef_GetNestedClass(obThis* ctx, uint32_t argc) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return item_body(ctx, argc, def, KV_SYSCLASS_CLASSDEFINITION, [def](uint32_t i) -> OB_DEF_OBJECT* {
    KVI_DEF_FACE* nested = nullptr;
    class_ops(def)->nested(def, i, &nested);
    return ob_type_def_of_face(nested);
  });
}

KVEXPORT int32_t KVAPI ClassDef_GetNestedClassList(obThis* ctx, uint32_t) {
  OB_CLASS_DEF_OBJ* def = current_class(ctx);
  return list_body(
      ctx, def, KV_SYSCLASS_CLASSDEFINITION, [def](uint32_t* n) { return class_ops(def)->nested_count(def, n); },
      [def](uint32_t i) -> OB_DEF_OBJECT* {
        KVI_DEF_FACE* nested = nullptr;
        class_ops(def)->nested(def, i, &nested);
        return ob_type_def_of_face(nested);
      });
}

// destroyobject: the definition forgets its script object, field 0 becomes
// 0, and the script's reference of the definition is given back.
KVEXPORT int32_t KVAPI ClassDefinitionObject_destroyObject(obThis* ctx, uint32_t) {
  OB_DEF_OBJECT* def = current_def(ctx);
  if (def) {
    def->ops->bind_script_object(def, ctx, nullptr);
    if (def->ops->lock_group_id(def) != 0xFFFF) def->ops->release(def);
  }
  ot_no_return_val(ctx);
  return 1;
}

}  // extern "C"
