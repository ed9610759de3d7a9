/* Property files: named texts that the development environment attaches to
 * a class of a group, to a field or a routine of a class and to an argument
 * of a routine, kept per group in the library entry named after the group
 * with the suffix ".prp". Read on the first query, made on the first
 * creator call, written with the group's other entries and freed with the
 * group (through the object manager's property hooks, installed when the
 * module is loaded). */
#ifndef KV_OBPROPS_H
#define KV_OBPROPS_H

#include <stdint.h>

#include "kvdictvalue.h"
#include "shgrwblk.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"

/* Growth of the name and value tables of a property set. */
#define OB_PRP_SET_GROWTH 10u
/* Initial size of the constant pool of a property object made for writing. */
#define OB_PRP_POOL_SIZE 10u

typedef struct OB_PROPERTY_SET OB_PROPERTY_SET;

/* The one operation of a property set: appends the pair (an earlier pair of
 * the same name stays); 1, or 0 when a text cannot be stored. */
typedef struct OB_PROPERTY_SET_OPS {
  int(OBAPI* add)(OB_PROPERTY_SET* set, const char* name, const char* value);
} OB_PROPERTY_SET_OPS;

/* Ordered (name, value) pairs; both tables hold u32 offsets into the
 * constant pool of the group's property object. */
struct OB_PROPERTY_SET {
  const OB_PROPERTY_SET_OPS* ops;
  struct obThis* session;
  OB_CONPOOL* pool;
  SH_GRWBLK names;
  SH_GRWBLK values;
};

/* The property object of one group. */
typedef struct OB_GROUP_PROPERTIES {
  struct obThis* session;
  OB_GROUP* group;
  OB_CONPOOL* pool;
  SH_GRWBLK classes;  /* OB_CLASS_PROPERTIES* */
  KVSTG_SUBPOOL* sub; /* holds the object, its entries and its pool */
} OB_GROUP_PROPERTIES;

typedef struct OB_CLASS_PROPERTIES {
  struct obThis* session;
  OB_GROUP_PROPERTIES* group;
  uint16_t class_id;
  OB_PROPERTY_SET set;
  SH_GRWBLK routines; /* OB_ROUTINE_PROPERTIES* */
  SH_GRWBLK fields;   /* OB_FIELD_PROPERTIES* */
} OB_CLASS_PROPERTIES;

typedef struct OB_ROUTINE_PROPERTIES {
  struct obThis* session;
  OB_CLASS_PROPERTIES* owner;
  uint16_t vtable_id;
  OB_PROPERTY_SET set;
  SH_GRWBLK args; /* OB_ARG_PROPERTIES* */
} OB_ROUTINE_PROPERTIES;

typedef struct OB_FIELD_PROPERTIES {
  struct obThis* session;
  OB_CLASS_PROPERTIES* owner;
  uint32_t field_id;
  OB_PROPERTY_SET set;
} OB_FIELD_PROPERTIES;

typedef struct OB_ARG_PROPERTIES {
  struct obThis* session;
  OB_ROUTINE_PROPERTIES* owner;
  uint32_t arg_id;
  OB_PROPERTY_SET set;
} OB_ARG_PROPERTIES;

