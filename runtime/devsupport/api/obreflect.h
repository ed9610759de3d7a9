// Reflection: the type-information runtimes in which definitions are looked
// up by name, and the definition objects every answer is. A definition has
// two faces: its own table of operations (the definition face, used by the
// script classes and the definition code) and an interface face embedded in
// it for interface clients. Operation orders are fixed by the layouts below.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/api/oblookup.h"
#include "core/api/obproto.h"
#include "dob/api/kvi.h"
#include "kvapi.h"
#include "kvobinst.h"

struct obThis;
struct SH_LIST;
struct KVIDefList;
class OB_OBJECT;

// Result codes of the lookups and of every definition operation.
#define OB_E_DEF_NOT_SUPPORTED ((int32_t)0x80040C80)
#define OB_E_DEF_NO_DATA_TYPE ((int32_t)0x80040C81)
#define OB_E_DEF_NOT_APPLICABLE ((int32_t)0x80040C82)
#define OB_E_DEF_NOT_FOUND ((int32_t)0x80040C83)
#define OB_E_DEF_UNAVAILABLE ((int32_t)0x80040C86)

// One cached runtime: the context lookups run in (the session itself, or a
// context made for a library list), counted; deleted through its one
// virtual operation.
struct OB_TYPEINFO_RUNTIME {
  virtual ~OB_TYPEINFO_RUNTIME();
  obThis* context;    // null when a separate context could not be made
  obThis* session;    // the session whose cache holds this runtime
  char** names;       // copies of the library names, null for the session itself
  uint32_t name_count;
  uint32_t count;
  SH_LIST* cache;     // the session's list holding this runtime
};

// --- definition objects ---
struct OB_DEF_OBJECT;
typedef const char*(KVAPI* OB_DEF_NAME_FN)(OB_DEF_OBJECT* def);
typedef void(KVAPI* OB_DEF_DESTROY_FN)(OB_DEF_OBJECT* def);
typedef OB_OBJECT*(KVAPI* OB_DEF_SCRIPT_FN)(OB_DEF_OBJECT* def, obThis* ctx);
typedef void(KVAPI* OB_DEF_BIND_FN)(OB_DEF_OBJECT* def, obThis* ctx, OB_OBJECT* object);
typedef uint32_t(KVAPI* OB_DEF_COUNT_FN)(OB_DEF_OBJECT* def);
typedef uint16_t(KVAPI* OB_DEF_GROUP_FN)(OB_DEF_OBJECT* def);

// Operations 0 to 7, common to every kind.
struct OB_DEF_OPS {
  OB_DEF_NAME_FN script_class_name;    // 0: the script class's name text
  OB_DEF_DESTROY_FN destroy;           // 1: deleting destructor
  OB_DEF_SCRIPT_FN get_script_object;  // 2: made on first use and bound
  OB_DEF_BIND_FN bind_script_object;   // 3
  OB_DEF_COUNT_FN add_ref;             // 4
  OB_DEF_COUNT_FN release;             // 5
  OB_DEF_GROUP_FN group_id;            // 6
  OB_DEF_GROUP_FN lock_group_id;       // 7
};
static_assert(offsetof(OB_DEF_OPS, add_ref) == 4 * sizeof(void*), "definition operation 4");
static_assert(offsetof(OB_DEF_OPS, lock_group_id) == 7 * sizeof(void*), "definition operation 7");
static_assert(sizeof(OB_DEF_OPS) == 8 * sizeof(void*), "eight common definition operations");

// The header every definition starts with.
struct OB_DEF_OBJECT {
  const OB_DEF_OPS* ops;
  uint32_t script_object;  // the bound script object (its holder word), 0 for none
  OB_TYPEINFO_RUNTIME* runtime;
  uint32_t count;
  uint32_t delete_at_zero;
  // What the first reference took and the last release gives back
  // (OB_DEF_HOLDS_*): a release never gives back a lock or a runtime
  // reference the definition does not hold.
  uint32_t holds;
};
#define OB_DEF_HOLDS_LOCK 1u
#define OB_DEF_HOLDS_RUNTIME 2u

// The interface face, the second base of every definition: its table's
// first three operations are query (a truth value, no reference added),
// add reference and release, forwarded to the definition's own.
struct KVI_DEF_FACE {
  const void* ops;
};
typedef int32_t(KVAPI* KVI_DEF_QUERY_FN)(KVI_DEF_FACE* self, const KVIID* iid, void** out);
typedef uint32_t(KVAPI* KVI_DEF_COUNT_FN)(KVI_DEF_FACE* self);

// Array bounds: operations 8 to 11 of the definition face.
struct OB_ARRAY_BOUNDS_DEF;
struct OB_ARRAY_BOUNDS_OPS {
  OB_DEF_OPS common;
  int32_t(KVAPI* upper)(OB_ARRAY_BOUNDS_DEF* def, int32_t* out);            // 8
  int32_t(KVAPI* set_upper)(OB_ARRAY_BOUNDS_DEF* def, const int32_t* value);  // 9
  int32_t(KVAPI* lower)(OB_ARRAY_BOUNDS_DEF* def, int32_t* out);            // 10
  int32_t(KVAPI* set_lower)(OB_ARRAY_BOUNDS_DEF* def, const int32_t* value);  // 11
};
static_assert(offsetof(OB_ARRAY_BOUNDS_OPS, upper) == 8 * sizeof(void*), "array bounds operation 8");
static_assert(offsetof(OB_ARRAY_BOUNDS_OPS, set_lower) == 11 * sizeof(void*), "array bounds operation 11");
static_assert(sizeof(OB_ARRAY_BOUNDS_OPS) == 12 * sizeof(void*), "twelve array bounds operations");

// KVIArrayBounds, the face of array bounds for interface clients.
struct KVIArrayBoundsOps {
  KVI_DEF_QUERY_FN QueryInterface;
  KVI_DEF_COUNT_FN AddRef;
  KVI_DEF_COUNT_FN Release;
  int32_t(KVAPI* GetLowerBound)(KVI_DEF_FACE* self, int32_t* out);  // 3
  int32_t(KVAPI* SetLowerBound)(KVI_DEF_FACE* self, int32_t value);  // 4
  int32_t(KVAPI* GetUpperBound)(KVI_DEF_FACE* self, int32_t* out);  // 5
  int32_t(KVAPI* SetUpperBound)(KVI_DEF_FACE* self, int32_t value);  // 6
};
static_assert(sizeof(KVIArrayBoundsOps) == 7 * sizeof(void*), "seven array bounds interface operations");

