/* Enumerated types: declaring their items, closing the declaration, looking
 * item names up and naming the item a value holds; and the information
 * records of a group's shared variables for the debugger and tools. */
#ifndef KV_OBENUM_H
#define KV_OBENUM_H

#include <stdint.h>

#include "oblookup.h"
#include "obthis.h"
#include "obtypes.h"
#include "obvarinfo.h"

/* Pending items grow by this many entries. */
#define OB_ENUM_PENDING_GROWTH 10u

#pragma pack(push, 1)
/* One item of the enumeration being declared. */
typedef struct OB_ENUM_PENDING_ITEM {
  uint32_t name;   /* offset in the enumeration value table's name pool */
  uint16_t value;
  uint16_t spare;
} OB_ENUM_PENDING_ITEM;

/* The pending items of a session (ctx->enum_pending), in the group
 * sub-pool of the session. */
typedef struct OB_ENUM_PENDING {
  OB_ENUM_PENDING_ITEM* items;
  uint32_t count;
  uint32_t capacity;
} OB_ENUM_PENDING;

/* One entry of the enumeration information. */
typedef struct OB_ENUM_INFO {
  const char* name;
  int32_t value;
} OB_ENUM_INFO;

#pragma pack(pop)
static_assert(sizeof(OB_ENUM_PENDING_ITEM) == 8, "pending item is 8 bytes");
static_assert(sizeof(OB_ENUM_INFO) == 8, "pointer and value");

/* Bits of OB_VAR_INFO.flags in the records of variables (a field's record
 * has RT_VAR_IS_FIELD, and RT_VAR_ARRAY for an array-capable value). */
#define OB_VARINFO_CONST 0x01u     /* symbol bit 2 */
#define OB_VARINFO_SYMBIT1 0x02u   /* symbol bit 1 */
#define OB_VARINFO_NOTBIT0 0x04u   /* symbol bit 0 clear */
#define OB_VARINFO_ALWAYS 0x08u
#define OB_VARINFO_DECLCLASS 0x40u /* value flags bit 9 */

/* Declares one item in the group's enumeration value table and adds it to
 * the pending items (value: the given one with explicit set, else the
 * item's position); 1 when added, 0 when the name cannot be declared or no
 * memory is left. */
OBEXPORT int OBAPI ob_enum_entry_decl(obThis* ctx, struct OB_GROUP* group, uint16_t class_id, const char* name,
                                      int explicit_value, int16_t value);
/* Closes the declaration: the pending items, sorted by name without regard
 * to case, become the enumeration's item array; the pending items are
 * emptied. 1, or 0 when the class has no definition or no memory is left. */
OBEXPORT int OBAPI ob_enum_decl_process(obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
/* Empties the session's pending items (the declaration of an enumeration
 * begins). */
OBEXPORT void OBAPI ob_enum_pending_reset(obThis* ctx);
/* Looks the item name up in the group's enumeration value table, then in
 * the system type group's; 1 with the outputs set, else 0. */
OBEXPORT int OBAPI ob_enum_reference(obThis* ctx, struct OB_GROUP* group, const char* name, int16_t* value,
                                     uint16_t* class_id, uint16_t* group_id);
/* 1 when the type is a class whose definition is an enumeration. */
OBEXPORT int OBAPI ob_is_type_enum(obThis* ctx, struct OB_GROUP* group, uint16_t type);
/* The items of the enumeration in stored order, in the session's result
 * sub-pool; null with count 0 for no enumeration or no items. */
OBEXPORT OB_ENUM_INFO* OBAPI ob_get_type_enum_info(obThis* ctx, struct OB_GROUP* group, uint16_t type,
                                                   uint32_t* count);
/* The name of the first item with that value, or null. */
OBEXPORT const char* OBAPI ob_get_enum_item_name(obThis* ctx, struct OB_GROUP* group, uint16_t type,
                                                 int16_t value);
/* Records of the group's shared variables in the session's result
 * sub-pool; null with count 0 when there are none. */
OBEXPORT OB_VAR_INFO* OBAPI ob_get_shared_var_info(obThis* ctx, uint16_t group_id, int include_undeclared,
                                                   int include_declared, uint32_t* count);
/* Fills one record from the entry of the symbol table. */
OBEXPORT void OBAPI ob_fill_var_info(obThis* ctx, OB_VAR_INFO* info, struct OB_GROUP* group, OB_LOOKSYM* symtab,
                                     uint16_t index);

#endif
