/* Value items of the virtual machine: the expression-stack node and the
 * small operations over value items that the object manager calls
 * (initialising, typing, freeing, comparing, copying, moving values into
 * and out of constant pools, the expression stack's lifecycle). */
#ifndef KV_OTVALUE_H
#define KV_OTVALUE_H

#include "obthis.h"
#include "obtypes.h"

/* Passing forms of flags bits 6-7. */
#define OT_PASS_OWN 0x0000u
#define OT_PASS_REFPAK 0x0080u /* the value word points to a reference packet */
#define OT_PASS_SHARED 0x00C0u /* read-only shared data */
/* Storage styles not named in obtypes.h. */
#define OT_STYLE_INROOM 0u   /* data in a stack node's inline room */
#define OT_STYLE_INROOM5 5u  /* initialised like style 0 */
#define OT_STYLE_OBSOLETE 6u

/* Type attributes answered by ot_type_attr. */
#define OT_ATTR_NONE 0
#define OT_ATTR_NUMERIC 1
#define OT_ATTR_OTHER 2
#define OT_ATTR_TEXT 3

/* Sizes of heap data (strings and blobs are measured). */
#define OT_SIZE_DOUBLE 8u
#define OT_SIZE_DECIMAL 16u
#define OT_SIZE_TIME 12u
#define OT_SIZE_DECLREC 56u /* cursor and dbproc declaration records */

/* The bytes of data of that type at the address: double 8, decimal 16,
 * string its length and NUL, blob its u32 length plus 5, date and time
 * types 12, cursor and dbproc 56; 0 for types held in the value word. */
OBEXPORT uint32_t OBAPI ot_data_size(uint16_t type, const void* data);

#pragma pack(push, 1)
/* One entry of the expression stack, and a call's return slot. */
typedef struct OT_STACK_NODE {
  OT_DATA_NODE item;
  uint8_t room[16];   /* a double (first 8 bytes) or a decimal */
  uint16_t group;     /* group of a class-typed or enumerated value, 0xFFFF */
} OT_STACK_NODE;

/* The constant that records a class reference of another group. */
typedef struct OT_CONST_CLASSREF {
  uint16_t symbol;    /* global class symbol of the current group */
  uint16_t pad;
  uint32_t value;     /* the item's value word */
} OT_CONST_CLASSREF;
#pragma pack(pop)
static_assert(sizeof(OT_STACK_NODE) == 26, "stack node: item, 16-byte room, group");
static_assert(sizeof(OT_CONST_CLASSREF) == 8, "class reference constant: u16 at 0, u32 at 4");

/* Sets type and flags and the style's default value (style 6 is an
 * internal error). */
OBEXPORT void OBAPI ot_init_data_node(obThis* ctx, OT_DATA_NODE* item, uint16_t type, uint16_t flags);
/* 1 when the item's data is held by pointer, else 0. */
OBEXPORT int OBAPI ot_type_loc(obThis* ctx, const OT_DATA_NODE* item);
/* OT_ATTR_* of a type word. */
OBEXPORT int OBAPI ot_type_attr(uint16_t type);
/* The type code of a type keyword (case-insensitive), or 0xFFFF. */
OBEXPORT uint16_t OBAPI ot_type_srch(const char* name);
/* The name of a type code, or of a class id in the system type group's or
 * the given group's class table; null when there is none. */
OBEXPORT const char* OBAPI ot_get_class_name(obThis* ctx, struct OB_GROUP* group, uint16_t type);
/* Frees what an item leaving the interpreter owns. */
OBEXPORT void OBAPI ot_free_out_node(obThis* ctx, OT_DATA_NODE* item);
/* Frees the heap data of a non-null, non-object style-3 item (never the
 * expression stack's or the item's own room) and clears the value word. */
OBEXPORT void OBAPI ot_free_val_ptr(obThis* ctx, OT_DATA_NODE* item);
/* 1 when two items of the same type (double, decimal, string, blob, date,
 * time, datetime) are equal. */
OBEXPORT int OBAPI ot_values_equal(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b);
/* Replaces a non-zero data pointer by a copy in the lvalue sub-pool (the
 * pointer becomes 0 when no memory is left). */
OBEXPORT void OBAPI ot_dup_heap_value(obThis* ctx, OT_DATA_NODE* item);
/* A style-4 item other than cursor and dbproc gets the constant's address
 * and style 3; answers the value word. */