struct OB_ARRAY_BOUNDS_DEF : OB_DEF_OBJECT, KVI_DEF_FACE {
  int32_t lower;
  int32_t upper;
};
static_assert(sizeof(OB_ARRAY_BOUNDS_DEF) == sizeof(OB_DEF_OBJECT) + sizeof(KVI_DEF_FACE) + 8,
              "the header, the interface face, the two bounds");

// --- type definitions: simple types, enumerations (and classes) ---
// Operations 8 to 18 of the three type kinds.
struct OB_TYPE_DEF;
typedef int32_t(KVAPI* OB_TYPE_TEXT_FN)(OB_TYPE_DEF* def, char** out);
typedef int32_t(KVAPI* OB_TYPE_WORD_FN)(OB_TYPE_DEF* def, uint32_t* out);
struct OB_TYPE_DEF_OPS {
  OB_DEF_OPS common;
  OB_TYPE_TEXT_FN name;            // 8
  OB_TYPE_TEXT_FN library_name;    // 9
  OB_TYPE_TEXT_FN data_type_name;  // 10
  OB_TYPE_WORD_FN category;        // 11
  OB_TYPE_WORD_FN variable_length; // 12
  OB_TYPE_WORD_FN system_type;     // 13
  OB_TYPE_WORD_FN visual_type;     // 14
  OB_TYPE_WORD_FN structure;       // 15
  int32_t(KVAPI* query)(OB_TYPE_DEF* def, const KVIID* iid, void** out);  // 16
  OB_DEF_COUNT_FN face_add_ref;    // 17
  OB_DEF_COUNT_FN face_release;    // 18
};
static_assert(offsetof(OB_TYPE_DEF_OPS, name) == 8 * sizeof(void*), "type operation 8");
static_assert(offsetof(OB_TYPE_DEF_OPS, face_release) == 18 * sizeof(void*), "type operation 18");
static_assert(sizeof(OB_TYPE_DEF_OPS) == 19 * sizeof(void*), "nineteen simple-type operations");

// The type fields behind the header; the interface face follows them.
struct OB_TYPE_DEF_FIELDS : OB_DEF_OBJECT {
  uint16_t class_id;         // a value type code for a simple type; 0xC000 for no type
  uint16_t group_id;
  uint16_t system_class_id;  // the system class a class of kind 0x8000 descends from
  uint16_t system_group_id;
  uint32_t category;         // 0 simple, 1 enumerated, 2 class or structure
  uint32_t variable_length;  // string, any and blob
  uint16_t lock_group_id;
};
struct OB_TYPE_DEF : OB_TYPE_DEF_FIELDS, KVI_DEF_FACE {};
static_assert(sizeof(OB_TYPE_DEF_FIELDS) == sizeof(OB_DEF_OBJECT) + 20, "the type fields");
static_assert(sizeof(OB_TYPE_DEF) == sizeof(OB_TYPE_DEF_FIELDS) + sizeof(KVI_DEF_FACE), "the face after them");

// The common type interface (KVITypeDef), operations 0 to 10 of every type
// kind's face.
struct KVITypeDefOps {
  KVI_DEF_QUERY_FN QueryInterface;
  KVI_DEF_COUNT_FN AddRef;
  KVI_DEF_COUNT_FN Release;
  int32_t(KVAPI* GetName)(KVI_DEF_FACE* self, KVIString** out);          // 3
  int32_t(KVAPI* GetLibraryName)(KVI_DEF_FACE* self, KVIString** out);   // 4
  int32_t(KVAPI* GetDataTypeName)(KVI_DEF_FACE* self, KVIString** out);  // 5
  int32_t(KVAPI* GetCategory)(KVI_DEF_FACE* self, uint32_t* out);        // 6
  int32_t(KVAPI* GetVariableLength)(KVI_DEF_FACE* self, uint32_t* out);  // 7
  int32_t(KVAPI* GetSystemType)(KVI_DEF_FACE* self, uint32_t* out);      // 8
  int32_t(KVAPI* GetVisualType)(KVI_DEF_FACE* self, uint32_t* out);      // 9
  int32_t(KVAPI* GetStructure)(KVI_DEF_FACE* self, uint32_t* out);       // 10
};
static_assert(sizeof(KVITypeDefOps) == 11 * sizeof(void*), "eleven type interface operations");

// Enumerations: operations 19 to 23, their items with operations 8 and 9.
struct OB_ENUM_ITEM_DEF;
struct OB_ENUM_DEF;
struct OB_ENUM_DEF_OPS {
  OB_TYPE_DEF_OPS type;
  int32_t(KVAPI* items)(OB_ENUM_DEF* def, OB_ENUM_ITEM_DEF*** out);               // 19
  int32_t(KVAPI* item)(OB_ENUM_DEF* def, uint32_t index, KVI_DEF_FACE** out);     // 20
  int32_t(KVAPI* item_count)(OB_ENUM_DEF* def, uint32_t* out);                   // 21
  int32_t(KVAPI* item_value)(OB_ENUM_DEF* def, uint32_t n, int32_t* out);         // 22
  int32_t(KVAPI* item_name)(OB_ENUM_DEF* def, uint32_t n, const char** out);      // 23
};
static_assert(offsetof(OB_ENUM_DEF_OPS, items) == 19 * sizeof(void*), "enumeration operation 19");
static_assert(sizeof(OB_ENUM_DEF_OPS) == 24 * sizeof(void*), "twenty-four enumeration operations");
struct OB_ENUM_DEF : OB_TYPE_DEF {
  uint32_t item_count;
  OB_ENUM_ITEM_DEF** items;  // null until first needed
};
struct KVIEnumDefOps {
  KVITypeDefOps type;
  int32_t(KVAPI* GetItemValue)(KVI_DEF_FACE* self, uint32_t n, int32_t* out);     // 11
  int32_t(KVAPI* GetItemName)(KVI_DEF_FACE* self, uint32_t n, KVIString** out);   // 12
  int32_t(KVAPI* GetItemCount)(KVI_DEF_FACE* self, uint32_t* out);                // 13
};
static_assert(sizeof(KVIEnumDefOps) == 14 * sizeof(void*), "fourteen enumeration interface operations");

