/* Classes of a group: declaring, naming and finding classes by handle, their
 * fields (instance variables and the fields that hold nested classes), the
 * initial instance image copied into every new instance, and the virtual
 * table through which every call of a routine is dispatched. */
#ifndef KV_OBCLASS_H
#define KV_OBCLASS_H

#include <stddef.h>
#include <stdint.h>

#include "obtypes.h"
#include "obtypedef.h"

/* Attributes word of a field-table entry. */
#define OB_FATTR_INDATTR 0x0002u  /* reached through functions */
#define OB_FATTR_NOSLOT 0x0004u   /* a further field without an instance slot */
#define OB_FATTR_REDECL 0x0008u   /* redeclares a field of an ancestor */
#define OB_FATTR_SLOTLESS 0x000Eu /* any of these: no slot in the image */
#define OB_FATTR_PROP1(a) ((((uint16_t)(a)) >> 4) & 3u)
#define OB_FATTR_PROP2(a) ((((uint16_t)(a)) >> 6) & 3u)

/* Access level of a field: value flags bits 14-15. */
#define OB_FIELD_ACCESS(flags) ((((uint16_t)(flags)) >> 14) & 3u)

/* Value flags of ob_type_field_add and of ob_set_field_init_value. */
#define OB_FIELD_ADD_FLAGS 0x0D3Eu
#define OB_FIELD_INIT_FLAGS 0x1300u

/* Info flags of a field information record. */
#define OB_FINFO_NOSLOT 0x0001u     /* attribute bit 2 */
#define OB_FINFO_INDATTR 0x0002u    /* attribute bit 1 */
#define OB_FINFO_SLOT 0x0004u       /* attribute bit 2 clear; indirect: first function present */
#define OB_FINFO_ALWAYS 0x0008u     /* always; indirect: second function present */
#define OB_FINFO_INHERITED 0x0010u  /* declared by an ancestor */
#define OB_FINFO_SYSTEM 0x0020u     /* declared in the system type group */

/* Indirect-attribute functions: records of a field, and the count answered. */
#define OB_INDATTR_FUNCS 6u
#define OB_INDATTR_NAMES 5u
#define OB_CONST_KIND_INDATTR 17u

/* Scopes of ob_type_field_ref. */
#define OB_SCOPE_NONE 0
#define OB_SCOPE_OWN 1
#define OB_SCOPE_OTHER 3

/* Statuses of field operations. */
#define OB_FIELD_UNRESOLVED 2
#define OB_FIELD_DENIED 3

#pragma pack(push, 1)
/* One field as ob_get_type_field_info lists it. */
typedef struct OB_FIELD_INFO {
  uint32_t name;       /* pointer to the name text */
  uint32_t value;      /* initial value; a pooled constant resolved to its address */
  uint16_t flags;      /* value flags */
  uint16_t type;       /* type, a class type promoted into the requesting group */
  uint16_t decl_group; /* group of the declaring class */
  uint16_t req_group;  /* group of the requesting class */
  uint16_t decl_class; /* declaring class */
  uint32_t array;      /* pointer to the array definition, 0 for no array */
  uint32_t access;     /* value flags bits 14-15 */
  uint32_t prop1;      /* attribute bits 4-5 */
  uint32_t prop2;      /* attribute bits 6-7 */
  uint32_t info;       /* OB_FINFO_* */
  uint32_t funcs[OB_INDATTR_NAMES]; /* indirect attribute: names of its functions */
} OB_FIELD_INFO;
#pragma pack(pop)
static_assert(sizeof(OB_FIELD_INFO) == 58, "field information record");

