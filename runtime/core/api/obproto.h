/* Prototypes of the routines of a class: the 44-byte record, parameter
 * descriptors, the class's prototype list, the session's work list used
 * while a class is compiled, the search of a list and the stored form. */
#ifndef KV_OBPROTO_H
#define KV_OBPROTO_H

#include <stddef.h>
#include <stdint.h>

#include "obtypes.h"
#include "obtypedef.h"

/* Flags word of a prototype. */
#define OB_PROTO_PARMS_MASK 0x00FFu
#define OB_PROTO_EVENT 0x0100u
#define OB_PROTO_KIND_SHIFT 9
#define OB_PROTO_KIND_MASK 0x0E00u
#define OB_PROTO_ACCESS_SHIFT 12
#define OB_PROTO_ACCESS_MASK 0x3000u
#define OB_PROTO_ORIGIN_SHIFT 14
#define OB_PROTO_ORIGIN_MASK 0xC000u
#define OB_PROTO_KIND(flags) ((((uint16_t)(flags)) & OB_PROTO_KIND_MASK) >> OB_PROTO_KIND_SHIFT)
#define OB_PROTO_PARMS(flags) (((uint16_t)(flags)) & OB_PROTO_PARMS_MASK)
#define OB_PROTO_ACCESS(flags) ((((uint16_t)(flags)) & OB_PROTO_ACCESS_MASK) >> OB_PROTO_ACCESS_SHIFT)
#define OB_PROTO_ORIGIN(flags) ((((uint16_t)(flags)) & OB_PROTO_ORIGIN_MASK) >> OB_PROTO_ORIGIN_SHIFT)

/* Prototype kinds. */
#define OB_PKIND_SCRIPT 0u
#define OB_PKIND_EXTERNAL 2u
#define OB_PKIND_SYSFUNC 3u
#define OB_PKIND_REMOTE 4u
#define OB_PKIND_NATIVE 5u

/* Second flags word. */
#define OB_PROTO2_DECLARED 0x0001u
#define OB_PROTO2_SCRIPTED 0x0002u
#define OB_PROTO2_FORWARD 0x0008u
/* An overriding event's system event number is the one of the event it
 * overrides, copied by the build of the virtual table (the class bound
 * none itself): a later build copies it again. */
#define OB_PROTO2_INHERITED_EVENT 0x0010u

/* Parameter descriptor flags: bit 0 array, bits 1-2 passing mode, bits 3-7
 * array shape. */
#define OB_PARM_ARRAY 0x0001u
#define OB_PARM_MODE_SHIFT 1
#define OB_PARM_MODE_MASK 0x0006u
#define OB_PARM_MODE(flags) ((((uint16_t)(flags)) & OB_PARM_MODE_MASK) >> OB_PARM_MODE_SHIFT)
#define OB_PASS_VALUE 0u
#define OB_PASS_REF 1u
#define OB_PASS_VARARGS 2u
#define OB_PASS_READONLY 3u

/* Event modes of a search. */
#define OB_SEARCH_FUNCTIONS 0u
#define OB_SEARCH_EVENTS 1u
#define OB_SEARCH_BOTH 2u

/* Growth of the work list. */
#define OB_PROTO_WORK_GROWTH 10u

#pragma pack(push, 1)

/* Prototype record, 44 bytes, stored as in memory. */
typedef struct OB_PROTOTYPE {
  uint32_t name;      /* name pool offset; events carry a leading "+" */
  uint32_t signature; /* prototype pool offset of the signature string */
  uint32_t params;    /* prototype pool offset of the descriptors */
  uint32_t alias;     /* name pool offset, 0xFFFF none */
  uint32_t library;   /* name pool offset (kinds 2 and 5) */
  uint16_t slot;      /* virtual-table slot, 0xFFFF until built */
  uint16_t symbol;    /* symbol index of the routine, 0xFFFF none */
  uint16_t code;      /* routine id of the routine's record, 0xFFFF none */
  uint16_t sysfunc;   /* system function number (kind 3) */
  uint16_t ret_type;  /* return type or class id, 0 none */
  uint16_t flags;     /* OB_PROTO_* */
  uint16_t event_no;  /* system event number, 0xFFFF for others */
  uint16_t flags2;    /* OB_PROTO2_* */
  uint32_t reserved36;
  uint32_t reserved40;
} OB_PROTOTYPE;
static_assert(sizeof(OB_PROTOTYPE) == 44, "prototype is 44 bytes");
static_assert(offsetof(OB_PROTOTYPE, slot) == 20, "slot at 20");
static_assert(offsetof(OB_PROTOTYPE, flags2) == 34, "second flags at 34");