struct OB_ENUM_ITEM_DEF_OPS {
  OB_DEF_OPS common;
  int32_t(KVAPI* name)(OB_ENUM_ITEM_DEF* def, char** out);     // 8
  int32_t(KVAPI* value)(OB_ENUM_ITEM_DEF* def, int32_t* out);  // 9
};
static_assert(sizeof(OB_ENUM_ITEM_DEF_OPS) == 10 * sizeof(void*), "ten enumerated-value operations");
struct OB_ENUM_ITEM_DEF : OB_DEF_OBJECT, KVI_DEF_FACE {
  char* name;
  int32_t value;
  uint16_t lock_group_id;
};
struct KVIEnumItemDefOps {
  KVI_DEF_QUERY_FN QueryInterface;
  KVI_DEF_COUNT_FN AddRef;
  KVI_DEF_COUNT_FN Release;
  int32_t(KVAPI* GetName)(KVI_DEF_FACE* self, KVIString** out);  // 3
  int32_t(KVAPI* GetValue)(KVI_DEF_FACE* self, int32_t* out);    // 4
};
static_assert(sizeof(KVIEnumItemDefOps) == 5 * sizeof(void*), "five enumerated-value interface operations");

// --- class definitions: operations 19 to 37 ---
struct OB_CLASS_DEF_OBJ;
struct OB_CLASS_DEF_OPS {
  OB_TYPE_DEF_OPS type;
  int32_t(KVAPI* from_record)(OB_CLASS_DEF_OBJ* def, uint16_t group_id, uint16_t class_id, OB_CLASS_DEF_OBJ** out);  // 19
  int32_t(KVAPI* ancestor)(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE** out);                                   // 20
  int32_t(KVAPI* enclosing)(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE** out);                                  // 21
  int32_t(KVAPI* autoinstantiate)(OB_CLASS_DEF_OBJ* def, uint32_t* out);                                 // 22
  int32_t(KVAPI* variable)(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out);                   // 23
  int32_t(KVAPI* variables)(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out);                                 // 24
  int32_t(KVAPI* nested)(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out);                     // 25
  int32_t(KVAPI* nested_array)(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out);                              // 26
  int32_t(KVAPI* script)(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out);                     // 27
  int32_t(KVAPI* scripts)(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out);                                   // 28
  int32_t(KVAPI* binary_data)(OB_CLASS_DEF_OBJ* def, char** out);                                        // 29
  int32_t(KVAPI* find_matching)(OB_CLASS_DEF_OBJ* def, const char* name, const char* const* types, uint32_t count,
                                KVI_DEF_FACE** out);                                                     // 30
  int32_t(KVAPI* nested_count)(OB_CLASS_DEF_OBJ* def, uint32_t* out);                                    // 31
  int32_t(KVAPI* variable_count)(OB_CLASS_DEF_OBJ* def, uint32_t* out);                                  // 32
  int32_t(KVAPI* script_count)(OB_CLASS_DEF_OBJ* def, uint32_t* out);                                    // 33
  int32_t(KVAPI* property_name)(OB_CLASS_DEF_OBJ* def, uint32_t n, char** out);                          // 34
  int32_t(KVAPI* property_value)(OB_CLASS_DEF_OBJ* def, uint32_t n, char** out);                         // 35
  int32_t(KVAPI* property_by_name)(OB_CLASS_DEF_OBJ* def, uint32_t* n, const char* name, char** out);    // 36
  int32_t(KVAPI* property_count)(OB_CLASS_DEF_OBJ* def, uint32_t* out);                                  // 37
};
static_assert(offsetof(OB_CLASS_DEF_OPS, from_record) == 19 * sizeof(void*), "class operation 19");
static_assert(offsetof(OB_CLASS_DEF_OPS, binary_data) == 29 * sizeof(void*), "class operation 29");
static_assert(sizeof(OB_CLASS_DEF_OPS) == 38 * sizeof(void*), "thirty-eight class operations");
// A class definition adds no fields to its type definition.
struct OB_CLASS_DEF_OBJ : OB_TYPE_DEF {};

// The class cache in the first reflection slot of a class record.
struct OB_CLASS_CACHE {
  void** variables;            // variable definitions, in list order
  OB_CLASS_DEF_OBJ* ancestor;  // reused for every ancestor request
  OB_CLASS_DEF_OBJ* enclosing; // reused for every enclosing-class request
  KVI_DEF_FACE** nested;       // class-definition interfaces, one reference each
  uint32_t nested_count;
};
static_assert(sizeof(OB_CLASS_CACHE) == 20, "five words");

// KVIClassDef: the common type interface, then operations 11 to 28.
struct KVIClassDefOps {
  KVITypeDefOps type;
  int32_t(KVAPI* GetAncestor)(KVI_DEF_FACE* self, KVI_DEF_FACE** out);                      // 11
  int32_t(KVAPI* GetEnclosingClass)(KVI_DEF_FACE* self, KVI_DEF_FACE** out);                // 12
  int32_t(KVAPI* GetAutoinstantiate)(KVI_DEF_FACE* self, uint32_t* out);                    // 13
  int32_t(KVAPI* GetNestedClass)(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out);   // 14
  int32_t(KVAPI* GetNestedClassList)(KVI_DEF_FACE* self, KVIDefList** out);                 // 15
  int32_t(KVAPI* GetVariable)(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out);      // 16
  int32_t(KVAPI* GetVariableList)(KVI_DEF_FACE* self, KVIDefList** out);                    // 17
  int32_t(KVAPI* GetScript)(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out);        // 18
  int32_t(KVAPI* GetScriptList)(KVI_DEF_FACE* self, KVIDefList** out);                      // 19
  int32_t(KVAPI* FindMatchingFunction)(KVI_DEF_FACE* self, KVIString* name, KVIString** types, uint32_t count,
                                       KVI_DEF_FACE** out);                                 // 20
  int32_t(KVAPI* GetBinaryData)(KVI_DEF_FACE* self, KVIString** out);                       // 21
  int32_t(KVAPI* GetNestedClassCount)(KVI_DEF_FACE* self, uint32_t* out);                   // 22
  int32_t(KVAPI* GetVariableCount)(KVI_DEF_FACE* self, uint32_t* out);                      // 23
  int32_t(KVAPI* GetScriptCount)(KVI_DEF_FACE* self, uint32_t* out);                        // 24
  int32_t(KVAPI* GetPropertyName)(KVI_DEF_FACE* self, uint32_t n, KVIString** out);         // 25
  int32_t(KVAPI* GetPropertyValue)(KVI_DEF_FACE* self, uint32_t n, KVIString** out);        // 26
  int32_t(KVAPI* GetPropertyByName)(KVI_DEF_FACE* self, uint32_t n, KVIString* name, KVIString** out);  // 27
  int32_t(KVAPI* GetPropertyCount)(KVI_DEF_FACE* self, uint32_t* out);                      // 28
};
static_assert(sizeof(KVIClassDefOps) == 29 * sizeof(void*), "twenty-nine class interface operations");

