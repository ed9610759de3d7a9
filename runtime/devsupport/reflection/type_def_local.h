// What the type kinds of reflection share inside the module: the type
// operations every kind's table holds, the texts a definition hands out,
// and the interface faces' tables.
#pragma once

#include <stdlib.h>
#include <string.h>

#include "devsupport/api/obprops.h"
#include "devsupport/api/obreflect.h"

struct obThis;

// The context a definition's answers are read in, null without one.
obThis* ob_type_def_context(OB_TYPE_DEF* def);
// A new text in the definition's context pool (the caller frees it with
// ob_def_free_text); null without a context.
char* ob_def_text(OB_DEF_OBJECT* def, const char* text);
void ob_def_free_text(OB_DEF_OBJECT* def, char* text);

// Operations 6 and 7, and 8 to 16, of the type kinds.
uint16_t KVAPI ob_type_def_group(OB_DEF_OBJECT* def);
uint16_t KVAPI ob_type_def_lock_group(OB_DEF_OBJECT* def);
int32_t KVAPI ob_type_def_name(OB_TYPE_DEF* def, char** out);
int32_t KVAPI ob_type_def_library_name(OB_TYPE_DEF* def, char** out);
int32_t KVAPI ob_type_def_data_type_name(OB_TYPE_DEF* def, char** out);
int32_t KVAPI ob_type_def_category(OB_TYPE_DEF* def, uint32_t* out);
int32_t KVAPI ob_type_def_variable_length(OB_TYPE_DEF* def, uint32_t* out);
int32_t KVAPI ob_type_def_system_type(OB_TYPE_DEF* def, uint32_t* out);
int32_t KVAPI ob_type_def_visual_type(OB_TYPE_DEF* def, uint32_t* out);
int32_t KVAPI ob_type_def_structure(OB_TYPE_DEF* def, uint32_t* out);
int32_t KVAPI ob_type_def_query(OB_TYPE_DEF* def, const KVIID* iid, void** out);

// The table of a type kind: its name text and destructor, the shared
// operations for the rest.
constexpr OB_TYPE_DEF_OPS ob_type_def_ops(OB_DEF_NAME_FN name, OB_DEF_DESTROY_FN destroy) {
  return {{name, destroy, ob_def_get_script_object, ob_def_bind_script_object, ob_def_add_ref, ob_def_release,
           ob_type_def_group, ob_type_def_lock_group},
          ob_type_def_name,
          ob_type_def_library_name,
          ob_type_def_data_type_name,
          ob_type_def_category,
          ob_type_def_variable_length,
          ob_type_def_system_type,
          ob_type_def_visual_type,
          ob_type_def_structure,
          ob_type_def_query,
          ob_def_add_ref,
          ob_def_release};
}

// A string answer of the definition face as a new KVIString: a failing
// status is answered as it is and makes none; the definition's text is
// freed either way.
int32_t ob_face_text(OB_DEF_OBJECT* def, int32_t status, char* text, KVIString** out);

// An interface answer carries one reference for the caller.
inline int32_t ob_face_referenced(int32_t status, KVI_DEF_FACE** out) {
  if (*out) kvi_addref(*out);
  return status;
}

// The interface faces' tables.
extern const KVITypeDefOps kTypeFaceOps;
extern const KVIEnumDefOps kEnumFaceOps;
extern const KVIEnumItemDefOps kEnumItemFaceOps;
extern const KVIClassDefOps kClassFaceOps;
extern const KVIScriptDefOps kScriptFaceOps;
extern const KVIVariableDefOps kVariableFaceOps;
extern const KVIVariableCardinalityDefOps kCardinalityFaceOps;

// The reflection caches of every loaded class of the session, given back.
void ob_release_session_class_caches(obThis* session);

// --- stored tables read by the variable and script definitions ---
struct OB_CONPOOL;
// The text at a pool offset when it lies inside the pool's data and ends
// there; null otherwise (a damaged stored offset is never read outside).
const char* ob_pool_text(const OB_CONPOOL* pool, uint32_t offset);
// The array definition at a pool offset: its dimension word and bound
// pairs, when the whole definition lies inside the pool; null otherwise.
struct OB_ARRAY_DEF_VIEW {
  uint32_t dimensions;   // bits 0-13 of the word
  uint32_t bounded;      // bits 14-15 not 0
  const uint8_t* pairs;  // lower, upper per dimension (unaligned)
};
// The bounds of dimension i (zero-based) of a definition.
void ob_array_def_pair(const OB_ARRAY_DEF_VIEW& view, uint32_t i, int32_t pair[2]);
bool ob_pool_array_def(const OB_CONPOOL* pool, uint32_t offset, OB_ARRAY_DEF_VIEW* out);
// The in-use entry of a symbol table, or null.
const OB_LOOKUP_ENTRY* ob_table_entry(const OB_LOOKSYM* table, uint16_t index);