/* Parameter descriptor, 12 bytes, in the prototype pool. */
typedef struct OB_PARAM_DESC {
  uint32_t name;   /* name pool offset (lower case), 0xFFFF unnamed */
  uint32_t array;  /* name pool offset of the array descriptor */
  uint16_t type;   /* declared type or class id */
  uint16_t flags;  /* OB_PARM_* */
} OB_PARAM_DESC;
static_assert(sizeof(OB_PARAM_DESC) == 12, "parameter descriptor is 12 bytes");

/* Array descriptor of an array parameter: dimension word, then from offset
 * 4 one pair of bounds per dimension. */
#define OB_ARRAY_BOUNDED_MASK 0xC000u
#define OB_ARRAY_DIMS_MASK 0x3FFFu
typedef struct OB_ARRAY_BOUNDS {
  int32_t lower;
  int32_t upper;
} OB_ARRAY_BOUNDS;

/* One entry of a prototype list. */
typedef struct OB_PROTO_ENTRY {
  OB_PROTOTYPE* record;
  void* native; /* 0 until bound */
} OB_PROTO_ENTRY;

/* The session's work list (ctx->proto_work) for the class being compiled. */
typedef struct OB_PROTO_WORK {
  OB_PROTO_ENTRY* entries;
  OB_PROTOTYPE* records;
  uint32_t capacity;
  uint32_t count;
  uint16_t last;      /* index of the last declared prototype */
  int32_t last_event; /* the last declared prototype was an event */
} OB_PROTO_WORK;

/* Answer of the compiler's function search. */
typedef struct OB_FUNCCALL_INFO {
  char* name;
  uint16_t* arg_types; /* or null */
  uint32_t arg_count;
  uint16_t ret_type;
  uint32_t symbol;
  uint32_t call_kind; /* 0 system function, 1 external of the application, 2 global */
  char* library;      /* or null */
  uint16_t group_id;
  uint16_t class_id;
} OB_FUNCCALL_INFO;

/* One listed prototype. */
typedef struct OB_PROTO_NAME {
  uint16_t group_id;
  uint16_t class_id;
  uint16_t proto;
  uint16_t slot;
  uint32_t event;
  const char* name;
  const char* class_name;
  uint32_t external; /* kind 2 or 5 */
  uint32_t remote;   /* kind 4 */
  uint16_t event_no; /* 0xFFFF for functions */
  uint16_t ret_type;
  OB_PARAM_DESC* params; /* null without parameters */
  uint32_t param_count;
} OB_PROTO_NAME;
static_assert(sizeof(OB_PROTO_NAME) == 40, "prototype-name record is 40 bytes");

#pragma pack(pop)