#ifdef __cplusplus
extern "C" {
#endif

/* --- classes by handle --- */
/* The handle {group id, class id} of the new class; class id 0xC000 when it
 * cannot be declared. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_class_declare(struct obThis* ctx, uint16_t group_id, const char* name,
                                              OB_CLASS_HNDL ancestor, uint16_t outer);
/* As ob_class_declare, the ancestor's name taken from the ancestor's own
 * group. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_class_declare_inh(struct obThis* ctx, uint16_t group_id, const char* name,
                                                  OB_CLASS_HNDL ancestor, uint16_t outer);
/* The handle of the class of that name; 0xFFFFFFFF for group id 0xFFFF. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_class_reference(struct obThis* ctx, uint16_t group_id, const char* name);
/* Name of the class the handle resolves to, or null. */
OBEXPORT const char* OBAPI ob_class_name(struct obThis* ctx, OB_CLASS_HNDL cls);
/* Name of the class-table entry itself, or null. */
OBEXPORT const char* OBAPI ob_class_name_not_indirect(struct obThis* ctx, OB_CLASS_HNDL cls);
/* Removes the class's field from its outer class, then deletes the type. */
OBEXPORT void OBAPI ob_class_delete(struct obThis* ctx, OB_CLASS_HNDL cls);
/* 1 when renamed, 0 on failure. */
OBEXPORT int OBAPI ob_class_rename(struct obThis* ctx, OB_CLASS_HNDL cls, const char* new_name);
/* The handle resolved to the defining group and class; class id 0xC000 when
 * it does not resolve. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_classhndl_indirect(struct obThis* ctx, OB_CLASS_HNDL cls);
/* The resolved ancestor's handle; class id 0xC000 without one. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_get_parent_class(struct obThis* ctx, OB_CLASS_HNDL cls);
/* {group id, outer class id}. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_get_within_class(struct obThis* ctx, OB_CLASS_HNDL cls);
/* 1 when the resolved ancestor is an application class. */
OBEXPORT int OBAPI ob_is_inh_from_user_class(struct obThis* ctx, OB_CLASS_HNDL cls);
/* 1 when the class inherits: nested with an inherited placeholder as
 * ancestor, or not nested with an application class as ancestor. */
OBEXPORT int OBAPI ob_is_class_inherited(struct obThis* ctx, OB_CLASS_HNDL cls);

/* --- fields --- */
/* Declares a field; the entry index, or 0xFFFF (the field exists already,
 * conflicts with an inherited one, or its type does not resolve). status:
 * 0, or 1 when the name could not be stored. */
OBEXPORT uint16_t OBAPI ob_type_field_decl(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                           const char* name, uint16_t flags, uint16_t attributes, uint16_t type,
                                           uint16_t* array_def, int* inherited_var, int* status);
/* ob_type_field_decl with flags 0x0D3E, no attributes, no array; the
 * declaration's status (0 on success, 1 when the field was not declared). */
OBEXPORT int OBAPI ob_type_field_add(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                     const char* name, uint16_t type);
OBEXPORT void OBAPI ob_type_field_delete(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                         const char* name);
/* 1 when renamed. */
OBEXPORT int OBAPI ob_type_field_rename(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                        const char* old_name, const char* new_name);
/* The entry index in the class's own table, or 0xFFFF; sets type and field
 * number. */
OBEXPORT uint16_t OBAPI ob_type_field_search(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                             const char* name, uint16_t* type, uint16_t* field_no);
/* Finds a field in the class or its ancestors; the field number or 0xFFFF.
 * group and class become the declaring class. status 2: a class does not
 * resolve; 3: not accessible. */
OBEXPORT uint16_t OBAPI ob_type_field_ref(struct obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                          const char* name, struct OB_GROUP* ref_group, uint16_t ref_class,
                                          uint16_t* depth, uint16_t* type, int* is_array, uint16_t* attributes,
                                          OT_DATA_NODE** value, uint16_t* entry, int* scope, int* status);
/* Records of the fields of the class and its ancestors, in the session's
 * value sub-pool (the caller frees them); null with count 0 when there are
 * none. status 2 when the class does not resolve. */
OBEXPORT OB_FIELD_INFO* OBAPI ob_get_type_field_info(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                                     uint32_t* count, int* status, int instance_only);
/* Initial value := constant offset, value flags 0x1300. */
OBEXPORT void OBAPI ob_set_field_init_value(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                            uint16_t entry, uint32_t offset);
/* Address of the field's value item, or null. */
OBEXPORT OT_DATA_NODE* OBAPI ob_get_field_init_value(struct obThis* ctx, struct OB_GROUP* group,
                                                     uint16_t class_id, uint16_t entry);
/* Moves the heap values of the class's own fields into the group's
 * constant pool. */
OBEXPORT void OBAPI ob_convert_fields_to_const(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
/* Deletes every in-use instance variable of the class's own table. */
OBEXPORT void OBAPI ob_type_field_clear_instvars(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
/* Stores count records of 16 bytes as constant data of kind 17 and makes the
 * offset the field's value; the offset (0xFFFF on failure). */
OBEXPORT uint32_t OBAPI ob_field_decl_indattr_funcs(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                                    uint16_t entry, const OB_INDATTR_FUNC* records,
                                                    uint32_t count);
/* The field's function records; count := 6. */
OBEXPORT OB_INDATTR_FUNC* OBAPI ob_field_get_indattr_funcs(struct obThis* ctx, struct OB_GROUP* group,
                                                           uint16_t class_id, uint16_t entry, uint32_t* count);
/* 1 when setting that field must be reported to the window system. */
OBEXPORT int OBAPI ob_field_requires_update_notification(struct obThis* ctx, struct OB_GROUP* group,
                                                         uint16_t class_id, uint16_t field_no);
/* The class's field table, null without definition. */
OBEXPORT OB_LOOKSYM* OBAPI ob_get_field_symtab(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);

/* --- instance image and virtual table --- */
/* 0 on success, non-zero on failure. */
OBEXPORT int OBAPI ob_build_instance_image(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
/* Virtual table and event map from the prototypes; 1 or 0. */
OBEXPORT int OBAPI ob_build_proto_vtable(struct obThis* ctx, struct OB_GROUP* group, OB_CLASS_DEF* def);
/* After reading: the table from the ancestor's and the override list; 1. */
OBEXPORT int OBAPI ob_expand_vtable(struct obThis* ctx, struct OB_GROUP* group, OB_CLASS_DEF* def);
/* After reading: every class's table of the group expanded, a class's
 * ancestor of the same group before the class. */
void ob_expand_group_vtables(struct obThis* ctx, struct OB_GROUP* group);
/* Before writing: the override list of the slots this class fills. */
OBEXPORT void OBAPI ob_compact_vtable(struct obThis* ctx, struct OB_GROUP* group, OB_CLASS_DEF* def);

/* --- inherited types of a class being declared --- */
/* Makes every class type of the ancestor's instance fields known in the
 * class's group; 0, or 2 when the ancestor or a type does not resolve. */
OBEXPORT int OBAPI ob_set_inherited_field_types(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
/* The same for the structures of the ancestor's group; the last status. */
OBEXPORT int OBAPI ob_set_inherited_struct_types(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);

#ifdef __cplusplus
}
#endif

#endif