OBEXPORT uint32_t OBAPI ot_resolve_const_in_place(obThis* ctx, struct OB_GROUP* group, OT_DATA_NODE* item);
/* Style-3 data into the current group's constant pool (style 4 after);
 * status 1, or 0 with the item unchanged. The move also frees the heap copy. */
OBEXPORT void OBAPI ot_copy_value_to_const_pool(obThis* ctx, OT_DATA_NODE* item, int* status);
OBEXPORT void OBAPI ot_move_value_to_const_pool(obThis* ctx, OT_DATA_NODE* item, int* status);
/* The constant of the group of that id copied into the lvalue sub-pool;
 * the item becomes style 3. The block, or null. */
OBEXPORT void* OBAPI ot_copy_group_const_to_heap(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id);
/* Records a class of another group in the current group's pool (a global
 * class symbol and a kind-21 constant); status 1, or 0. */
OBEXPORT void OBAPI ot_store_class_ref_in_const_pool(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id,
                                                     int* status);
/* The expression stack: empty at creation, freed at the end. */
OBEXPORT void OBAPI ot_init_expr_stack(obThis* ctx);
OBEXPORT void OBAPI ot_free_expr_stack(obThis* ctx);

/* The reference packet an item with the passing form 0x80 points to: it
 * leads to a variable's item (kind 0), a field of an instance (kind 1) or
 * an item of an instance's array field (kind 2). The builder owns it and
 * releases it with ot_release_refpak; a field packet holds its instance
 * through a counted reference (the instance word is the holder) while it
 * lives. */
#define OT_REFPAK_VARIABLE 0u
#define OT_REFPAK_FIELD 1u
#define OT_REFPAK_ITEM 2u
/* Called after every write through a field or element packet with
 * (session, instance, field index, element index); its answer is the
 * write's answer. */
typedef int32_t(OBAPI* OT_REFPAK_UPDATE_FN)(obThis* ctx, void* instance, uint32_t field, uint32_t index);
#pragma pack(push, 1)
typedef struct OT_REFPAK {
  uint16_t kind;
  uint16_t group_id;    /* group of a class-typed target, else 0xFFFF */
  OT_DATA_NODE* item;   /* kind 0: the variable's item */
  void* instance;       /* other kinds: the instance (counted reference) */
  uint32_t field;       /* field index */
  uint32_t index;       /* array element, counted from 0 */
  uint16_t type;        /* the target's type word when built */
  uint16_t flags;       /* the target's flag word when built */
  OT_REFPAK_UPDATE_FN update; /* notification after a write, or 0 */
} OT_REFPAK;
#pragma pack(pop)
static_assert(sizeof(OT_REFPAK) == 28, "packed reference packet");

/* The window layer's update notifications of field and element packets;
 * they do nothing and answer 1 until the window system takes them over. */
OBEXPORT int32_t OBAPI FN_FieldUpdate(obThis* ctx, void* instance, uint32_t field, uint32_t index);
OBEXPORT int32_t OBAPI FN_FieldItemUpdate(obThis* ctx, void* instance, uint32_t field, uint32_t index);
/* New packets in the session's lvalue sub-pool; null when no memory is
 * left, or (field kinds) when the instance has no such field. */
OBEXPORT OT_REFPAK* OBAPI ot_build_simple_refpak(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id);
OBEXPORT OT_REFPAK* OBAPI ot_build_field_refpak(obThis* ctx, uint16_t group_id, void* instance, uint32_t field,
                                                uint32_t unused, int notify);
OBEXPORT OT_REFPAK* OBAPI ot_build_field_item_refpak(obThis* ctx, uint32_t unused, uint16_t group_id,
                                                     void* instance, uint32_t field, uint32_t index);
/* Drops a field packet's instance reference and frees the packet; a null
 * packet is ignored. */
OBEXPORT void OBAPI ot_release_refpak(obThis* ctx, OT_REFPAK* packet);

/* The item of that zero-based index: inside a bounded array's item area
 * (null beyond it); an unbounded array grows to reach it (null when no
 * memory is left). */
OBEXPORT OT_DATA_NODE* OBAPI ot_array_index(obThis* ctx, struct OB_NARRAY* array, uint32_t index);
/* A new string (lvalue sub-pool) of the characters of a character array
 * item (one byte per element, the low byte of its value word), up to the
 * first zero character. Null for another item or when no memory is left. */
OBEXPORT char* OBAPI ot_get_string_from_chararray(obThis* ctx, const OT_DATA_NODE* value);

#endif
