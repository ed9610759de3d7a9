// Queries of a debugger or development environment about the session's
// loaded application: the class or function a global name denotes, the
// fields of classes and objects, the variables of the running routine and
// of groups, the classes and enumerations of a group. Results are arrays in
// the session's result sub-pool, which the caller frees; an empty answer is
// null with a count of 0. Each query is bracketed by debug-trace enter and
// leave lines of category 26. None raises a runtime error.
#pragma once

#include <stdint.h>

#include "core/api/obenum.h"
#include "core/api/obtypedef.h"
#include "core/api/obtypes.h"
#include "kvapi.h"

struct OB_OBJECT;
struct RT_WATCHPOINT;

#pragma pack(push, 1)
// One argument of a prototype.
typedef struct OB_ARG_INFO {
  char* name;
  char* type_name;
  uint32_t mode;    // 0 by value, 1 by reference, 2 variable list, 3 read-only
  uint32_t array;   // 1 for an array argument
  char* bounds;     // the array bounds text, or 0 (it lies in the records' own block)
} OB_ARG_INFO;
// One event of a class and the routine that implements it.
typedef struct OB_EVENT_INFO {
  char* name;          // without the leading "+"
  char* system_event;  // the system event it is mapped to, empty for user events
  uint16_t group_id;
  uint16_t class_id;
  uint16_t routine_id;
} OB_EVENT_INFO;
#pragma pack(pop)
static_assert(sizeof(OB_ARG_INFO) == 20, "argument information record");
static_assert(sizeof(OB_EVENT_INFO) == 14, "event information record");

extern "C" {

// --- global names ---
// The class of the name in the application library, then the search list:
// the defining group's id in the low half (also stored in *group), the
// class id in the high half; class id 0xC000 when the name is unknown.
KVEXPORT OB_CLASS_HNDL OBAPI ob_global_reference(obThis* ctx, const char* name, uint16_t* group);
// As ob_global_reference, class id 0xC000 unless the class found is cls or
// one of its descendants.
KVEXPORT OB_CLASS_HNDL OBAPI ob_global_reference_of_class(obThis* ctx, const char* name, uint16_t* group,
                                                          OB_CLASS_HNDL cls);
// The class id of the name in the library's entry of that kind (the name
// with the kind's suffix; kind: the system class id of the entry kind), also
// stored in *class_id; 0xFFFF when the entry or the class is absent.
KVEXPORT uint16_t OBAPI ob_global_reference_in_lib(obThis* ctx, const char* name, const char* library,
                                                   uint16_t* class_id, uint16_t kind);
// The routine index of a global function's prototype; *cls takes the
// defining group and class. 0xFFFF (class id 0xC000) when unknown; the
// second form searches one library.
KVEXPORT uint16_t OBAPI ob_get_global_func_index(obThis* ctx, const char* name, OB_CLASS_HNDL* cls);
KVEXPORT uint16_t OBAPI ob_get_func_index_in_lib(obThis* ctx, const char* library, const char* name,
                                                 OB_CLASS_HNDL* cls);
// The names of the application's external functions (DLL, remote and
// system DLL prototypes of the application class).
KVEXPORT char** OBAPI ob_get_dll_func_names(obThis* ctx, uint32_t* count);

// --- classes and types ---
KVEXPORT uint16_t OBAPI ob_get_obinst_group_hndl(obThis* ctx, struct OB_OBJECT* object);
// Class list entries of the group's classes that may stand where the class
// is expected: it and its descendants.
KVEXPORT OB_GROUP_CLASS* OBAPI ob_get_classes_within_group(obThis* ctx, uint16_t group_id, OB_CLASS_HNDL expected,
                                                           uint32_t* count);
// Class list entries of the group's enumerated types.
KVEXPORT OB_GROUP_CLASS* OBAPI ob_get_enums_within_group(obThis* ctx, uint16_t group_id, uint32_t* count);
// Validates the class: the handles of the classes the validation finds
// without their ancestor; null and 0 for none or a group validated before.
KVEXPORT OB_CLASS_HNDL* OBAPI ob_get_orphaned_classes(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count);
// The items of an enumerated type of kind 1 or 2; null otherwise.
KVEXPORT OB_ENUM_INFO* OBAPI ob_get_enum_info(obThis* ctx, OB_CLASS_HNDL type, uint32_t* count);
// Whether the item's type is an enumeration of the group (0xFFFF: the
// system types).
KVEXPORT int OBAPI ob_is_an_enum(obThis* ctx, uint16_t group_id, const OT_DATA_NODE* item);
// Whether the item holds an object reference: held as an object, no array,
// a class of kind 1 or 2, not null.
KVEXPORT int OBAPI ob_is_a_typedef(const OT_DATA_NODE* item);

// --- fields ---
// Every field of a class of kind 1 or 2 and its ancestors, without values;
// null and 0 for other kinds and unknown classes.
KVEXPORT OB_VAR_INFO* OBAPI ob_get_class_field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count);
// The instance variables of such a class: its own, and inherited ones but
// those whose access level is 01.
KVEXPORT OB_VAR_INFO* OBAPI ob_get_instance_field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count);
// The fields of an object with their current values (the first form leaves
// hidden fields out). Without index_all a field with no slot in the
// instance gets index 0xFFFF and no instance.
KVEXPORT OB_VAR_INFO* OBAPI ob_get_obinst_field_info(obThis* ctx, struct OB_OBJECT* object, uint32_t* count,
                                                     int index_all);