#ifdef __cplusplus
extern "C" {
#endif

/* Queries: the value of the first pair of that name (case-sensitive) in the
 * entry of the class the handle names (external references followed), or
 * 0. They read the group's entry once and create nothing. */
OBEXPORT const char* OBAPI ob_get_class_property(struct obThis* ctx, OB_CLASS_HNDL cls, const char* name);
OBEXPORT const char* OBAPI ob_get_field_property(struct obThis* ctx, OB_CLASS_HNDL cls, uint32_t field_id,
                                                 const char* name);
OBEXPORT const char* OBAPI ob_get_routine_property(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                   const char* name);
OBEXPORT const char* OBAPI ob_get_routine_arg_property(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                       uint32_t arg_id, const char* name);

/* Reflection's lookups: the set of the entry the queries above address
 * (read once from the group's entry; nothing is created), null when there
 * is none; a set's pair count, and the name and value of pair n (from 0;
 * null past the last and for no set). */
const OB_PROPERTY_SET* OBAPI ob_find_class_property_set(struct obThis* ctx, OB_CLASS_HNDL cls);
const OB_PROPERTY_SET* OBAPI ob_find_field_property_set(struct obThis* ctx, OB_CLASS_HNDL cls, uint32_t field_id);
const OB_PROPERTY_SET* OBAPI ob_find_routine_property_set(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);
const OB_PROPERTY_SET* OBAPI ob_find_routine_arg_property_set(struct obThis* ctx, OB_CLASS_HNDL cls,
                                                              uint16_t vtable_id, uint32_t arg_id);
uint32_t OBAPI ob_property_count(const OB_PROPERTY_SET* set);
const char* OBAPI ob_property_name(const OB_PROPERTY_SET* set, uint32_t n);
const char* OBAPI ob_property_value(const OB_PROPERTY_SET* set, uint32_t n);

/* Creators: the entry, made with the group's property object and the
 * entries above it when missing; null when memory runs out. Pairs are added
 * through the entry's set (set.ops->add). */
OBEXPORT OB_CLASS_PROPERTIES* OBAPI ob_create_class_properties(struct obThis* ctx, OB_GROUP* group,
                                                               uint16_t class_id);
OBEXPORT OB_FIELD_PROPERTIES* OBAPI ob_create_field_properties(struct obThis* ctx, OB_GROUP* group,
                                                               uint16_t class_id, uint32_t field_id);
OBEXPORT OB_ROUTINE_PROPERTIES* OBAPI ob_create_routine_properties(struct obThis* ctx, OB_GROUP* group,
                                                                   uint16_t class_id, uint16_t vtable_id);
OBEXPORT OB_ARG_PROPERTIES* OBAPI ob_create_routine_arg_properties(struct obThis* ctx, OB_GROUP* group,
                                                                   uint16_t class_id, uint16_t vtable_id,
                                                                   uint32_t arg_id);

/* Collectors: every pair of the entry in the class's ancestors, eldest
 * first, then in the class, set into the dictionary (a later pair of a name
 * replaces an earlier one). 0, or 0x80004005 for a null dictionary or a
 * class that is not found. */
OBEXPORT HRESULT OBAPI ob_get_class_property_set(struct obThis* ctx, OB_CLASS_HNDL cls,
                                                 IValueStringDictionary* dictionary);
OBEXPORT HRESULT OBAPI ob_get_field_property_set(struct obThis* ctx, OB_CLASS_HNDL cls, uint32_t field_id,
                                                 IValueStringDictionary* dictionary);
OBEXPORT HRESULT OBAPI ob_get_routine_property_set(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                   IValueStringDictionary* dictionary);
OBEXPORT HRESULT OBAPI ob_get_routine_arg_property_set(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                       uint32_t arg_id, IValueStringDictionary* dictionary);

/* Writes the group's property object into the open entry: 1, or 0 when
 * the group has none, 0x80004005 when a part cannot be written. */
OBEXPORT int OBAPI ob_write_prp_group(struct obThis* ctx, OB_GROUP* group);
/* Reads a property object for the group from the open entry; the object
 * (not attached to the group), or null when the entry is short or names
 * a text outside its pool. */
OBEXPORT OB_GROUP_PROPERTIES* OBAPI ob_read_prp_group(struct obThis* ctx, OB_GROUP* group);
/* Frees the group's property object with its entries and pool and clears
 * the group's pointer. */
OBEXPORT void OBAPI ob_free_prp_group(struct obThis* ctx, OB_GROUP* group);
/* Frees a property object that is not attached to a group. */
OBEXPORT void OBAPI ob_del_prp_object(struct obThis* ctx, OB_GROUP_PROPERTIES* props);

#ifdef __cplusplus
}
#endif

#endif
