/* Routines and variables: routine symbols and the current routine, local,
 * global and shared variables, constants of routines and groups, references
 * to global functions and variables of other groups, preparing and storing
 * the values of variable tables, the objects created automatically for a
 * group's variables, the accessors of the interpreter and the name search
 * of the compiler. */
#ifndef KV_OBROUTINE_H
#define KV_OBROUTINE_H

#include <stdint.h>

#include "kvstg.h"
#include "oblookup.h"
#include "obroutlist.h"
#include "obthis.h"
#include "obtypedef.h"
#include "obtypes.h"

/* The locals of a running routine instance as the interpreter reads them:
 * count values, local i's at ob_local_value(locals, i): an instance's own
 * value slots, or a record's entries of its local table (for the runs that
 * address a routine record). Every access of the handlers to a local's
 * value goes through these two. */
typedef struct OB_LOCALS {
  OB_LOOKUP_ENTRY* slots; /* null without locals */
  uint32_t count;
} OB_LOCALS;
static inline OB_LOCALS ob_routine_locals(const OB_ROUTINE* routine) {
  OB_LOCALS locals = {0, 0};
  if (!routine) return locals;
  if (routine->value_slots) {
    locals.slots = routine->value_slots;
    locals.count = routine->value_count;
    return locals;
  }
  const OB_LOOKUP* lookup = routine->locals.lookup;
  if (lookup && lookup->entries) {
    locals.slots = lookup->entries;
    locals.count = lookup->count;
  }
  return locals;
}
static inline OT_DATA_NODE* ob_local_value(OB_LOCALS locals, uint32_t index) {
  return index < locals.count ? &locals.slots[index].value : 0;
}

/* Value item of a routine symbol: flags (in use, storage style 5) with the
 * routine-symbol kind in bits 1-5, type word 0xC000. */
#define OB_ROUTSYM_FLAGS 0x1500u
#define OB_ROUTSYM_TYPE 0xC000u
#define OB_ROUTSYM_KIND_SHIFT 1
#define OB_ROUTSYM_KIND_MASK 0x003Eu
#define OB_ROUTSYM_KIND(flags) ((((uint16_t)(flags)) & OB_ROUTSYM_KIND_MASK) >> OB_ROUTSYM_KIND_SHIFT)
#define OB_ROUTSYM_LOCAL 0u    /* a routine of this class */
#define OB_ROUTSYM_GLOBAL 1u   /* a reference to a global function of another group */
/* Kinds of ob_rout_declare. */
#define OB_ROUT_FUNCTION 0
#define OB_ROUT_EVENT 1
/* Prefix of an event's routine name. */
#define OB_EVENT_PREFIX '+'

/* Entry kinds of variable tables: value flags bits 6-7. */
#define OB_VAR_KIND(flags) ((((uint16_t)(flags)) >> 6) & 3u)
#define OB_VAR_ORDINARY 0u
#define OB_VAR_GLOBALREF 1u  /* a global variable declared in another group */
#define OB_VAR_BYREF 2u      /* a by-reference parameter */
#define OB_VAR_OTHER 3u
/* Value flags bit 9: the declaration class ob_clear_shared_vars selects. */
#define OB_VAR_DECLCLASS 0x0200u
/* Attribute bit 1: the array variable stays out of the constant conversion. */
#define OB_VARATTR_KEEP_ARRAY 0x0002u

/* Constant offsets: bit 31 set, the group's pool; clear, the current
 * routine's pool. */
#define OB_CONST_GROUP_BIT 0x80000000u

/* Kinds answered by the name search. */
#define OB_SYMKIND_NONE 0
#define OB_SYMKIND_GLOBAL 1
#define OB_SYMKIND_SHARED 2
#define OB_SYMKIND_FIELD 3
#define OB_SYMKIND_OUTER 4

/* --- routines --- */
/* Declares a routine symbol (and its routine record when routine_id is
 * asked); the symbol's entry index, or 0xFFFF with status 1 when the name
 * could not be stored. */
OBEXPORT uint16_t OBAPI ob_rout_declare(obThis* ctx, struct OB_GROUP* group, OB_CLASS_DEF* def, const char* name,
                                        const char* declared_name, int kind, uint16_t symbol_kind, uint16_t proto,
                                        uint16_t glbsym, uint16_t* routine_id, KVSTG_SUBPOOL* sub, int code_flag,
                                        int* status);
/* The routine record of the symbol, made the current routine; null (the
 * current routine unchanged) when the symbol has none. */