KVEXPORT OB_VAR_INFO* OBAPI ob_get_obinst_all_field_info(obThis* ctx, struct OB_OBJECT* object, uint32_t* count,
                                                         int index_all);
// One field of an object by name (without regard to case), or null.
KVEXPORT OB_VAR_INFO* OBAPI ob_named_field_info(obThis* ctx, struct OB_OBJECT* object, const char* name);
// The names of the class's fields whose declared type strictly descends
// from the ancestor, with a parallel array of their class ids in
// *class_ids; filter 0 all, 1 instance variables only, 2 the others.
KVEXPORT char** OBAPI ob_fetch_fields_of_class(obThis* ctx, OB_CLASS_HNDL cls, OB_CLASS_HNDL ancestor,
                                               int filter, uint16_t** class_ids, uint32_t* count);
KVEXPORT char** OBAPI ob_get_fields_of_class(obThis* ctx, OB_CLASS_HNDL cls, OB_CLASS_HNDL ancestor,
                                             uint16_t** class_ids, uint32_t* count);

// --- variables ---
// The locals of the running routine with their values: no references to
// global variables, no hidden names.
KVEXPORT OB_VAR_INFO* OBAPI ob_get_local_var_info(obThis* ctx, uint32_t* count);
// A group's shared variables (as ob_get_shared_var_info chooses them)
// whose type may stand where the expected type is.
KVEXPORT OB_VAR_INFO* OBAPI ob_get_shared_vars_of_class(obThis* ctx, uint16_t group_id, int take_undeclared,
                                                        int take_declared, OB_CLASS_HNDL expected,
                                                        uint32_t* count);
// One record by name (without regard to case), or null: a global variable,
// a declared shared variable of the group, a local of the running routine.
KVEXPORT OB_VAR_INFO* OBAPI ob_named_global_var_info(obThis* ctx, const char* name);
KVEXPORT OB_VAR_INFO* OBAPI ob_named_shared_var_info(obThis* ctx, uint16_t group_id, const char* name);
KVEXPORT OB_VAR_INFO* OBAPI ob_named_local_var_info(obThis* ctx, const char* name);

// --- prototypes (a routine: its class and its index in the class's
// prototype list) ---
// The prototype's name without a leading "+" (also in *name) and bit 0 of
// its second flags word; null for an unknown routine.
KVEXPORT char* OBAPI ob_get_proto_name_info(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id, char** name,
                                            uint32_t* flag);
// The argument records (null without arguments), the return type's name
// (empty for none) and the access level (bits 12-13 of the flags).
KVEXPORT OB_ARG_INFO* OBAPI ob_get_protoarg_info(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id,
                                                 uint32_t* count, char** return_type, uint32_t* access);
// As ob_get_protoarg_info, with the name, the library of an external
// function (else 0), the flag, the event id (events only), whether it is an
// event, and 1 when a class other than the asked one implements its slot.
KVEXPORT OB_ARG_INFO* OBAPI ob_get_proto_info(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id,
                                              uint32_t* count, char** name, char** return_type, uint32_t* access,
                                              char** library, uint32_t* flag, uint32_t* event_id,
                                              uint32_t* is_event, uint32_t* inherited);
// Bit 3 of the prototype's second flags word.
KVEXPORT int OBAPI ob_get_proto_is_external_event(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id);
// 1 when the routine is an event whose slot another class implements with
// a prototype text of its own; else 0.
KVEXPORT int OBAPI ob_was_event_prototype_changed(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id);
// The events of a class of kind 1 or 2 from its prototype list.
KVEXPORT OB_EVENT_INFO* OBAPI ob_get_class_event_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count);

// --- arrays ---
// The bounds of an array value as the language declares them ("[]" for an
// unbounded array, "[10]", "[0 TO 5, 3]"); a value stored in a constant
// pool is read in the class's group. Null for a value that is no array.
// The text is in the session's value sub-pool; the caller frees it.
KVEXPORT char* OBAPI ob_get_array_bounds_string(obThis* ctx, OB_CLASS_HNDL cls, const OT_DATA_NODE* value);
// The same for a variable or field record: its value's bounds, or for a
// class's field record (no value) its declaration's; null for no array.
KVEXPORT char* OBAPI ob_get_array_bounds_string_from_field_info(obThis* ctx, const OB_VAR_INFO* info);

// The bounds text, in the form above, of an array definition (its header
// word, then a pair of bounds per dimension) that lies whole in the pool;
// in the session's value sub-pool, null when it does not lie whole there.
// For the development-support modules; not exported.
char* OBAPI ob_array_def_bounds_string(obThis* ctx, const struct OB_CONPOOL* pool, const uint8_t* def);

// --- watchpoints ---
// The watchpoint recorded in a record.
KVEXPORT struct RT_WATCHPOINT* OBAPI ob_get_info_watchpoint(obThis* ctx, const OB_VAR_INFO* info);

}  // extern "C"