// --- variable cardinalities: operations 8 to 13 ---
struct OB_CARDINALITY_DEF;
struct OB_CARDINALITY_DEF_OPS {
  OB_DEF_OPS common;
  int32_t(KVAPI* cardinality)(OB_CARDINALITY_DEF* def, uint32_t* out);                     // 8
  int32_t(KVAPI* dimensions)(OB_CARDINALITY_DEF* def, OB_ARRAY_BOUNDS_DEF*** out);         // 9
  int32_t(KVAPI* bounds)(OB_CARDINALITY_DEF* def, uint32_t n, KVI_DEF_FACE** out);         // 10
  int32_t(KVAPI* dimension_count)(OB_CARDINALITY_DEF* def, int32_t* out);                  // 11
  int32_t(KVAPI* lower)(OB_CARDINALITY_DEF* def, uint32_t n, int32_t* out);                // 12
  int32_t(KVAPI* upper)(OB_CARDINALITY_DEF* def, uint32_t n, int32_t* out);                // 13
};
static_assert(offsetof(OB_CARDINALITY_DEF_OPS, cardinality) == 8 * sizeof(void*), "cardinality operation 8");
static_assert(sizeof(OB_CARDINALITY_DEF_OPS) == 14 * sizeof(void*), "fourteen cardinality operations");
struct OB_CARDINALITY_DEF : OB_DEF_OBJECT, KVI_DEF_FACE {
  uint32_t cardinality;          // 0 scalar, 1 unbounded, 2 bounded
  int32_t dimension_count;       // -1 scalar, 1 unbounded
  uint16_t owner_group_id;
  OB_ARRAY_BOUNDS_DEF** bounds;  // one per dimension, owned; null for a scalar
  uint16_t lock_group_id;
};

// --- variable and argument definitions: operations 8 to 32 (33 and 34 of
// the variable record) ---
struct OB_VARIABLE_DEF;
typedef int32_t(KVAPI* OB_VAR_WORD_FN)(OB_VARIABLE_DEF* def, uint32_t* out);
typedef int32_t(KVAPI* OB_VAR_TEXT_FN)(OB_VARIABLE_DEF* def, char** out);
struct OB_VARIABLE_DEF_OPS {
  OB_DEF_OPS common;
  uint32_t(KVAPI* is_array)(OB_VARIABLE_DEF* def);                                          // 8
  uint32_t(KVAPI* bound_kind)(OB_VARIABLE_DEF* def);                                        // 9
  int32_t(KVAPI* system_type)(OB_VARIABLE_DEF* def, uint16_t* type, uint16_t* group, uint32_t* simple);  // 10
  int32_t(KVAPI* type_handle)(OB_VARIABLE_DEF* def, uint16_t* type, uint16_t* group);        // 11
  OB_VAR_TEXT_FN name;                                                                      // 12
  int32_t(KVAPI* dimension_count)(OB_VARIABLE_DEF* def, int32_t* out);                      // 13
  int32_t(KVAPI* dimension_bounds)(OB_VARIABLE_DEF* def, uint32_t n, int32_t out[2]);       // 14
  OB_VAR_WORD_FN overrides_ancestor;                                                        // 15
  OB_VAR_WORD_FN read_access;                                                               // 16
  OB_VAR_WORD_FN write_access;                                                              // 17
  OB_VAR_WORD_FN constant;                                                                  // 18
  int32_t(KVAPI* initial_value)(OB_VARIABLE_DEF* def, OT_DATA_NODE** out);                  // 19
  OB_VAR_WORD_FN calling_convention;                                                        // 20
  OB_VAR_WORD_FN control;                                                                   // 21
  int32_t(KVAPI* cardinality)(OB_VARIABLE_DEF* def, KVI_DEF_FACE** out);                    // 22
  OB_VAR_WORD_FN cardinality_value;                                                         // 23
  OB_VAR_WORD_FN kind;                                                                      // 24
  int32_t(KVAPI* type)(OB_VARIABLE_DEF* def, KVI_DEF_FACE** out);                           // 25
  int32_t(KVAPI* type_object)(OB_VARIABLE_DEF* def, obThis* ctx, OB_OBJECT** out);          // 26
  OB_VAR_WORD_FN locally_defined;                                                           // 27
  OB_VAR_WORD_FN user_defined;                                                              // 28
  int32_t(KVAPI* property_name)(OB_VARIABLE_DEF* def, uint32_t n, char** out);              // 29
  int32_t(KVAPI* property_value)(OB_VARIABLE_DEF* def, uint32_t n, char** out);             // 30
  int32_t(KVAPI* property_by_name)(OB_VARIABLE_DEF* def, uint32_t* n, const char* name, char** out);  // 31
  OB_VAR_WORD_FN property_count;                                                            // 32
};
static_assert(offsetof(OB_VARIABLE_DEF_OPS, is_array) == 8 * sizeof(void*), "variable operation 8");
static_assert(offsetof(OB_VARIABLE_DEF_OPS, kind) == 24 * sizeof(void*), "variable operation 24");
static_assert(sizeof(OB_VARIABLE_DEF_OPS) == 33 * sizeof(void*), "thirty-three argument operations");
struct OB_VAR_DEF;
struct OB_VAR_DEF_OPS {
  OB_VARIABLE_DEF_OPS variable;
  int32_t(KVAPI* kept_name)(OB_VAR_DEF* def, const char** out);   // 33
  void(KVAPI* set_overrides)(OB_VAR_DEF* def, uint32_t value);    // 34
};
static_assert(sizeof(OB_VAR_DEF_OPS) == 35 * sizeof(void*), "thirty-five variable operations");

// Values of variablekind.
#define OB_VARKIND_GLOBAL 0u
#define OB_VARKIND_SHARED 1u
#define OB_VARKIND_INSTANCE 2u
#define OB_VARKIND_ARGUMENT 3u
#define OB_VARKIND_LOCAL 4u