OBEXPORT OB_ROUTINE* OBAPI ob_open_routine(obThis* ctx, OB_CLASS_DEF* def, uint16_t symbol);
OBEXPORT void OBAPI ob_close_routine(obThis* ctx);
/* Follows global-function references to the defining class; 1, or the
 * failing link result. */
OBEXPORT int OBAPI ob_func_indirect(obThis* ctx, struct OB_GROUP** group, OB_CLASS_DEF** def, uint16_t* symbol);
/* The symbol's name, or null beyond the table. */
OBEXPORT const char* OBAPI ob_routine_name_by_id(obThis* ctx, OB_CLASS_DEF* def, uint16_t symbol);

/* --- declarations --- */
/* The variable table through which a group's values are reached: the
 * session's copy of the group's shared variables when it holds every entry
 * of the group's table, else the group's own table; null without group. */
OBEXPORT OB_LOOKSYM* OBAPI ob_group_var_table(obThis* ctx, struct OB_GROUP* group);

/* The entry index, or 0xFFFF with the status of the lookup table. The local
 * forms address the current routine's table, without one the group's. */
OBEXPORT uint16_t OBAPI ob_local_var_declare(obThis* ctx, struct OB_GROUP* group, const char* name, uint16_t type,
                                             uint16_t attributes, uint16_t flags, int* status);
OBEXPORT uint16_t OBAPI ob_global_var_declare(obThis* ctx, struct OB_GROUP* group, const char* name, uint16_t type,
                                              uint16_t attributes, uint16_t flags, int* status);
OBEXPORT uint16_t OBAPI ob_local_array_declare(obThis* ctx, struct OB_GROUP* group, const char* name,
                                               uint16_t flags, uint16_t attributes, uint16_t type,
                                               uint16_t* definition, int* status);
OBEXPORT uint16_t OBAPI ob_global_array_declare(obThis* ctx, struct OB_GROUP* group, const char* name,
                                                uint16_t flags, uint16_t attributes, uint16_t type,
                                                uint16_t* definition, int* status);
/* The entry index with the outs filled, or 0xFFFF when not found (the
 * local form also without current routine). */
OBEXPORT uint16_t OBAPI ob_local_var_reference(obThis* ctx, const char* name, uint16_t* type, uint16_t* flags,
                                               uint16_t* attributes, OT_DATA_NODE** item, const char** name_text);
OBEXPORT uint16_t OBAPI ob_shared_var_reference(obThis* ctx, struct OB_GROUP* group, const char* name,
                                                uint16_t* type, uint16_t* flags, uint16_t* attributes,
                                                OT_DATA_NODE** item, const char** name_text);
/* Store the value word (or its low half) of an entry; 1, or 0 for an index
 * outside the table. */
OBEXPORT int OBAPI ob_local_set_var(obThis* ctx, struct OB_GROUP* group, uint16_t index, uint32_t value);
OBEXPORT int OBAPI ob_global_set_var(obThis* ctx, struct OB_GROUP* group, uint16_t index, uint32_t value);
OBEXPORT int OBAPI ob_local_set_id_var(obThis* ctx, struct OB_GROUP* group, uint16_t index, uint16_t id);
OBEXPORT int OBAPI ob_global_set_id_var(obThis* ctx, struct OB_GROUP* group, uint16_t index, uint16_t id);

/* --- constants --- */
/* Adds the data to the current routine's pool (offset with bit 31 clear),
 * else to the group's (bit 31 set); OB_CONST_FAIL unmarked on failure. */
OBEXPORT uint32_t OBAPI ob_set_const(obThis* ctx, struct OB_GROUP* group, const void* data, uint16_t kind,
                                     uint16_t count, uint32_t length);
/* Address of the constant, or null (bit 31 clear without current routine,
 * or an offset outside the pool). */
OBEXPORT void* OBAPI ob_get_const(obThis* ctx, struct OB_GROUP* group, uint32_t offset);
OBEXPORT void* OBAPI ob_const_address(obThis* ctx, uint16_t group_id, uint32_t offset);
/* As ob_const_address, with the bytes of the pool from the constant on
 * (readers of stored blocks check their length against it). */
OBEXPORT void* OBAPI ob_const_span(obThis* ctx, uint16_t group_id, uint32_t offset, uint32_t* available);

/* --- values of variable tables --- */
/* Moves the values of the current routine's table (else the group's) into
 * constant pools; the outcome of the last array stored or value moved. */
