/* Class references between groups: resolution of a class handle to the
 * group that defines the class (ob_class_indirect, declared in
 * obtypedef.h), the ancestry check made when a reference is first followed,
 * declaration of references while a group is compiled or linked, the
 * primary class of a nested class, re-pointing of references, type
 * compatibility, the runtime classes of function classes, the access check
 * between classes and the linker's resolution of one external reference. */
#ifndef KV_OBCLASSREF_H
#define KV_OBCLASSREF_H

#include <stdint.h>

#include "obglbsym.h"
#include "obthis.h"
#include "obtypedef.h"
#include "obtypes.h"

/* Status values of the declaring operations. */
#define OB_DECL_OK 0
#define OB_DECL_NO_GROUP 1   /* target group cannot be loaded (outer class: search answered 3) */
#define OB_DECL_NOT_FOUND 2  /* no class of that name in the library list */
#define OB_DECL_FAILED 3     /* the reference could not be declared */

/* Last resolution error left in the session's group status. */
#define OB_RESOLVE_ANCESTOR_MISSING 8
#define OB_RESOLVE_ANCESTOR_MISMATCH 9

/* Link errors of an external reference, by its kind. */
#define OB_LINK_ERR_CLASS 25903
#define OB_LINK_ERR_FUNC 25904
#define OB_LINK_ERR_VAR 25905

/* Global-instance flag of an external-reference record. */
#define OB_GLB_INSTANCE_FLAG 0x0800u
/* Trace category of declarations of inherited classes. */
#define OB_TRACE_DECLARE 22

/* The character between outer and inner name of a qualified secondary
 * class name. */
#define OB_QUAL_SEP '`'

/* The system class whose routines are the system functions. */
#define OB_SYSCLASS_SYSFUNCS KV_SYSCLASS_SYSTEMFUNCTIONS

/* Access types of a calling class towards a routine's class. */
#define OB_ACCESS_NONE 0      /* no calling class */
#define OB_ACCESS_SAME 1      /* the same class */
#define OB_ACCESS_DESCENDANT 2
#define OB_ACCESS_UNRELATED 3
/* Access levels of routines and fields. */
#define OB_LEVEL_PUBLIC 0
#define OB_LEVEL_PRIVATE 1
#define OB_LEVEL_PROTECTED 2
#define OB_LEVEL_SYSTEM 3

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the group's classes may be used indirectly (checked before, or
 * validation found nothing); 0 with runtime error 25002, 25003 or 25004
 * raised and the group status set to 8 or 9. */
OBEXPORT int OBAPI ob_check_ancestry(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);

/* A class id usable in the group: its own type of that name, else a new
 * external reference to the class found over the library list; 0xC000 with
 * the status OB_DECL_* otherwise. */
OBEXPORT uint16_t OBAPI ob_get_local_class(struct obThis* ctx, struct OB_GROUP* group, const char* name,
                                           uint16_t mode, int* status);
/* Declares in the referencing group an external reference to the class of
 * the target group; its local class id, or 0xC000 with the status. */
OBEXPORT uint16_t OBAPI ob_add_external_class_ref(struct obThis* ctx, const char* name, struct OB_GROUP* group,
                                                  uint16_t target_group, uint16_t target_class, uint16_t mode,
                                                  int* status);
/* Declares in the group the inherited secondary class inner of the class
 * outer found over the library list; its local id, or 0xC000. */
OBEXPORT uint16_t OBAPI ob_decl_indirect_sec_class(struct obThis* ctx, struct OB_GROUP* group,
                                                   const char* outer_name, const char* inner_name, int* status);
/* Declares the inherited copy of a nested class of an ancestor: the
 * secondary class of the defining class, then a class of that name
 * descending from it with the given outer class; its id, or 0xC000. */
OBEXPORT uint16_t OBAPI ob_decl_inherited_sec_class(struct obThis* ctx, struct OB_GROUP* group,
                                                    const char* defining_name, const char* name, uint16_t outer,
                                                    int* status);
/* "outer`inner", in the value sub-pool (the caller frees it); null when it
 * cannot be allocated. */
OBEXPORT char* OBAPI ob_build_qual_sec_class_name(struct obThis* ctx, const char* outer_name,
                                                  const char* inner_name);
/* The primary class of the class; the group becomes the group of the
 * outermost class. 0xC000 (group null) when the class does not resolve. */
OBEXPORT uint16_t OBAPI ob_get_primary_class(struct obThis* ctx, struct OB_GROUP** group, uint16_t class_id);
/* Re-points an external class reference (entry kind 1 only). */
OBEXPORT void OBAPI ob_update_class_ref(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                        uint16_t new_group, uint16_t new_class);
/* Sets the global-instance flag (bit 11) of a reference's record. */
OBEXPORT void OBAPI ob_update_glob_class_instflag(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                                  int flag);
/* 1 when a value of the first type may stand for the second. */
OBEXPORT int OBAPI ob_is_type_compatible(struct obThis* ctx, struct OB_GROUP* group1, uint16_t type1,
                                         struct OB_GROUP* group2, uint16_t type2);
OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_get_system_func_class(struct obThis* ctx);
/* OB_ACCESS_* of the calling class towards the routine's class. */
OBEXPORT int OBAPI ob_get_proto_access_type(struct obThis* ctx, struct OB_GROUP* calling_group,
                                            uint16_t calling_class, struct OB_GROUP* routine_group,
                                            uint16_t routine_class);
/* 1 when a member of that access level is reachable with that access type. */
OBEXPORT int OBAPI ob_is_class_member_accessable(struct obThis* ctx, int level, int access_type,
                                                 int different_groups, int privileged);

/* The linker's resolution of one external-reference record of the group:
 * 1 resolved (target group, item and, for a function, class filled in,
 * state 1); 0 not found (group and item 0xFFFF, class 0xC000, link error
 * 25903-25905 recorded in the session's link errors, link-error flag set). */
OBEXPORT int OBAPI ob_link_resolve_external(struct obThis* ctx, struct OB_GROUP* group, OB_GLBSYM_ENTRY* record);
/* The resolution alone: 1 resolved, 0 not found (the record made
 * unresolved), nothing recorded. */
OBEXPORT int OBAPI ob_link_find_external(struct obThis* ctx, struct OB_GROUP* group, OB_GLBSYM_ENTRY* record);
/* Adds a copy of the text to the session's link errors (the list made on
 * first use) and sets the session's link-error flag. */
OBEXPORT void OBAPI ob_add_link_error_text(struct obThis* ctx, const char* text);

#ifdef __cplusplus
}
#endif

#endif
