/* Binding a call given by name and by the types of its actual arguments to
 * one virtual-table slot of a class: the rating of one argument against one
 * parameter, the choice of the cheapest candidate with its tie-breaks and
 * the reasons given when none fits, the check against conflicting ancestor
 * prototypes, and the lookups from a slot to the routine behind it. */
#ifndef KV_OBOVERLOAD_H
#define KV_OBOVERLOAD_H

#include <stdint.h>

#include "kvfunccall.h"
#include "obnarray.h"
#include "obproto.h"
#include "obthis.h"
#include "obtypedef.h"
#include "obtypes.h"

#ifdef __cplusplus
class OB_OBJECT;
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif

/* Ratings of one argument against one parameter (compared unsigned; lower
 * is better). */
#define OB_MATCH_EXACT 0u
#define OB_MATCH_NARROW 32000u   /* + levels from the parameter's class up to the argument's */
#define OB_MATCH_ANY 65490u      /* parameter of type any: decided at run time */
#define OB_MATCH_VARARGS 65500u  /* the argument goes into a variable argument list */
#define OB_MATCH_NOFIT 65533u
#define OB_MATCH_UNSET 65534u    /* initial best score */

/* Categories of an actual argument, the index of its match function. */
#define OB_ARGCAT_NUMERIC 0u
#define OB_ARGCAT_STRING 1u
#define OB_ARGCAT_ANY 2u
#define OB_ARGCAT_CLASS 3u
#define OB_ARGCAT_EXACT 4u
#define OB_ARGCAT_NOCLASS 5u

/* Reasons why no routine was chosen. */
#define OB_REASON_NONE 0u
#define OB_REASON_NO_NAME 1u
#define OB_REASON_ARG_COUNT 2u
#define OB_REASON_ARG_TYPES 3u
#define OB_REASON_ACCESS 4u
#define OB_REASON_REF_VALUE 5u      /* a by-reference parameter got a value */
#define OB_REASON_REF_TYPE 7u       /* a by-reference argument of another type */
#define OB_REASON_CONFLICT 8u       /* an ancestor's prototype conflicts */
#define OB_REASON_REF_DESCENDANT 9u /* a by-reference argument for a descendant class */
#define OB_REASON_AMBIGUOUS 10u
#define OB_REASON_MIGRATE 6u         /* the function's library entry is of an older version */

/* Best slot answers of the matcher besides a slot number. */
#define OB_SLOT_NONE (-1)
#define OB_SLOT_AMBIGUOUS (-2)

/* Flags of an argument type. */
#define OB_ARGT_ARRAY 0x0001u
#define OB_ARGT_BYREF 0x0002u

#pragma pack(push, 1)
/* What a caller tells about one actual argument (14 bytes). */
typedef struct OB_ARG_TYPE {
  uint16_t type;       /* type code or class id */
  uint16_t group_id;   /* group of a class id of kind 2 */
  uint16_t flags;      /* OB_ARGT_* */
  uint32_t dims;       /* dimension word of a bounded array (OB_ARRAY_BOUNDED_MASK | count), else 0 */
  const OB_ARRAY_DIM* bounds; /* bounds of a bounded array, else null */
} OB_ARG_TYPE;
#pragma pack(pop)
static_assert(sizeof(OB_ARG_TYPE) == 14, "argument type is 14 bytes");

/* One class of an argument's ancestry: the argument's own class first. */
typedef struct OB_CLASS_LINK {
  struct OB_GROUP* group;
  uint16_t class_id;
} OB_CLASS_LINK;

/* The description of one argument that the match functions read. */
typedef struct OB_ARG_DESC {
  uint32_t category;    /* OB_ARGCAT_* */
  int by_ref;
  int array;
  uint16_t type;        /* type code, or the resolved class id */
  struct OB_GROUP* group;
  uint32_t dims;        /* as OB_ARG_TYPE */
  const OB_ARRAY_DIM* bounds;
  const OB_CLASS_LINK* chain; /* class arguments: their ancestry */
  uint32_t chain_length;
} OB_ARG_DESC;

/* One routine the matcher weighs. */
typedef struct OB_MATCH_CANDIDATE {
  const char* name;            /* events carry their leading "+" */
  int event;
  int access_level;            /* OB_LEVEL_* */
  int other_group;             /* the routine's group differs from the class's */
  int system_group;            /* implemented in the system type group */
  struct OB_GROUP* group;      /* declaring group of the parameters */
  const OB_PARAM_DESC* params;
  uint32_t param_count;
  int32_t slot;
} OB_MATCH_CANDIDATE;