// What variables and arguments share: where they are declared, the lock
// group, the kind and the definitions they hold once made.
struct OB_VARIABLE_DEF : OB_DEF_OBJECT, KVI_DEF_FACE {
  uint16_t group_id;        // the declaring class's group
  uint16_t class_id;        // instance: the field's type; local and argument: the declaring class; else the listing class
  uint16_t proto;           // local and argument: the script's prototype index
  uint16_t slot;            // local and argument: the script's slot
  uint16_t lock_group_id;   // the group of the list holding the variable
  uint32_t kind;            // OB_VARKIND_*
  OB_TYPE_DEF* type;        // held once made
  OB_CARDINALITY_DEF* card; // held once made
  uint32_t user_defined;    // the declaring group is not the system type group
};
// Kinds 0, 1, 2 and 4: an entry of a symbol table.
struct OB_VAR_DEF : OB_VARIABLE_DEF {
  OT_DATA_NODE initial;     // the initial value once asked
  const OB_LOOKSYM* table;  // the table the entry lives in
  uint16_t entry;
  uint16_t requesting_class_id;
  uint32_t overrides;       // instance: a descendant re-declares the value
  uint32_t control_flag;    // the entry declares no variable (a control)
  uint32_t in_block;        // one of a list's block, freed with the list
};
// Kind 3: an entry of the prototype's argument table.
struct OB_ARG_DEF : OB_VARIABLE_DEF {
  const OB_PROTOTYPE* prototype;
  uint32_t index;
};

// --- script definitions: operations 8 to 37 ---
struct OB_SCRIPT_DEF;
typedef int32_t(KVAPI* OB_SCRIPT_WORD_FN)(OB_SCRIPT_DEF* def, uint32_t* out);
typedef int32_t(KVAPI* OB_SCRIPT_TEXT_FN)(OB_SCRIPT_DEF* def, char** out);
struct OB_SCRIPT_DEF_OPS {
  OB_DEF_OPS common;
  int32_t(KVAPI* return_cardinality)(OB_SCRIPT_DEF* def, KVI_DEF_FACE** out);                // 8
  OB_SCRIPT_WORD_FN return_cardinality_value;                                               // 9
  int32_t(KVAPI* proto_index)(OB_SCRIPT_DEF* def, uint16_t* out);                           // 10
  int32_t(KVAPI* argument_count)(OB_SCRIPT_DEF* def, int32_t* out);                         // 11
  OB_SCRIPT_WORD_FN local_count;                                                            // 12
  OB_SCRIPT_TEXT_FN source;                                                                 // 13
  OB_SCRIPT_WORD_FN scripted;                                                               // 14
  OB_SCRIPT_TEXT_FN name;                                                                   // 15
  OB_SCRIPT_TEXT_FN second_text;                                                            // 16
  OB_SCRIPT_WORD_FN kind;                                                                   // 17
  OB_SCRIPT_WORD_FN locally_defined;                                                        // 18
  OB_SCRIPT_WORD_FN locally_scripted;                                                       // 19
  OB_SCRIPT_TEXT_FN external_function;                                                      // 20
  OB_SCRIPT_TEXT_FN system_function;                                                        // 21
  OB_SCRIPT_TEXT_FN alias_name;                                                             // 22
  OB_SCRIPT_TEXT_FN event_id_name;                                                          // 23
  int32_t(KVAPI* event_id)(OB_SCRIPT_DEF* def, int32_t* out);                               // 24
  OB_SCRIPT_WORD_FN rpc;                                                                    // 25
  OB_SCRIPT_WORD_FN external_event;                                                         // 26
  OB_SCRIPT_WORD_FN access;                                                                 // 27
  int32_t(KVAPI* argument)(OB_SCRIPT_DEF* def, uint32_t n, KVI_DEF_FACE** out);             // 28
  int32_t(KVAPI* arguments)(OB_SCRIPT_DEF* def, KVI_DEF_FACE*** out);                       // 29
  int32_t(KVAPI* local)(OB_SCRIPT_DEF* def, uint32_t n, KVI_DEF_FACE** out);                // 30
  int32_t(KVAPI* locals)(OB_SCRIPT_DEF* def, KVI_DEF_FACE*** out);                          // 31
  int32_t(KVAPI* return_type)(OB_SCRIPT_DEF* def, KVI_DEF_FACE** out);                      // 32
  int32_t(KVAPI* return_type_object)(OB_SCRIPT_DEF* def, obThis* ctx, OB_OBJECT** out);     // 33
  int32_t(KVAPI* property_name)(OB_SCRIPT_DEF* def, uint32_t n, char** out);                // 34
  int32_t(KVAPI* property_value)(OB_SCRIPT_DEF* def, uint32_t n, char** out);               // 35
  int32_t(KVAPI* property_by_name)(OB_SCRIPT_DEF* def, uint32_t* n, const char* name, char** out);  // 36
  OB_SCRIPT_WORD_FN property_count;                                                         // 37
};
static_assert(offsetof(OB_SCRIPT_DEF_OPS, return_cardinality) == 8 * sizeof(void*), "script operation 8");
static_assert(offsetof(OB_SCRIPT_DEF_OPS, access) == 27 * sizeof(void*), "script operation 27");
static_assert(sizeof(OB_SCRIPT_DEF_OPS) == 38 * sizeof(void*), "thirty-eight script operations");

// Values of scriptkind.
#define OB_SCRIPTKIND_EVENT 0u
#define OB_SCRIPTKIND_FUNCTION 1u

struct OB_SCRIPT_DEF : OB_DEF_OBJECT, KVI_DEF_FACE {
  uint16_t group_id;          // declaring group
  uint16_t class_id;          // declaring class, resolved on first reading
  uint16_t proto;             // prototype index in the declaring class, 0xFFFF none
  uint16_t slot;              // virtual-table slot
  uint16_t through_group_id;  // the class whose list holds the script (the lock group)
  uint16_t through_class_id;  // 0xFFFF for a global function
  OB_TYPE_DEF* return_type;   // held once made
  OB_ARG_DEF** arguments;     // held once made
  uint32_t argument_count;
  OB_VAR_DEF** locals;        // held once made
  uint32_t local_count;
  OB_CARDINALITY_DEF* return_card;
  uint32_t in_block;          // one of a list's block, freed with the list
};

