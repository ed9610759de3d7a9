// The parts of the native binding tables that the generated tables use: the
// registration step every registration function runs, and the one form of
// the late-binding functions.
#pragma once

#include <stdint.h>

#include <atomic>

#include "kvapi.h"
#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obref.h"
#include "core/api/obtypedef.h"
#include "sysbind/api/sysgroup.h"

// A bound function: session and the number of arguments of the script call.
typedef int32_t(KVAPI* SysbindNative)(obThis* ctx, uint32_t arg_count);

// The record of one late-binding function: the sibling library and export it
// forwards to, and the export's address once found (process-wide, never
// reset).
struct SysbindLate {
  const char* library;
  const char* export_name;
  std::atomic<SysbindNative> cell;
};

// The registration index of the system class group's tables (-1 until its
// registration function first runs); defined by the generated tables.
extern std::atomic<int32_t> sysbind_index__typedef;

// A function's address as the 32-bit word of a function-table entry.
inline uint32_t address_of(SysbindNative fn) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fn)); }

// Under the session's lock: hands out the descriptor, takes the group's
// registration index on the first call in the process and stores the
// group id at that index of the session's registration block.
void sysbind_register(obThis* ctx, uint32_t group_id, uint32_t* out, const OB_NATIVE_DESCRIPTOR* descriptor,
                      std::atomic<int32_t>* index);

// The group id the session's registration block holds at an index: 0xFFFF
// for an index never written, beyond the block, or negative.
uint16_t sysbind_registered_group(const obThis* ctx, int32_t index);

// The frame of a compiled routine of a group: the call depth one higher,
// the status word cleared, the group whose registration index is given
// current, and the argument list, the current group and the depth restored
// on every way out; the body's result.
int32_t sysbind_frame(obThis* ctx, const std::atomic<int32_t>* index, int32_t (*body)(obThis*, void*), void* data);

// The context's current object for a body's step: 1 with the object; else
// runtime error 20502 (null object reference) is raised and the answer is
// 0 when the error stops the script, -1 when it was taken and the script
// goes on (the body then ends there, with nothing of the step made).
int32_t sysbind_current_object(obThis* ctx, OB_OBJECT** inst);
// A call of a body's step failed with the code: while the session traces
// category 31, the line "*** WE HAVE A PROBLEM HERE. Error = <code in
// lower-case hex> ***" goes to the session's trace, made the current one.
void sysbind_trace_failure(obThis* ctx, int32_t code);
// A temporary counted reference that holds an object while a body reads
// it, recorded under the body's source name and line; let go at the end of
// its scope, which may destroy an object nothing else holds.
struct SysbindHeld {
  SysbindHeld(obThis* ctx, OB_OBJECT* inst, int line);
  ~SysbindHeld();
  SysbindHeld(const SysbindHeld&) = delete;
  SysbindHeld& operator=(const SysbindHeld&) = delete;
  obThis* ctx;
  uint32_t holder;
};
// One call through a late-binding function: the export runs with the system
// class group current and the call depth one higher; 0 when it cannot be
// found or leaves the error word set.
int32_t sysbind_late_call(obThis* ctx, uint32_t arg_count, SysbindLate* record);

// A bound handler that no code defines yet: raises runtime error 20515 with
// its name and answers 0.
int32_t sysbind_placeholder(obThis* ctx, const char* name);

// A type of the system type group: its index in the class table (its class
// id is 0x4000 plus it), its name, whether it is an enumeration, a class's
// ancestor by name (null for the root and while not known), and its type
// entry's flags word.
struct SYSBIND_TYPE {
  uint16_t index;
  const char* name;
  uint8_t is_enum;
  const char* ancestor;
  uint16_t flags;
};

// A value of an enumeration of the system type group, by the
// enumeration's name.
struct SYSBIND_VALUE {
  const char* owner;
  int16_t code;
  const char* name;
};

// A field of a class of the system type group, by its class's name, with
// its type code or the class id of its system type, its initial value, and
// whether it is an array of that type: unbounded without dimensions, else
// bounded by a pair of 32-bit bounds (lower, upper) per dimension, first
// dimension first; and the words of its field record where the source
// fixes them (the attributes word and the value flags, which give the
// field its storage style and access level), else 0: a field with words
// always has value flags.
struct SYSBIND_FIELD {
  const char* owner;
  const char* name;
  uint16_t type;
  uint8_t has_init;  // the field has an initial value: the word of its value item
  uint32_t init;
  uint8_t array;
  uint16_t dimensions;
  const int32_t* bounds;
  uint16_t attributes;
  uint16_t value_flags;
};

