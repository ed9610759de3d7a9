// What the type kinds of reflection share inside the module: the type
// operations every kind's table holds, the texts a definition hands out,
// and the interface faces' tables.
#pragma once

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

// The interface faces' tables.
extern const KVITypeDefOps kTypeFaceOps;
extern const KVIEnumDefOps kEnumFaceOps;
extern const KVIEnumItemDefOps kEnumItemFaceOps;
extern const KVIClassDefOps kClassFaceOps;

// The reflection caches of every loaded class of the session, given back.
void ob_release_session_class_caches(obThis* session);