// KVIScriptDef, the script definition's interface face.
struct KVIScriptDefOps {
  KVI_DEF_QUERY_FN QueryInterface;
  KVI_DEF_COUNT_FN AddRef;
  KVI_DEF_COUNT_FN Release;
  int32_t(KVAPI* GetName)(KVI_DEF_FACE* self, KVIString** out);                              // 3
  int32_t(KVAPI* GetSecondText)(KVI_DEF_FACE* self, KVIString** out);                        // 4
  int32_t(KVAPI* GetKind)(KVI_DEF_FACE* self, uint32_t* out);                                // 5
  int32_t(KVAPI* GetReturnType)(KVI_DEF_FACE* self, KVI_DEF_FACE** out);                     // 6
  int32_t(KVAPI* GetReturnCardinality)(KVI_DEF_FACE* self, KVI_DEF_FACE** out);              // 7
  int32_t(KVAPI* GetPrototypeIndex)(KVI_DEF_FACE* self, uint16_t* out);                      // 8
  int32_t(KVAPI* GetSource)(KVI_DEF_FACE* self, KVIString** out);                            // 9
  int32_t(KVAPI* GetIsScripted)(KVI_DEF_FACE* self, uint32_t* out);                          // 10
  int32_t(KVAPI* GetIsLocallyDefined)(KVI_DEF_FACE* self, uint32_t* out);                    // 11
  int32_t(KVAPI* GetIsLocallyScripted)(KVI_DEF_FACE* self, uint32_t* out);                   // 12
  int32_t(KVAPI* GetExternalUserFunction)(KVI_DEF_FACE* self, KVIString** out);              // 13
  int32_t(KVAPI* GetSystemFunction)(KVI_DEF_FACE* self, KVIString** out);                    // 14
  int32_t(KVAPI* GetAliasName)(KVI_DEF_FACE* self, KVIString** out);                         // 15
  int32_t(KVAPI* GetEventIdName)(KVI_DEF_FACE* self, KVIString** out);                       // 16
  int32_t(KVAPI* GetEventId)(KVI_DEF_FACE* self, int32_t* out);                              // 17
  int32_t(KVAPI* GetIsRPCFunction)(KVI_DEF_FACE* self, uint32_t* out);                       // 18
  int32_t(KVAPI* GetIsExternalEvent)(KVI_DEF_FACE* self, uint32_t* out);                     // 19
  int32_t(KVAPI* GetArgumentCount)(KVI_DEF_FACE* self, int32_t* out);                        // 20
  int32_t(KVAPI* GetArgument)(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out);       // 21
  int32_t(KVAPI* GetArgumentList)(KVI_DEF_FACE* self, KVIDefList** out);                     // 22
  int32_t(KVAPI* GetLocalVariableCount)(KVI_DEF_FACE* self, uint32_t* out);                  // 23
  int32_t(KVAPI* GetLocalVariable)(KVI_DEF_FACE* self, uint32_t index, KVI_DEF_FACE** out);  // 24
  int32_t(KVAPI* GetLocalVariableList)(KVI_DEF_FACE* self, KVIDefList** out);                // 25
  int32_t(KVAPI* GetAccess)(KVI_DEF_FACE* self, uint32_t* out);                              // 26
  int32_t(KVAPI* GetPropertyName)(KVI_DEF_FACE* self, uint32_t n, KVIString** out);          // 27
  int32_t(KVAPI* GetPropertyValue)(KVI_DEF_FACE* self, uint32_t n, KVIString** out);         // 28
  int32_t(KVAPI* GetPropertyByName)(KVI_DEF_FACE* self, uint32_t n, KVIString* name, KVIString** out);  // 29
  int32_t(KVAPI* GetPropertyCount)(KVI_DEF_FACE* self, uint32_t* out);                       // 30
};
static_assert(offsetof(KVIScriptDefOps, GetAccess) == 26 * sizeof(void*), "script interface operation 26");
static_assert(sizeof(KVIScriptDefOps) == 31 * sizeof(void*), "thirty-one script interface operations");

// KVIVariableDef, the face of variable and argument definitions.
struct KVIVariableDefOps {
  KVI_DEF_QUERY_FN QueryInterface;
  KVI_DEF_COUNT_FN AddRef;
  KVI_DEF_COUNT_FN Release;
  int32_t(KVAPI* GetName)(KVI_DEF_FACE* self, KVIString** out);                      // 3
  int32_t(KVAPI* GetType)(KVI_DEF_FACE* self, KVI_DEF_FACE** out);                   // 4
  int32_t(KVAPI* GetCardinalityValue)(KVI_DEF_FACE* self, uint32_t* out);            // 5
  int32_t(KVAPI* GetCardinality)(KVI_DEF_FACE* self, KVI_DEF_FACE** out);            // 6
  int32_t(KVAPI* GetInitialValue)(KVI_DEF_FACE* self, void** out);                   // 7
  int32_t(KVAPI* GetOverridesAncestorValue)(KVI_DEF_FACE* self, uint32_t* out);      // 8
  int32_t(KVAPI* GetReadAccess)(KVI_DEF_FACE* self, uint32_t* out);                  // 9
  int32_t(KVAPI* GetWriteAccess)(KVI_DEF_FACE* self, uint32_t* out);                 // 10
  int32_t(KVAPI* GetIsConstant)(KVI_DEF_FACE* self, uint32_t* out);                  // 11
  int32_t(KVAPI* GetCallingConvention)(KVI_DEF_FACE* self, uint32_t* out);           // 12
  int32_t(KVAPI* GetKind)(KVI_DEF_FACE* self, uint32_t* out);                        // 13
  int32_t(KVAPI* GetIsLocallyDefined)(KVI_DEF_FACE* self, uint32_t* out);            // 14
  int32_t(KVAPI* GetIsUserDefined)(KVI_DEF_FACE* self, uint32_t* out);               // 15
  int32_t(KVAPI* GetDimensionCount)(KVI_DEF_FACE* self, int32_t* out);               // 16
  int32_t(KVAPI* GetDimensionBounds)(KVI_DEF_FACE* self, uint32_t n, int32_t out[2]);  // 17
  int32_t(KVAPI* GetPropertyName)(KVI_DEF_FACE* self, uint32_t n, KVIString** out);  // 18
  int32_t(KVAPI* GetPropertyValue)(KVI_DEF_FACE* self, uint32_t n, KVIString** out); // 19
  int32_t(KVAPI* GetPropertyByName)(KVI_DEF_FACE* self, uint32_t n, KVIString* name, KVIString** out);  // 20
  int32_t(KVAPI* GetPropertyCount)(KVI_DEF_FACE* self, uint32_t* out);               // 21
};
static_assert(offsetof(KVIVariableDefOps, GetCallingConvention) == 12 * sizeof(void*), "variable interface operation 12");
static_assert(sizeof(KVIVariableDefOps) == 22 * sizeof(void*), "twenty-two variable interface operations");

