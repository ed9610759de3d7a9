// The interface faces of the type kinds and of enumerated values: each
// operation forwards to the definition face and converts its answer.
#include <stdlib.h>

#include "devsupport/reflection/type_def_local.h"

namespace {

// The face is one base of OB_TYPE_DEF, so the cast may move the pointer from the interface to the
// start of the definition. The kind is not checked: self must belong to a type definition.
OB_TYPE_DEF* def_of(KVI_DEF_FACE* face) { return static_cast<OB_TYPE_DEF*>(face); }
// ops holds the address of the table's common part, and the cast back to the full table works
// because common comes first in it. The base is named because the face has an ops pointer of its
// own.
const OB_TYPE_DEF_OPS* ops_of(OB_TYPE_DEF* def) { return reinterpret_cast<const OB_TYPE_DEF_OPS*>(def->OB_DEF_OBJECT::ops); }

int32_t KVAPI query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  OB_TYPE_DEF* def = def_of(self);
  return ops_of(def)->query(def, iid, out);
}
// Interface clients and users of the definition share one count, so a reference taken through the
// face also keeps the definition alive.
uint32_t KVAPI add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(def_of(self)); }
uint32_t KVAPI release(KVI_DEF_FACE* self) { return ob_def_release(def_of(self)); }

int32_t text(KVI_DEF_FACE* self, OB_TYPE_TEXT_FN op, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  OB_TYPE_DEF* def = def_of(self);
  // Starts at null because an operation may succeed without writing it: ob_type_def_name does so
  // for class id 0xC000.
  char* answer = nullptr;
  int32_t status = op(def, &answer);
  // Called after failures as well: ob_type_def_library_name can fail with a text already made, and
  // ob_face_text frees it.
  return ob_face_text(def, status, answer, out);
}

int32_t KVAPI name(KVI_DEF_FACE* self, KVIString** out) { return text(self, ops_of(def_of(self))->name, out); }
int32_t KVAPI library_name(KVI_DEF_FACE* self, KVIString** out) {
  return text(self, ops_of(def_of(self))->library_name, out);
}
int32_t KVAPI data_type_name(KVI_DEF_FACE* self, KVIString** out) {
  return text(self, ops_of(def_of(self))->data_type_name, out);
}
int32_t word(KVI_DEF_FACE* self, OB_TYPE_WORD_FN op, uint32_t* out) { return out ? op(def_of(self), out) : KVRESULT_FAIL; }
int32_t KVAPI category(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->category, out); }
int32_t KVAPI variable_length(KVI_DEF_FACE* self, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def_of(self)->variable_length;
  return 0;
}
int32_t KVAPI system_type(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->system_type, out); }
int32_t KVAPI visual_type(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->visual_type, out); }
int32_t KVAPI structure(KVI_DEF_FACE* self, uint32_t* out) { return word(self, ops_of(def_of(self))->structure, out); }

OB_ENUM_DEF* enum_of(KVI_DEF_FACE* self) { return static_cast<OB_ENUM_DEF*>(def_of(self)); }
const OB_ENUM_DEF_OPS* enum_ops(OB_ENUM_DEF* def) {
  return reinterpret_cast<const OB_ENUM_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}
int32_t KVAPI item_value(KVI_DEF_FACE* self, uint32_t n, int32_t* out) {
  return out ? enum_ops(enum_of(self))->item_value(enum_of(self), n, out) : KVRESULT_FAIL;
}
// The item's name is kept by the item: handed out as a copy, never freed.
int32_t KVAPI item_name(KVI_DEF_FACE* self, uint32_t n, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  const char* kept = nullptr;
  int32_t status = enum_ops(enum_of(self))->item_name(enum_of(self), n, &kept);
  // A negative status is passed on with *out left as it was; otherwise the client gets a new
  // string of its own to release.
  return status < 0 ? status : CreateKVIString(kept, out);
}
int32_t KVAPI item_count(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? enum_ops(enum_of(self))->item_count(enum_of(self), out) : KVRESULT_FAIL;
}

// Casts in one step: an enumerated value carries a face but is not a type definition, so def_of
// must not be used for it.
OB_ENUM_ITEM_DEF* item_of(KVI_DEF_FACE* self) { return static_cast<OB_ENUM_ITEM_DEF*>(self); }
const OB_ENUM_ITEM_DEF_OPS* item_ops(OB_ENUM_ITEM_DEF* def) {
  return reinterpret_cast<const OB_ENUM_ITEM_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}