OBEXPORT int OBAPI ob_convert_vars_to_const(obThis* ctx, struct OB_GROUP* group);
OBEXPORT int OBAPI ob_convert_table_vars_to_const(obThis* ctx, struct OB_GROUP* group, OB_LOOKSYM* table);
/* Prepares the values of a table for a run, with the current routine set to
 * the routine instance (or null) while each entry is handled. */
OBEXPORT void OBAPI ob_init_table_values(obThis* ctx, struct OB_GROUP* group, OB_LOOKSYM* table,
                                         OB_ROUTINE* routine);
/* Prepares the group's variable table at the start of a run. */
OBEXPORT void OBAPI ob_init_group_vars(obThis* ctx, struct OB_GROUP* group);
/* A new copy in the lvalue sub-pool of data held by pointer; null
 * otherwise. */
OBEXPORT void* OBAPI ob_init_var_data(obThis* ctx, OT_DATA_NODE* item, struct OB_GROUP* group);
/* Creates the autoinstantiated objects of the group's variables; the number
 * of entries walked. */
OBEXPORT uint32_t OBAPI ob_init_group_objects(obThis* ctx, struct OB_GROUP* group);
/* Releases them; 1 when any was released. */
OBEXPORT int OBAPI ob_clear_group_objects(obThis* ctx, struct OB_GROUP* group);
/* The same on a session's copy of a group's table (null: nothing), for
 * the end of a run and before the copy is freed or replaced: no freed
 * word stays a holder of an instance. */
int ob_clear_table_objects(obThis* ctx, OB_LOOKSYM* table);
/* Mode 1 removes the in-use entries with value flags bit 9 clear, mode 2
 * those with it set; other modes nothing. */
OBEXPORT void OBAPI ob_clear_shared_vars(obThis* ctx, struct OB_GROUP* group, int mode);
/* The outs from the entry of the group's variable table; 1, or 0 when the
 * group is not available or the index outside the table. */
OBEXPORT int OBAPI ob_lookup_shared_var_info(obThis* ctx, uint16_t group_id, uint16_t index, uint16_t* type,
                                             uint16_t* flags, uint16_t* attributes, OT_DATA_NODE** item,
                                             const char** name_text);

/* --- variable access (group arguments end as the group that owns the
 * answered item) --- */
OBEXPORT OT_DATA_NODE* OBAPI ob_get_var(obThis* ctx, struct OB_GROUP** group, OB_LOOKSYM* table, uint16_t index);
OBEXPORT OT_DATA_NODE* OBAPI ob_global_indirect(obThis* ctx, struct OB_GROUP** group, uint16_t* glbsym);
OBEXPORT struct OB_GROUP* OBAPI ob_global_func_group(obThis* ctx, struct OB_GROUP* group, uint16_t glbsym);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_global_var_data(obThis* ctx, const char* name);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_global_var(obThis* ctx, struct OB_GROUP** group, uint16_t glbsym);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_var(obThis* ctx, struct OB_GROUP** group, OB_LOOKSYM* table,
                                                  uint16_t index);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_shared_var(obThis* ctx, struct OB_GROUP** group, uint16_t index);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_local_var(obThis* ctx, struct OB_GROUP** group, uint16_t index);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_unconverted_var(obThis* ctx, struct OB_GROUP** group, uint16_t index,
                                                    int shared);
OBEXPORT OT_DATA_NODE* OBAPI ob_get_argref_lv(obThis* ctx, uint16_t* group_id, uint16_t index);
OBEXPORT OB_LOOKSYM* OBAPI ob_get_local_symtab(obThis* ctx, struct OB_GROUP** group, uint16_t* index);
OBEXPORT OB_LOOKSYM* OBAPI ob_get_symtab(obThis* ctx, struct OB_GROUP** group, OB_LOOKSYM* table, uint16_t* index);

/* --- name search --- */
/* 1 when the name denotes a variable or field, with kind (OB_SYMKIND_*),
 * attribute flag and access flag; else 0. */
OBEXPORT int OBAPI ob_symbol_search_extended(obThis* ctx, OB_CLASS_HNDL cls, int ignored, const char* name,
                                             int fields_only, int from_ancestor, int* kind, int* attribute,
                                             int* access);
OBEXPORT int OBAPI ob_symbol_search(obThis* ctx, OB_CLASS_HNDL cls, int ignored, const char* name, int fields_only,
                                    int from_ancestor, int* kind, int* attribute);

/* --- group registration --- */
/* Registers the group through the session's loader (made when the session
 * has none); the loader's result. */
OBEXPORT int OBAPI ob_register_group_in_loader(obThis* ctx, struct OB_GROUP* group, const char* library,
                                               const char* entry, int lock_state, int load_state, int source);

#endif