/* State of one resolution across its candidates. */
typedef struct OB_MATCH {
  const char* name;
  int event;
  int access_type;             /* OB_ACCESS_*; 0 once a bound pseudo function is met */
  int pseudo;                  /* the call is a bound pseudo function */
  const OB_ARG_DESC* args;
  uint32_t arg_count;
  uint16_t* best;              /* arg_count best scores */
  uint16_t* scores;            /* arg_count scores of the candidate */
  int32_t best_slot;           /* slot, OB_SLOT_NONE or OB_SLOT_AMBIGUOUS */
  uint32_t reason;
  int done;                    /* an exact match ended the search */
} OB_MATCH;

#ifdef __cplusplus
extern "C" {
#endif

/* --- one argument against one parameter --- */
/* The rating of the argument for the parameter declared in that group. */
OBEXPORT uint16_t OBAPI ob_arg_match(obThis* ctx, struct OB_GROUP* decl_group, const OB_PARAM_DESC* param,
                                     const OB_ARG_DESC* arg);
/* The numeric cost of passing type code actual to type code declared
 * (0-10), or OB_MATCH_NOFIT. */
OBEXPORT uint16_t OBAPI ob_numeric_cost(uint16_t actual, uint16_t declared);
/* The category of a type word (OB_ARGCAT_*). */
OBEXPORT uint32_t OBAPI ob_arg_category(uint16_t type);

/* --- the matcher --- */
/* Starts a resolution; best and scores hold arg_count words each. */
OBEXPORT void OBAPI ob_match_begin(OB_MATCH* m, const char* name, int event, int access_type,
                                   const OB_ARG_DESC* args, uint32_t arg_count, uint16_t* best, uint16_t* scores);
/* Weighs one candidate (nothing once the search is done). */
OBEXPORT void OBAPI ob_match_candidate(obThis* ctx, OB_MATCH* m, const OB_MATCH_CANDIDATE* candidate);
/* Ends the resolution: the best slot (OB_SLOT_NONE, OB_SLOT_AMBIGUOUS or
 * a slot), the reason in m->reason. */
OBEXPORT int32_t OBAPI ob_match_end(OB_MATCH* m);

/* --- resolution over a class --- */
/* Describes the arguments (a class argument with its ancestry) in the
 * session's value sub-pool; null when an argument is of no class, when its
 * class does not resolve or when no memory is left. Freed with
 * ob_free_arg_descs. */
OBEXPORT OB_ARG_DESC* OBAPI ob_describe_args(obThis* ctx, const OB_ARG_TYPE* args, uint32_t count);
OBEXPORT void OBAPI ob_free_arg_descs(obThis* ctx, OB_ARG_DESC* descs, uint32_t count);
/* The prototype-list entry of the routine chosen for the call among the
 * slots of the class (group and class id then name the implementing
 * class), or null with the reason; *slot the vtable id, 0xFFFF none. */
OBEXPORT OB_PROTO_ENTRY* OBAPI ob_type_proto_search(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                                    const char* name, int event, int access_type,
                                                    const OB_ARG_TYPE* args, uint32_t arg_count,
                                                    uint32_t* reason, uint16_t* proto, uint16_t* slot);
/* As ob_type_proto_search after resolving the class through indirection,
 * dropping a choice that an ancestor's prototype conflicts with (reason
 * 8). Answers the routine's symbol index (0xFFFF when none) with its
 * return type, kind and, for kinds 2 and 5, library name; *slot 0xFFFF
 * when nothing was chosen. */
OBEXPORT uint16_t OBAPI ob_type_proto_ref(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                          const char* name, int event, int access_type, const OB_ARG_TYPE* args,
                                          uint32_t arg_count, uint16_t* ret_type, uint32_t* kind,
                                          const char** library, uint16_t* proto, uint16_t* slot, uint32_t* reason);
/* Non-zero when an ancestor of the class declares a prototype of that name
 * and parameter types with another return type or other passing modes. */
OBEXPORT int OBAPI ob_proto_overload_search(obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                            const char* name, int event, uint16_t ret_type,
                                            const OB_PARAM_DESC* params, uint32_t param_count);

/* --- slot to routine --- */
/* The slot's prototype index in its implementing class (group and class
 * id moved there); 0xFFFF for an empty slot, and with class id 0xFFFF for
 * a slot beyond the table or a class that does not resolve. */
OBEXPORT uint16_t OBAPI ob_type_vtable_module_srch(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                                   uint16_t slot);
/* The prototype-list entry serving the slot, or null. */
OBEXPORT OB_PROTO_ENTRY* OBAPI ob_get_prototype(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                                uint16_t slot);
/* The routine id (code index) in the slot, 0xFFFF for an empty slot, a
 * slot beyond the table or a class that does not resolve. */
OBEXPORT uint16_t OBAPI ob_get_routid_from_vtable_id(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot);
/* Routine types of a slot. */
#define OB_ROUTINE_TYPE_FUNCTION 0
#define OB_ROUTINE_TYPE_EVENT 1
#define OB_ROUTINE_TYPE_NONE 2
/* OB_ROUTINE_TYPE_* of the routine behind the slot. */
OBEXPORT int OBAPI ob_get_routine_type(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot);
/* 1 when the slot is implemented by the class itself with a routine that
 * has a script: one with source text, or any when the group's source is
 * not in memory. */
OBEXPORT int OBAPI ob_does_event_script_exist(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot);
/* 1 when one of the class's own slots from index 2 on holds a routine of
 * the class itself, else 0. */
OBEXPORT int OBAPI ob_has_scripts(obThis* ctx, OB_CLASS_HNDL cls);

/* --- events --- */
/* The symbol index of the event in the first class of the ancestry, from
 * the class itself up, whose routine names hold it ("+" prepended unless
 * given); group and class id move to that class and *found is 1. -1 with
 * *found 0 when no class declares it. */
OBEXPORT int32_t OBAPI ob_type_event_script_srch(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                                 const char* name, int* found);
/* The slot of the event in the most distant ancestor that declares it
 * (the handle moves there), or 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_find_first_event(obThis* ctx, OB_CLASS_HNDL* cls, const char* name);


/* --- routines by name --- */
/* Result codes of the lookups by name. */
#ifndef OB_E_FAIL
#define OB_E_FAIL ((int32_t)0x80004005)
#endif
#define OB_E_NO_SUCH_ROUTINE ((int32_t)0x80040C41)
#define OB_E_AMBIGUOUS_ROUTINE ((int32_t)0x80040C44)
/* Status of a lookup by signature that found nothing. */
#define OB_SIG_NO_NAME 1u
#define OB_SIG_OTHER_SIGNATURE 3u

/* The routines named so (case-insensitive; events by their name with or
 * without "+") among the slots of the instance's class: the first one's
 * slot, event flag, parameter count and types (a trailing variable
 * argument list is not listed nor counted, it sets *varargs), *matches
 * every one. The types are an array of the session pool's general
 * sub-pool (null without parameters) that the caller frees with kvstg_fee.
 * 0 when at least one routine has the name, else OB_E_FAIL. */
OBEXPORT int32_t OBAPI ob_lookup_routine_by_name(obThis* ctx, OB_OBJECT* inst, const char* name,
                                                 uint16_t* slot, uint32_t* matches, int* event,
                                                 uint32_t* param_count, uint16_t** param_types, int* varargs);
/* The one routine so named among the slots of the instance's class: 0
 * with its slot and prototype index, OB_E_AMBIGUOUS_ROUTINE (outputs
 * 0xFFFF) when several have the name, OB_E_NO_SUCH_ROUTINE when none. */
OBEXPORT int32_t OBAPI ob_find_routine_by_name(obThis* ctx, OB_OBJECT* inst, const char* name,
                                               uint16_t* slot, uint16_t* proto);
/* The slot of the routine of the class whose name and stored signature
 * string are equal: 0 with the slot, the implementing group and its
 * prototype-list entry; else OB_E_FAIL with *status OB_SIG_OTHER_SIGNATURE
 * (the name exists with another signature) or OB_SIG_NO_NAME. With
 * skip_forwarded set, prototypes forwarded to a compiled class are passed
 * over. Group and class id move to the resolved class. */
OBEXPORT int32_t OBAPI ob_find_routine_by_signature(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                                    const char* name, const char* signature, uint16_t* slot,
                                                    struct OB_GROUP** impl_group, OB_PROTO_ENTRY** entry,
                                                    uint32_t* status, int skip_forwarded);
/* The name of the class's routine symbol without its leading "+", or null
 * for a symbol the class does not hold. */
OBEXPORT const char* OBAPI ob_event_module_name(obThis* ctx, OB_CLASS_DEF* def, uint16_t symbol);
/* 1 when the class has events with scripts, else 0. The slot of a system
 * event number is ob_get_event_id_from_token (obevent.h). */
OBEXPORT int OBAPI ob_has_events(obThis* ctx, OB_CLASS_HNDL cls);

/* --- the compiler's function search --- */
/* 1 with the prototype index and slot of the class's routine of that
 * name, event flag, return type name (null: any) and parameter count; 0
 * when there is none or the class or the type name does not resolve. */
OBEXPORT int OBAPI ob_find_routine(obThis* ctx, OB_CLASS_HNDL cls, const char* name, int event,
                                   const char* ret_type_name, uint32_t param_count, uint16_t* proto,
                                   uint16_t* slot);

#ifdef __cplusplus
}
#endif

#endif