// An attribute of a class of the system type group served by accessor
// routines: its class and name, its type code or the class id of its
// system type, whether it is an (unbounded) array of that type, and the
// slot of the routine of each entry of its accessor table (setter, getter,
// whole array, item, upper bound, lower bound), 0xFFFF for an empty entry.
struct SYSBIND_ATTRIBUTE {
  const char* owner;
  const char* name;
  uint16_t type;
  uint8_t array;
  uint16_t slots[6];
};

// An argument of a routine of the system type group: its name, its type's
// name, its passing form (OB_PASS_*), and whether it is an array of that
// type.
struct SYSBIND_ARG {
  const char* name;
  const char* type;
  int32_t mode;
  uint8_t array;
};

// A routine of a class of the system type group whose prototype the group
// holds: its class by name, its slot, its name, whether it is an event (and
// then the system event it is bound to, or null for a user event), a
// function's result type by name (null for none), its arguments, the
// prototype's kind and access, and the library and native name of its
// binding (null when it has none), and for a routine bound to a compiled
// body the script the body stands for (the assembler's text of its
// instructions, one a line; null when the source gives none). A slot the
// source leaves open holds a
// stand-in: a function without arguments, result or binding, whose name
// begins with '$' so that no script can name it.
struct SYSBIND_ROUTINE {
  const char* owner;
  uint16_t slot;
  const char* name;
  uint8_t is_event;
  const char* system_event;
  const char* result;
  uint16_t arg_count;
  const SYSBIND_ARG* args;
  uint8_t kind;
  uint8_t access;
  const char* library;
  const char* alias;
  const char* script;
};

// An entry of the type table of a small group the runtime library carries,
// in the table's order: the group's entry, the kind, the name and the class
// id in the group; a class's ancestor is a class or reference of the group
// declared before it, by name.
enum SYSBIND_GROUP_TYPE_KIND : uint8_t {
  SYSBIND_GROUP_CLASS,        // a class of the group
  SYSBIND_GROUP_REFERENCE,    // an external reference to the system class of the name
  SYSBIND_GROUP_INIT_SOURCE,  // the pseudo-class holding the group's initialisation source
};
struct SYSBIND_GROUP_TYPE {
  const char* entry;
  SYSBIND_GROUP_TYPE_KIND kind;
  const char* name;
  uint16_t class_id;
  const char* ancestor;
};

// A shared variable of a small group: the group's entry, its index, its
// name and its type, an entry of the group's type table by name.
struct SYSBIND_SHARED {
  const char* entry;
  uint16_t index;
  const char* name;
  const char* type;
};

// Generated from the declaration source; each ends with a record whose name
// is null.
extern const SYSBIND_TYPE sysbind_types[];
extern const SYSBIND_VALUE sysbind_values[];
// The value of the object enumeration of each system class, by the class's
// index (its class id less 0x4000), -1 for a type without one; the count of
// indexes it covers.
extern const int16_t sysbind_object_values[];
extern const uint16_t sysbind_object_value_count;
extern const SYSBIND_FIELD sysbind_fields[];
extern const SYSBIND_ROUTINE sysbind_routines[];
extern const SYSBIND_ATTRIBUTE sysbind_attributes[];
// The small groups' type tables and shared variables, their classes' own
// fields and routines.
extern const SYSBIND_GROUP_TYPE sysbind_group_types[];
extern const SYSBIND_SHARED sysbind_group_shared[];
extern const SYSBIND_FIELD sysbind_group_fields[];
extern const SYSBIND_ROUTINE sysbind_group_routines[];

// Declares the field in the class of the group, at the next index: an
// array field with its definition, any other with its type and initial
// value; false when the declaration fails.
bool sysbind_declare_field(obThis* ctx, OB_GROUP* group, uint16_t owner, const SYSBIND_FIELD& field);

// Gives each routine of the list that belongs to the class and has a
// script its routine record, with its arguments as its first locals, and
// the code the encoder makes of the script; false when one step fails.
// Runs once the class's virtual table and the group's shared variables
// stand, which the scripts name.
bool sysbind_declare_scripts(obThis* ctx, OB_GROUP* group, uint16_t class_id, const SYSBIND_ROUTINE* routines,
                             SYSBIND_ENCODE encode);

// The value of the object enumeration that names the system class, with
// the not-mapped flag 0; 3 with the flag 1 for any other class id.
extern "C" KVEXPORT uint32_t KVAPI fnClassIdToObjectType(uint16_t class_id, uint32_t* not_mapped);

// The root class's handlers: the object enumeration's value of the current
// object's nearest system class (null when it has none), and the name of
// its class (empty without one); 1.
extern "C" KVEXPORT int32_t KVAPI fnTypeOf(obThis* ctx, uint32_t arg_count);
extern "C" KVEXPORT int32_t KVAPI fnObjClassName(obThis* ctx, uint32_t arg_count);
// The object that encloses the current object, 0 when it has none; 1.
extern "C" KVEXPORT int32_t KVAPI fnGetParent(obThis* ctx, uint32_t arg_count);