// KVIVariableCardinalityDef, the cardinality's face.
struct KVIVariableCardinalityDefOps {
  KVI_DEF_QUERY_FN QueryInterface;
  KVI_DEF_COUNT_FN AddRef;
  KVI_DEF_COUNT_FN Release;
  int32_t(KVAPI* GetCardinality)(KVI_DEF_FACE* self, uint32_t* out);             // 3
  int32_t(KVAPI* GetLowerBound)(KVI_DEF_FACE* self, uint32_t n, int32_t* out);   // 4
  int32_t(KVAPI* GetUpperBound)(KVI_DEF_FACE* self, uint32_t n, int32_t* out);   // 5
  int32_t(KVAPI* GetDimensionCount)(KVI_DEF_FACE* self, int32_t* out);           // 6
};
static_assert(sizeof(KVIVariableCardinalityDefOps) == 7 * sizeof(void*), "seven cardinality interface operations");

// --- the definition lists of interface clients ---
struct KVIDefList;
struct KVIDefListOps {
  int32_t(KVAPI* QueryInterface)(KVIDefList* self, const KVIID* iid, void** out);  // 0
  uint32_t(KVAPI* AddRef)(KVIDefList* self);                                       // 1
  uint32_t(KVAPI* Release)(KVIDefList* self);                                      // 2
  int32_t(KVAPI* Append)(KVIDefList* self, void* item);                            // 3
  int32_t(KVAPI* Remove)(KVIDefList* self, void* item);                            // 4
  int32_t(KVAPI* Count)(KVIDefList* self, uint32_t* out);                          // 5
  int32_t(KVAPI* First)(KVIDefList* self, void** out);                             // 6
  int32_t(KVAPI* Next)(KVIDefList* self, void** out);                              // 7
  int32_t(KVAPI* Last)(KVIDefList* self, void** out);                              // 8
  int32_t(KVAPI* Previous)(KVIDefList* self, void** out);                          // 9
  void(KVAPI* Destroy)(KVIDefList* self, int flags);                               // 10
};
static_assert(offsetof(KVIDefListOps, Destroy) == 10 * sizeof(void*), "list slot 10");
struct KVIDefList {
  const KVIDefListOps* ops;
  KVIList items;
  uint32_t count;
};

extern "C" {

// The identifiers of the definition interfaces and lists.
extern const KVIID IID_KVIArrayBounds;
extern const KVIID IID_KVITypeDef;
extern const KVIID IID_KVISimpleTypeDef;
extern const KVIID IID_KVIEnumDef;
extern const KVIID IID_KVIEnumItemDef;
extern const KVIID IID_KVIClassDef;
extern const KVIID IID_KVIScriptDef;
extern const KVIID IID_KVIVariableDef;
extern const KVIID IID_KVIVariableCardinalityDef;
extern const KVIID IID_KVIClassDefList;
extern const KVIID IID_KVIVariableDefList;
extern const KVIID IID_KVIScriptDefList;

// Runtimes: the runtime for the list (null names or count 0: the session
// itself), found in the session's cache without a reference or made with
// the cache's one; null when none can be had.
OB_TYPEINFO_RUNTIME* ob_typeinfo_runtime_get(obThis* session, const char* const* names, uint32_t count);
OB_TYPEINFO_RUNTIME* ob_typeinfo_runtime_add_ref(OB_TYPEINFO_RUNTIME* runtime);
// Drops one reference: the remaining count.
uint32_t ob_typeinfo_runtime_release(OB_TYPEINFO_RUNTIME* runtime);
// Every runtime of the list ended and deleted, then the list freed.
void ob_typeinfo_runtime_list_destroy(SH_LIST* list);
// The session's cache destroyed and forgotten.
void ob_typeinfo_runtimes_free(obThis* session);
// The session's cache list, null before its first lookup.
SH_LIST* ob_typeinfo_runtime_cache(obThis* session);

// The shared definition operations: reference counting with the lock of
// the definition's group, and the bound script object.
void ob_def_init(OB_DEF_OBJECT* def, const OB_DEF_OPS* ops, OB_TYPEINFO_RUNTIME* runtime, uint32_t delete_at_zero);
uint32_t KVAPI ob_def_add_ref(OB_DEF_OBJECT* def);
uint32_t KVAPI ob_def_release(OB_DEF_OBJECT* def);
OB_OBJECT* KVAPI ob_def_get_script_object(OB_DEF_OBJECT* def, obThis* ctx);
// A definition going away lets go of its script object (which stays the
// script's, with field 0 cleared).
void ob_def_forget_script_object(OB_DEF_OBJECT* def);
// The session's record of the definitions bound to its script objects.
void ob_def_note_bound(obThis* ctx, OB_DEF_OBJECT* def, int bound);
void KVAPI ob_def_bind_script_object(OB_DEF_OBJECT* def, obThis* ctx, OB_OBJECT* object);
// The script object through which a definition reaches a script: made on
// first use, then holding one reference of the definition for the script.
OB_OBJECT* ob_def_script_object(OB_DEF_OBJECT* def, obThis* ctx);

// Array bounds in the runtime (one runtime reference taken), or null; with
// delete_at_zero set its last release destroys it.
OB_ARRAY_BOUNDS_DEF* ob_array_bounds_def_new(OB_TYPEINFO_RUNTIME* runtime, int32_t lower, int32_t upper,
                                             uint32_t delete_at_zero);
// The definition behind an interface face pointer.
OB_ARRAY_BOUNDS_DEF* ob_array_bounds_of_face(KVI_DEF_FACE* face);

// Fills a type definition for the class handle's parts (category 0, 1 or
// 2); its group record is loaded when needed.
void ob_type_def_init(OB_TYPE_DEF* def, OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id,
                      uint32_t delete_at_zero, uint32_t category, uint16_t lock_group_id);
// A new simple-type or enumeration definition (by the category), or null.
OB_TYPE_DEF* ob_simple_type_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t type, uint16_t group_id,
                                    uint32_t delete_at_zero);