// A new array of new copies of list items for an interface client (the
// caller owns both); null for no memory.
KVI_DEF_FACE** ob_copy_variable_faces(OB_VARIABLE_DEF* const* items, uint32_t count);

// The variable and script operations of a class definition.
int32_t KVAPI ob_class_variable(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out);
int32_t KVAPI ob_class_variables(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out);
int32_t KVAPI ob_class_variable_count(OB_CLASS_DEF_OBJ* def, uint32_t* out);
int32_t KVAPI ob_class_script(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out);
int32_t KVAPI ob_class_scripts(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out);
int32_t KVAPI ob_class_script_count(OB_CLASS_DEF_OBJ* def, uint32_t* out);
int32_t KVAPI ob_class_find_matching(OB_CLASS_DEF_OBJ* def, const char* name, const char* const* types, uint32_t count,
                                     KVI_DEF_FACE** out);
// The class record of a class definition (external references resolved)
// with its group and class id; null when the class is not defined.
OB_CLASS_DEF* ob_class_def_record(OB_CLASS_DEF_OBJ* def, OB_GROUP** group, uint16_t* cls);
// The class cache in the first reflection slot of a class record, made on
// first use; null for no memory.
OB_CLASS_CACHE* ob_class_def_cache(OB_CLASS_DEF* record);

// The design-time property set of a definition, which Set finds in its
// group's property data (never made here): its entry count, pair n's name
// and value (from 0) and the first pair of a name (compared with case) with
// its index; copies, the empty text (and index 0) when the set or the pair
// is missing. Every answer is success.
template <typename D, const OB_PROPERTY_SET* (*Set)(D*)>
struct OB_DEF_PROPERTY_SET {
  static int32_t answer(D* def, const char* text, char** out) {
    if (!out) return KVRESULT_FAIL;
    *out = ob_def_text(def, text ? text : "");
    return 0;
  }
  static int32_t KVAPI name(D* def, uint32_t n, char** out) { return answer(def, ob_property_name(Set(def), n), out); }
  static int32_t KVAPI value(D* def, uint32_t n, char** out) { return answer(def, ob_property_value(Set(def), n), out); }
  static int32_t KVAPI by_name(D* def, uint32_t* n, const char* wanted, char** out) {
    if (n) *n = 0;
    const OB_PROPERTY_SET* set = Set(def);
    const uint32_t count = ob_property_count(set);
    for (uint32_t i = 0; wanted && i < count; ++i) {
      const char* key = ob_property_name(set, i);
      if (!key || strcmp(key, wanted) != 0) continue;
      if (n) *n = i;
      return answer(def, ob_property_value(set, i), out);
    }
    return answer(def, "", out);
  }
  static int32_t KVAPI count(D* def, uint32_t* out) {
    if (!out) return KVRESULT_FAIL;
    *out = ob_property_count(Set(def));
    return 0;
  }
};

// Destroys the definitions of a list (and frees the array when asked).
template <typename D>
void ob_destroy_definitions(D** items, uint32_t count, bool free_array) {
  for (uint32_t i = 0; items && i < count; ++i)
    if (items[i]) items[i]->OB_DEF_OBJECT::ops->destroy(items[i]);
  if (free_array) free(items);
}

// A list for an interface client: made, then filled from the count and a
// new array of interfaces (the list takes a reference of each; the array
// goes after). The answer is the last request's status; a list made before
// a failure stays the caller's.
template <typename Count, typename Array>
int32_t ob_face_list(int32_t(KVAPI* make)(KVIDefList**), Count count_of, Array array_of, KVIDefList** out) {
  if (!out) return KVRESULT_FAIL;
  int32_t status = make(out);
  if (status != 0) return status;
  uint32_t count = 0;
  status = count_of(&count);
  if (status < 0 || count == 0) return status;
  KVI_DEF_FACE** items = nullptr;
  status = array_of(&items);
  if (status < 0) return status;
  for (uint32_t i = 0; items && i < count; ++i)
    if (items[i]) (*out)->ops->Append(*out, items[i]);
  free(items);
  return status;
}