int32_t KVAPI i_query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  // Matches its own identifier only: asking an item for IID_KVITypeDef gives 0. As with the type
  // query, a match adds no reference.
  if (!iid || !out || !KVUtil_IsEqualKVIID(iid, &IID_KVIEnumItemDef)) return 0;
  *out = self;
  return 1;
}
uint32_t KVAPI i_add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(item_of(self)); }
uint32_t KVAPI i_release(KVI_DEF_FACE* self) { return ob_def_release(item_of(self)); }
int32_t KVAPI i_name(KVI_DEF_FACE* self, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  OB_ENUM_ITEM_DEF* def = item_of(self);
  char* answer = nullptr;
  int32_t status = item_ops(def)->name(def, &answer);
  return ob_face_text(def, status, answer, out);
}
int32_t KVAPI i_value(KVI_DEF_FACE* self, int32_t* out) {
  return out ? item_ops(item_of(self))->value(item_of(self), out) : KVRESULT_FAIL;
}

// --- the class interface ---
OB_CLASS_DEF_OBJ* class_of(KVI_DEF_FACE* self) { return static_cast<OB_CLASS_DEF_OBJ*>(def_of(self)); }
const OB_CLASS_DEF_OPS* class_ops(OB_CLASS_DEF_OBJ* def) {
  return reinterpret_cast<const OB_CLASS_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
}
int32_t KVAPI c_ancestor(KVI_DEF_FACE* self, KVI_DEF_FACE** out) {
  // The operation runs first and fills *out; ob_face_referenced then adds the client's reference
  // when *out is not null, whatever the status. So the operation has to leave either null or a
  // live interface there.
  return out ? ob_face_referenced(class_ops(class_of(self))->ancestor(class_of(self), out), out) : KVRESULT_FAIL;
}
int32_t KVAPI c_enclosing(KVI_DEF_FACE* self, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(class_ops(class_of(self))->enclosing(class_of(self), out), out) : KVRESULT_FAIL;
}
int32_t KVAPI c_autoinstantiate(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? class_ops(class_of(self))->autoinstantiate(class_of(self), out) : KVRESULT_FAIL;
}
typedef int32_t(KVAPI* ItemFn)(OB_CLASS_DEF_OBJ*, uint32_t, KVI_DEF_FACE**);
typedef int32_t(KVAPI* ArrayFn)(OB_CLASS_DEF_OBJ*, KVI_DEF_FACE***);
typedef int32_t(KVAPI* CountFn)(OB_CLASS_DEF_OBJ*, uint32_t*);
int32_t item(KVI_DEF_FACE* self, ItemFn op, uint32_t index, KVI_DEF_FACE** out) {
  return out ? ob_face_referenced(op(class_of(self), index, out), out) : KVRESULT_FAIL;
}
int32_t list(KVI_DEF_FACE* self, int32_t(KVAPI* make)(KVIDefList**), CountFn count_op, ArrayFn array_op,
             KVIDefList** out) {
  OB_CLASS_DEF_OBJ* def = class_of(self);
  // The lambdas bind the definition to its two operations, so ob_face_list need not know the class
  // kind. It asks for the count first; with 0 it stops there, leaves an empty list and does not
  // request the array.
  return ob_face_list(
      make, [&](uint32_t* n) { return count_op(def, n); }, [&](KVI_DEF_FACE*** a) { return array_op(def, a); }, out);
}
int32_t KVAPI c_nested(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out) {
  return item(self, class_ops(class_of(self))->nested, index, out);
}
int32_t KVAPI c_nested_list(KVI_DEF_FACE* self, KVIDefList** out) {
  const OB_CLASS_DEF_OPS* o = class_ops(class_of(self));
  return list(self, CreateKVIClassDefList, o->nested_count, o->nested_array, out);
}
int32_t KVAPI c_variable(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out) {
  return item(self, class_ops(class_of(self))->variable, index, out);
}
int32_t KVAPI c_variable_list(KVI_DEF_FACE* self, KVIDefList** out) {
  const OB_CLASS_DEF_OPS* o = class_ops(class_of(self));
  return list(self, CreateKVIVariableDefList, o->variable_count, o->variables, out);
}
int32_t KVAPI c_script(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out) {
  return item(self, class_ops(class_of(self))->script, index, out);
}
int32_t KVAPI c_script_list(KVI_DEF_FACE* self, KVIDefList** out) {
  const OB_CLASS_DEF_OPS* o = class_ops(class_of(self));
  return list(self, CreateKVIScriptDefList, o->script_count, o->scripts, out);
}
// The name and every argument type read through their text objects into a
// table on the general heap.
int32_t KVAPI c_find_matching(KVI_DEF_FACE* self, KVIString* name, KVIString** types, uint32_t count,
                              KVI_DEF_FACE** out) {
  // A null type array is accepted only with count 0, for a search without argument types.
  if (!name || !out || (count && !types)) return KVRESULT_FAIL;
  const char* text = nullptr;
  if (name->ops->GetBuffer(name, &text) < 0) return KVRESULT_FAIL;
  // calloc may return null for a size of 0, so an empty list skips it; a null table then means no
  // memory only when count is not 0.
  const char** table = count ? (const char**)calloc(count, sizeof(char*)) : nullptr;
  if (count && !table) return KVRESULT_FAIL;
  // The table borrows each text from its KVIString, so nothing but the table itself is freed. With
  // three types of which the second is null, the loop stops at i = 1 and the search does not run.
  for (uint32_t i = 0; i < count; ++i)
    if (!types[i] || types[i]->ops->GetBuffer(types[i], &table[i]) < 0) {
      free(table);
      return KVRESULT_FAIL;
    }
  int32_t status = class_ops(class_of(self))->find_matching(class_of(self), text, table, count, out);
  // The search hands out its match without a reference for the client, so it is added here; *out
  // is read whatever the status.
  if (*out) kvi_addref(*out);
  free(table);
  return status;
}
int32_t KVAPI c_binary_data(KVI_DEF_FACE* self, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  char* answer = nullptr;
  int32_t status = class_ops(class_of(self))->binary_data(class_of(self), &answer);
  return ob_face_text(class_of(self), status, answer, out);
}
int32_t KVAPI c_nested_count(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? class_ops(class_of(self))->nested_count(class_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI c_variable_count(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? class_ops(class_of(self))->variable_count(class_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI c_script_count(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? class_ops(class_of(self))->script_count(class_of(self), out) : KVRESULT_FAIL;
}
int32_t KVAPI c_property_name(KVI_DEF_FACE* self, uint32_t n, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  char* answer = nullptr;
  int32_t status = class_ops(class_of(self))->property_name(class_of(self), n, &answer);
  return ob_face_text(class_of(self), status, answer, out);
}
int32_t KVAPI c_property_value(KVI_DEF_FACE* self, uint32_t n, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  char* answer = nullptr;
  int32_t status = class_ops(class_of(self))->property_value(class_of(self), n, &answer);
  return ob_face_text(class_of(self), status, answer, out);
}
// The name is read through its text object, which keeps it; any failure
// answers KVRESULT_FAIL.
int32_t KVAPI c_property_by_name(KVI_DEF_FACE* self, uint32_t n, KVIString* name, KVIString** out) {
  const char* text = nullptr;
  if (!out || !name || name->ops->GetBuffer(name, &text) < 0) return KVRESULT_FAIL;
  char* answer = nullptr;
  // n is this function's own copy: the operation may write the index of the pair it found there,
  // but the client does not see it.
  int32_t status = class_ops(class_of(self))->property_by_name(class_of(self), &n, text, &answer);
  // ob_face_text would pass a failing status on as it is, so failures are handled here: the text
  // is freed and each negative code becomes KVRESULT_FAIL.
  if (status < 0) {
    ob_def_free_text(class_of(self), answer);
    return KVRESULT_FAIL;
  }
  return ob_face_text(class_of(self), status, answer, out);
}
int32_t KVAPI c_property_count(KVI_DEF_FACE* self, uint32_t* out) {
  return out ? class_ops(class_of(self))->property_count(class_of(self), out) : KVRESULT_FAIL;
}

}  // namespace

int32_t ob_face_text(OB_DEF_OBJECT* def, int32_t status, char* text, KVIString** out) {
  // Only a negative status counts as a failure; 0 and above make a string. The string has to be
  // made before the next line, which gives back the text it is made from.
  int32_t answer = status < 0 ? status : CreateKVIString(text, out);
  // The pool is reached through the definition's runtime, so def must still be alive here; a null
  // text is ignored.
  ob_def_free_text(def, text);
  return answer;
}

// Filled by position, so the entries must follow the member order of KVITypeDefOps. Swapping two
// with the same signature, such as system_type and visual_type, would still compile and give wrong
// answers.
const KVITypeDefOps kTypeFaceOps = {query,    add_ref,         release,     name,        library_name, data_type_name,
                                    category, variable_length, system_type, visual_type, structure};
// Begins with a copy of the type table, so a client may use the face as a plain type. kTypeFaceOps
// has to stay above it, since the tables of one file are initialized from top to bottom.
const KVIEnumDefOps kEnumFaceOps = {kTypeFaceOps, item_value, item_name, item_count};
const KVIEnumItemDefOps kEnumItemFaceOps = {i_query, i_add_ref, i_release, i_name, i_value};
const KVIClassDefOps kClassFaceOps = {kTypeFaceOps,       c_ancestor,       c_enclosing,        c_autoinstantiate,
                                      c_nested,           c_nested_list,    c_variable,         c_variable_list,
                                      c_script,           c_script_list,    c_find_matching,    c_binary_data,
                                      c_nested_count,     c_variable_count, c_script_count,     c_property_name,
                                      c_property_value,   c_property_by_name, c_property_count};