OB_ENUM_DEF* ob_enum_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id,
                             uint32_t delete_at_zero);
// A new class definition for (class, group) with the group as its lock
// group, or null.
OB_CLASS_DEF_OBJ* ob_class_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id,
                                   uint32_t delete_at_zero);
// The definition behind a type kind's interface face.
OB_TYPE_DEF* ob_type_def_of_face(KVI_DEF_FACE* face);
// The script-side lookup of a type with a library list: the new
// definition's script object, or null.
OB_OBJECT* ob_find_type_def_object(obThis* session, const char* name, const char* const* names, uint32_t count);
OB_OBJECT* ob_find_class_def_object(obThis* session, const char* name, const char* const* names, uint32_t count);

// Variable, argument and cardinality definitions (Part of the class and
// script lists): made without the delete-at-zero flag, owned by their list.
OB_VAR_DEF* ob_var_def_new(OB_TYPEINFO_RUNTIME* runtime, uint32_t kind, uint16_t class_id, uint16_t group_id,
                           const OB_LOOKSYM* table, uint16_t entry, uint16_t proto, uint16_t slot,
                           uint16_t requesting_group_id, uint16_t requesting_class_id, uint32_t control_flag,
                           uint32_t user_defined);
// A list's variable definitions in one block: room for count made, each
// made in its place as ob_var_def_new makes one (null when memory runs
// out); the first count made destroyed and the block freed with the list.
OB_VAR_DEF* ob_var_defs_block(uint32_t room);
void ob_var_def_place(OB_VAR_DEF* at, OB_TYPEINFO_RUNTIME* runtime, uint32_t kind, uint16_t class_id,
                      uint16_t group_id, const OB_LOOKSYM* table, uint16_t entry, uint16_t requesting_group_id,
                      uint16_t requesting_class_id, uint32_t control_flag, uint32_t user_defined);
void ob_var_defs_block_free(OB_VAR_DEF* block, uint32_t count);
// Re-fills an instance variable from a descendant's entry (its control and
// user-defined flags kept).
void ob_var_def_refill(OB_VAR_DEF* def, uint16_t type, uint16_t group_id, const OB_LOOKSYM* table, uint16_t entry);
OB_ARG_DEF* ob_arg_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id, uint32_t index,
                           const OB_PROTOTYPE* prototype, uint16_t proto, uint16_t slot, uint16_t lock_group_id);
// A copy for an interface client (its last release destroys it): the
// identity of the original; it makes its own type and cardinality, so that
// it never reads what its list has let go of.
OB_VARIABLE_DEF* ob_variable_def_copy(OB_VARIABLE_DEF* def);
// The cardinality of an owner (a variable, an argument or, with null, a
// scalar return value) in the owner's runtime and lock group.
OB_CARDINALITY_DEF* ob_cardinality_def_new(OB_TYPEINFO_RUNTIME* runtime, OB_VARIABLE_DEF* owner,
                                           uint32_t cardinality, uint16_t lock_group_id);
// The type definition of a type handle in the group: simple, enumeration
// or class by its kind, with the group as lock group and no
// delete-at-zero flag; null for 0xFFFF and 0xC000.
OB_TYPE_DEF* ob_type_def_for_handle(OB_TYPEINFO_RUNTIME* runtime, uint16_t type, uint16_t group_id);

// A script definition for (declaring class, group, prototype index, slot)
// reached through a class (0xFFFF and the declaring group for a global
// function); no delete-at-zero flag.
OB_SCRIPT_DEF* ob_script_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id, uint16_t proto,
                                 uint16_t slot, uint16_t through_class_id, uint16_t through_group_id);
// A copy for an interface client, making its own held definitions.
OB_SCRIPT_DEF* ob_script_def_copy(OB_SCRIPT_DEF* def);
// A list's script definitions, one block for all: made as
// ob_script_def_new makes one, each for the prototype at its place (null
// when memory runs out); each destroyed and the block freed with the list.
OB_SCRIPT_DEF* ob_script_defs_block(OB_TYPEINFO_RUNTIME* runtime, const OB_PROTO_NAME* const* protos, uint32_t count,
                                    uint16_t through_class_id, uint16_t through_group_id);
void ob_script_defs_block_free(OB_SCRIPT_DEF* block, uint32_t count);
// The prototype record the definition stands for, or null; its group in
// *group when asked.
const OB_PROTOTYPE* ob_script_prototype(OB_SCRIPT_DEF* def, OB_GROUP** group);
OB_OBJECT* ob_find_script_def_object(obThis* session, const char* name, const char* const* names, uint32_t count);

// Interface clients' array bounds: a new array-bounds definition in the
// session runtime's own type-information runtime; *out its interface with
// one reference. KVRESULT_FAIL for a null session or out.
KVEXPORT int32_t KVAPI CreateKVIArrayBounds(int32_t lower, int32_t upper, void* session, KVI_DEF_FACE** out);

// Lists of definition interfaces: a new empty list with one reference.
KVEXPORT int32_t KVAPI CreateKVIClassDefList(KVIDefList** out);
KVEXPORT int32_t KVAPI CreateKVIVariableDefList(KVIDefList** out);
KVEXPORT int32_t KVAPI CreateKVIScriptDefList(KVIDefList** out);

// Lookups by name in the session itself: 0 and the definition's interface
// in *out (no reference added: the caller takes its own), or
// OB_E_DEF_NOT_FOUND and null.
KVEXPORT int32_t KVAPI OBFindClassDefinition(obThis* session, void* reserved, const char* name, void** out);
KVEXPORT int32_t KVAPI OBFindTypeDefinition(obThis* session, void* reserved, const char* name, void** out);
KVEXPORT int32_t KVAPI OBFindScriptDefinition(obThis* session, void* reserved, const char* name, void** out);

// The definition of the name in the runtime context for an interface
// client, with one reference for the caller. KVRESULT_FAIL for a null
// argument or when no session can be made over the context (*out
// untouched); a failed find answers its code with *out null.
KVEXPORT int32_t KVAPI CreateKVIClassDef(const char* name, obThis* runtime, void** out);
KVEXPORT int32_t KVAPI CreateKVITypeDef(const char* name, obThis* runtime, void** out);
KVEXPORT int32_t KVAPI CreateKVIScriptDef(const char* name, obThis* runtime, void** out);

}  // extern "C"