#ifdef __cplusplus
extern "C" {
#endif

/* --- declaring (compile time) --- */
/* ob_type_proto_decl answers the work-list index with status 0, the index
 * of an equal prototype already listed with status 1, or 0xFFFF with
 * status 2 when a pool is full. The re-declaring operations answer 0 or the
 * status of the first failed declaration. */
OBEXPORT uint16_t OBAPI ob_type_proto_decl(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                           const char* name, int event, uint16_t ret_type, uint16_t symbol,
                                           const OB_PARAM_DESC* params, uint32_t param_count, uint32_t kind,
                                           const char* library, const char* alias, uint16_t sysfunc,
                                           uint32_t origin, uint32_t access, int declared, int scripted,
                                           uint16_t event_no, int forward, int* status);
OBEXPORT void OBAPI ob_type_process_protos(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
OBEXPORT int OBAPI ob_type_reprocess_protos(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                            const char* name, int event, const OB_PARAM_DESC* params,
                                            uint32_t param_count, int drop_origin1);
OBEXPORT uint16_t OBAPI ob_type_proto_add(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                          const char* name, int event, uint16_t ret_type, uint16_t symbol,
                                          const OB_PARAM_DESC* params, uint32_t param_count, uint32_t kind,
                                          const char* library, const char* alias, uint16_t sysfunc,
                                          uint32_t origin, uint32_t access, int declared, int scripted,
                                          uint16_t event_no, int forward, int* status);
OBEXPORT uint16_t OBAPI ob_type_proto_clone(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                            uint16_t source_slot, struct OB_GROUP* target_group,
                                            uint16_t target_class, int* status);
OBEXPORT int OBAPI ob_type_proto_delete(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                        uint16_t proto);
OBEXPORT void OBAPI ob_update_proto_mod_id(struct obThis* ctx, uint16_t index, uint16_t symbol);
OBEXPORT void OBAPI ob_update_proto_rout_id(struct obThis* ctx, uint16_t index, uint16_t code);
/* The class implements its installed prototype of that index with the
 * routine: the code index becomes the routine id and flags2 bit 1 is set;
 * the class header counts the events with a script again. */
void OBAPI ob_proto_set_routine(struct obThis* ctx, OB_CLASS_DEF* def, uint16_t index, uint16_t routine_id);
OBEXPORT uint16_t OBAPI ob_declare_external_event_type(struct obThis* ctx, struct OB_GROUP* group,
                                                       uint16_t class_id, uint16_t ancestor, int* status);
/* Descriptors in the session's value sub-pool (the caller frees them), names
 * lower-cased into the group's prototype name pool, and for each parameter
 * with its array flag set an unbounded array definition in that pool; 1, or
 * 0 when a type name does not resolve or a name or definition cannot be
 * stored. */
OBEXPORT int OBAPI ob_create_proto_args(struct obThis* ctx, uint16_t group_id, const char* ret_type_name,
                                        uint32_t count, const int32_t* modes, const char* const* type_names,
                                        const int32_t* array_flags, const char* const* names,
                                        uint16_t* ret_type, OB_PARAM_DESC** params);
OBEXPORT uint16_t OBAPI ob_resolve_type_name(struct obThis* ctx, struct OB_GROUP* group, const char* type_name);
/* Empties the session's work list; with release set also frees it (the
 * object manager's end). */
OBEXPORT void OBAPI ob_proto_work_clear(struct obThis* ctx, int release);

/* --- searching --- */
/* The prototype's parameter descriptors in the group's prototype pool,
 * null without parameters or when they do not lie inside the pool. */
OBEXPORT const OB_PARAM_DESC* OBAPI ob_proto_params(const struct OB_GROUP* group, const OB_PROTOTYPE* rec);
OBEXPORT uint16_t OBAPI ob_prototype_search(struct obThis* ctx, const OB_PROTO_ENTRY* list, uint32_t count,
                                            struct OB_GROUP* group, uint16_t class_id, const char* name,
                                            uint32_t event_mode, uint16_t ret_type, struct OB_GROUP* param_group,
                                            const OB_PARAM_DESC* params, uint32_t param_count, int* conflict);
OBEXPORT uint16_t OBAPI ob_get_vtable_id_from_proto_id(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t proto);
OBEXPORT uint32_t OBAPI ob_proto_error_upgrade(struct obThis* ctx, uint32_t kept, uint32_t reason);
/* Records ancestors first, in the session's value sub-pool (the caller frees
 * them); null with count 0 when no prototype is listed. error: 1 when the
 * class does not resolve or memory runs out. */
OBEXPORT OB_PROTO_NAME* OBAPI ob_get_type_proto_names(struct obThis* ctx, struct OB_GROUP* group,
                                                      uint16_t class_id, uint32_t mode, int with_ancestors,
                                                      int scripted_only, uint32_t* count, int* error);
OBEXPORT OB_PROTO_NAME* OBAPI ob_get_type_proto_names_for_ide(struct obThis* ctx, struct OB_GROUP* group,
                                                              uint16_t class_id, uint32_t mode,
                                                              int with_ancestors, int scripted_only,
                                                              uint32_t* count, int* error);

/* --- storage --- */
/* Write: 0 or the write's code. Read: 1, or 0 when the entry is short or
 * memory runs out; a header count of 0 leaves the list empty. */
OBEXPORT int OBAPI ob_protolist_write(struct obThis* ctx, OB_CLASS_DEF* def);
OBEXPORT int OBAPI ob_protolist_read(struct obThis* ctx, OB_CLASS_DEF* def, struct KVSTG_SUBPOOL* sub);

#ifdef __cplusplus
}
#endif

#endif
