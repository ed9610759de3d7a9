/* Value items of the virtual machine: the expression-stack node and the
 * small operations over value items that the object manager calls
 * (initialising, typing, freeing, comparing, copying, moving values into
 * and out of constant pools, the expression stack's lifecycle). */
#ifndef KV_OTVALUE_H
#define KV_OTVALUE_H

#include <emmintrin.h>
#include <string.h>

#include "kvfunccall.h"
#include "obthis.h"
#include "obtypes.h"
#include "kvscriptargs.h" /* the engine's view of these, held to them here */

/* Passing forms of flags bits 6-7. */
#define OT_PASS_OWN 0x0000u
#define OT_PASS_REFPAK 0x0080u /* the value word points to a reference packet */
#define OT_PASS_SHARED 0x00C0u /* read-only shared data */
/* The flags of an item whose data has become its own: a mark of shared data
 * dropped, any other passing form kept. */
static inline uint16_t ot_own_data_flags(uint16_t flags) {
  return (uint16_t)((flags & OT_FLAG_REFMASK) == OT_PASS_SHARED ? flags & ~OT_FLAG_REFMASK : flags);
}
/* Whether the item reads data it does not own: a variable's or field's
 * block or array lent by a plain push (passing bits 0xC0). Whoever takes
 * the item frees only what it made of it. */
static inline int ot_data_lent(const OT_DATA_NODE* item) {
  return (item->flags & OT_FLAG_REFMASK) == OT_PASS_SHARED;
}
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

/* Items and nodes moved word by word. An item's writers store its value
 * word and its flag and type words as a word of their own (or the item
 * whole); its readers load no more than such a word. A wider load of bytes
 * that several narrower stores still in flight wrote cannot be forwarded
 * from them: it waits until they reach the cache, which on a call's path
 * costs more than the copy. Each word passes through a register that the
 * compiler must take as changed, so that it does not merge the words into
 * one wider load again. */
static inline uint32_t ot_word_at(const void* at) {
  uint32_t word;
  memcpy(&word, at, sizeof word);
  __asm__("" : "+r"(word));
  return word;
}
static inline void ot_copy_item(OT_DATA_NODE* to, const OT_DATA_NODE* from) {
  const uint32_t value = ot_word_at(&from->value);
  const uint32_t words = ot_word_at(&from->flags);
  memcpy(&to->value, &value, sizeof value);
  memcpy(&to->flags, &words, sizeof words);
}
static inline void ot_copy_word(void* to, const void* from) {
  const uint32_t word = ot_word_at(from);
  memcpy(to, &word, sizeof word);
}
/* The node's room, four words. */
static inline void ot_copy_room(OT_STACK_NODE* to, const OT_STACK_NODE* from) {
  ot_copy_word(to->room, from->room);
  ot_copy_word(to->room + 4, from->room + 4);
  ot_copy_word(to->room + 8, from->room + 8);
  ot_copy_word(to->room + 12, from->room + 12);
}
/* A node cleared in two overlapping 16-byte stores. */
static inline void ot_clear_node(OT_STACK_NODE* node) {
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128((__m128i*)node, zero);
  _mm_storeu_si128((__m128i*)((uint8_t*)node + sizeof *node - 16), zero);
}
/* A node moved into another: its item and group, and its room only when the
 * value lies there, the value then in the other node's room. A room that the
 * value does not point into holds nothing of the node's, and most values
 * (numbers held in the item, data held by pointer) leave it so. */
static inline void ot_move_node(OT_STACK_NODE* to, const OT_STACK_NODE* from) {
  ot_copy_item(&to->item, &from->item);
  to->group = from->group;
  if (from->item.value != (uint32_t)(uintptr_t)from->room) return;
  ot_copy_room(to, from);
  to->item.value = (uint32_t)(uintptr_t)to->room;
}

/* The constant that records a class reference of another group. */
typedef struct OT_CONST_CLASSREF {
  uint16_t symbol;    /* global class symbol of the current group */
  uint16_t pad;
  uint32_t value;     /* the item's value word */
} OT_CONST_CLASSREF;
/* A cursor or dbproc constant that refers to the declaration in another
 * group's pool. */
typedef struct OT_CONST_DECLREF {
  uint16_t group_id;
  uint32_t offset;
} OT_CONST_DECLREF;
#pragma pack(pop)
static_assert(sizeof(OT_STACK_NODE) == 26, "stack node: item, 16-byte room, group");
static_assert(sizeof(OT_CONST_DECLREF) == 6, "declaration reference: u16 group, u32 offset");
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
/* A style-4 item's constant of the group (a cursor or dbproc constant
 * with flag bit 1 first followed into the group it refers to) copied into
 * the lvalue sub-pool; the item becomes style 3. The new value word (0
 * when the constant cannot be read or no memory is left); other items
 * answer their value word. */
OBEXPORT uint32_t OBAPI ot_copy_const_to_heap(obThis* ctx, struct OB_GROUP* group, OT_DATA_NODE* item);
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
 * releases it with ot_release_refpak; a field or element packet holds its
 * instance while it lives, as a counted reference would: the instance
 * keeps its packets in a list of its own (next), which costs no entry in
 * its reference list, and its destruction sets their instance words to 0.
 * A copy registered in the reference list with the instance word as its
 * holder is let go the same way. */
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
  OT_DATA_NODE* item;   /* kind 0: the variable's item; other kinds: 0, or the
                         * session's store the packet was taken from */
  void* instance;       /* other kinds: the instance (counted reference) */
  uint32_t field;       /* field index */
  uint32_t index;       /* array element, counted from 0 */
  uint16_t type;        /* the target's type word when built */
  uint16_t flags;       /* the target's flag word when built */
  OT_REFPAK_UPDATE_FN update; /* notification after a write, or 0 */
  struct OT_REFPAK* next;     /* in memory only: the instance's next packet */
} OT_REFPAK;
#pragma pack(pop)
static_assert(sizeof(OT_REFPAK) == 32, "packed reference packet");

/* The update notifications of field and element packets: they hand on to
 * the window system's updates (rthooks.h) and answer 1 without them. */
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


struct SH_DEC;
struct OB_ARRAY_DIM;

/* --- reaching a value's data --- */

/* The address of the item's data as ot_get_valptr (kvfunccall.h) gives
 * it, with a style-4 offset resolved through the group of that id
 * (the running routine's group when the offset's top bit is clear). */
OBEXPORT void* OBAPI ot_get_valptr_of_group(obThis* ctx, const OT_DATA_NODE* item, uint16_t group_id);
/* The same with a style-4 offset resolved in the given group. */
OBEXPORT void* OBAPI ot_get_group_valptr(obThis* ctx, const OT_DATA_NODE* item, struct OB_GROUP* group);
/* The bytes of the item's data (ot_data_size), a constant read in the
 * given group (the current group when null); 0 without data. */
OBEXPORT uint32_t OBAPI ot_value_data_size(obThis* ctx, const OT_DATA_NODE* item, struct OB_GROUP* group);

/* --- numbers --- */

/* An item of any numeric type (and boolean) read as the named type:
 * 16-bit values sign- or zero-extended, reals and doubles truncated
 * toward zero and cut to the width, decimals through the decimal
 * conversions; a NULL double or decimal reads as 0. */
OBEXPORT int16_t OBAPI ot_get_int_value(obThis* ctx, const OT_DATA_NODE* item);
OBEXPORT uint16_t OBAPI ot_get_uint_value(obThis* ctx, const OT_DATA_NODE* item);
OBEXPORT int32_t OBAPI ot_get_long_value(obThis* ctx, const OT_DATA_NODE* item);
OBEXPORT uint32_t OBAPI ot_get_ulong_value(obThis* ctx, const OT_DATA_NODE* item);
OBEXPORT float OBAPI ot_get_float_value(obThis* ctx, const OT_DATA_NODE* item);
/* A new pool decimal (lvalue sub-pool) of the value; null for a NULL item
 * or when no memory is left. */
OBEXPORT struct SH_DEC* OBAPI ot_get_dec_value(obThis* ctx, const OT_DATA_NODE* item);
/* The getter's answer, after which the item's data is freed
 * (ot_free_val_ptr); the decimal is the caller's. */
OBEXPORT int16_t OBAPI ot_convert_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT uint16_t OBAPI ot_convert_to_uint(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int32_t OBAPI ot_convert_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT uint32_t OBAPI ot_convert_to_ulong(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT float OBAPI ot_convert_to_float(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT double OBAPI ot_convert_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT struct SH_DEC* OBAPI ot_convert_to_dec(obThis* ctx, OT_DATA_NODE* item);
/* The result type of an arithmetic operation on the two types. */
OBEXPORT uint16_t OBAPI ot_math_type_convert(uint16_t a, uint16_t b);

/* --- comparing types --- */

/* A type word with the group it belongs to. */
typedef struct OT_TYPE_DESC {
  uint16_t type;
  struct OB_GROUP* group;
} OT_TYPE_DESC;
/* Simple types by type word; two class ids, resolved to their defining
 * group (ob_class_indirect), by group and class id. 1 equal, else 0. */
OBEXPORT int OBAPI ot_types_equal(obThis* ctx, const OT_TYPE_DESC* a, const OT_TYPE_DESC* b);
/* 1 when the classes of the groups of those ids resolve to the same group
 * and class id. */
OBEXPORT int OBAPI ot_class_compare(obThis* ctx, uint16_t group_a, uint16_t class_a, uint16_t group_b,
                                    uint16_t class_b);

/* --- text --- */

/* The first byte of a string (0 for a null pointer) or a character's
 * byte; any other type is an internal error and answers 0. */
OBEXPORT char OBAPI ot_get_char_value(obThis* ctx, const OT_DATA_NODE* item);
/* A string's pointer, or a new string of a character or character array;
 * any other type is an internal error and answers null. */
OBEXPORT char* OBAPI ot_get_string_value(obThis* ctx, const OT_DATA_NODE* item);
/* A new pool string of the one character, the empty string for 0. */
OBEXPORT char* OBAPI ot_get_string_from_char(obThis* ctx, char c);
/* A new pool string a followed by b; one side null gives a copy of the
 * other, both null (or a length that wraps) give null. */
OBEXPORT char* OBAPI ot_string_cat(obThis* ctx, const char* a, const char* b);
/* A new blob of a's bytes followed by b's; a null side counts as empty. */
OBEXPORT void* OBAPI ot_binary_cat(obThis* ctx, const void* a, const void* b);
/* Double-byte aware case mapping in place; both answer the text. */
OBEXPORT char* OBAPI ot_ansi_upper(obThis* ctx, char* text);
OBEXPORT char* OBAPI ot_ansi_lower(obThis* ctx, char* text);
/* lstrcmpA of the two texts. */
OBEXPORT int OBAPI ot_ansi_strcmp(obThis* ctx, const char* a, const char* b);

/* --- character arrays (items flags 0x0500 type 18; the array item 0x2D00) --- */

/* The item becomes an unbounded character array of the text's bytes;
 * 1, or 0 when no memory is left (the item unchanged). */
OBEXPORT int OBAPI ot_create_chararray_from_string(obThis* ctx, const char* text, OT_DATA_NODE* item);
/* The item becomes a bounded character array of upper - lower + 1
 * elements: the text's bytes cut at that size, then 0 elements. */
OBEXPORT int OBAPI ot_create_bounded_chararray_from_string(obThis* ctx, const char* text,
                                                           const struct OB_ARRAY_DIM* bounds, OT_DATA_NODE* item);

/* --- arrays (descriptors: obnarray.h) --- */

/* The flag word a fresh item of the type (class handle: group id low,
 * type code or class id high) gets: the type's storage style; a decimal
 * with no declared places 0x0C3E; an enumeration style 1 with bit 1; an
 * object reference style 3, with bit 2 for an autoinstantiated class. */
OBEXPORT uint16_t OBAPI ot_type_default_flags(obThis* ctx, OB_CLASS_HNDL cls);
/* New arrays of 8-byte items in the lvalue sub-pool owning their items'
 * data; flags 0 takes ot_type_default_flags of the element. Null when no
 * memory is left. */
OBEXPORT struct OB_NARRAY* OBAPI ot_array_create_bounded(obThis* ctx, uint32_t item_count, OB_CLASS_HNDL element,
                                                          uint16_t flags, uint16_t dim_count,
                                                          const struct OB_ARRAY_DIM* bounds);
OBEXPORT struct OB_NARRAY* OBAPI ot_array_create_unbounded(obThis* ctx, OB_CLASS_HNDL element, uint16_t flags);
/* Whether the items' data is freed with the array. */
OBEXPORT void OBAPI ot_array_set_free_data(obThis* ctx, struct OB_NARRAY* array, int free_data);
OBEXPORT int OBAPI ot_array_free_data(obThis* ctx, const struct OB_NARRAY* array);
/* The element class id / class handle, the dimension count, the items
 * (the used count of an unbounded array), 1 for an unbounded array. */
OBEXPORT uint16_t OBAPI ot_array_class_id(obThis* ctx, const struct OB_NARRAY* array);
OBEXPORT OB_CLASS_HNDL OBAPI ot_array_class_hndl(obThis* ctx, const struct OB_NARRAY* array);
OBEXPORT uint16_t OBAPI ot_array_num_dimensions(obThis* ctx, const struct OB_NARRAY* array);
OBEXPORT uint32_t OBAPI ot_array_num_items(obThis* ctx, const struct OB_NARRAY* array);
OBEXPORT int OBAPI ot_is_array_unbounded(obThis* ctx, const struct OB_NARRAY* array);
/* Array definitions: a u16 (dimension count bits 0-13, style bits 14-15),
 * then from the second 32-bit word one {lower, upper} pair per dimension;
 * dimensions counted from 1. */
OBEXPORT uint16_t OBAPI ot_get_arraydef_no_dims(obThis* ctx, const void* definition);
OBEXPORT uint16_t OBAPI ot_get_arraydef_style(obThis* ctx, const void* definition);
OBEXPORT const struct OB_ARRAY_DIM* OBAPI ot_get_arraydef_bounds(obThis* ctx, const void* definition);
OBEXPORT const struct OB_ARRAY_DIM* OBAPI ot_get_arraydef_varinfo(obThis* ctx, const void* definition);
OBEXPORT int32_t OBAPI ot_get_arraydef_lower_bound(obThis* ctx, const void* definition, uint16_t dimension);
OBEXPORT int32_t OBAPI ot_get_arraydef_upper_bound(obThis* ctx, const void* definition, uint16_t dimension);

/* An integer of one of the four integer types (integer, unsignedinteger,
 * long, unsignedlong) in its type's width: signed types sign-extended. */
static inline int64_t ot_integer_in_width(uint16_t type, int64_t value) {
  switch (type) {
    case OT_INTEGER:
      return (int16_t)value;
    case OT_UINT:
      return (uint16_t)value;
    case OT_LONG:
      return (int32_t)value;
    default:
      return (uint32_t)value;
  }
}

/* --- fields of instances --- */

#ifdef __cplusplus
class OB_OBJECT;
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif
/* The item of the instance's field; null when the lookup fails. A null
 * instance raises runtime error 20502 and answers null. */
OBEXPORT OT_DATA_NODE* OBAPI ot_get_field_lv(obThis* ctx, OB_OBJECT* instance, uint32_t field);
/* Element index (from 0) of an array field; null when the lookup fails. */
OBEXPORT OT_DATA_NODE* OBAPI ot_get_field_item_lv(obThis* ctx, OB_OBJECT* instance, uint32_t field, uint32_t index);
/* The instance's parent instance, or null. */
OBEXPORT OB_OBJECT* OBAPI ot_get_nested_obinst(obThis* ctx, OB_OBJECT* instance);
/* Frees the argument array of a dynamic method invocation: mode byte 2 of
 * an element releases its reference packet, 3 frees its value
 * (ot_free_out_node); then the array (without its items' data) and the
 * cell is cleared. A null array raises runtime error 20502. Answers 1. */
OBEXPORT int OBAPI ot_free_inv_meth_args(obThis* ctx, struct OB_NARRAY** cell, const uint8_t* modes);

/* --- default data --- */

/* A variable's default data: an autoinstantiated object reference with no
 * object gets a new object and a counted instance reference (not in object
 * manager mode 3); a style-3 by-pointer value with no data gets its zero
 * value (0.0, decimal 0, "", an empty blob, 1900-01-01 00:00:00); a
 * style-7 blob a blob of the declared length (the value word) of zero
 * bytes, after which it is style 3. The tag is not used. */
OBEXPORT void OBAPI ot_init_default_data(obThis* ctx, OT_DATA_NODE* item, struct OB_GROUP* group, uint32_t tag);
/* A style-4 item gets a private copy of its constant of the group; another
 * by-pointer item its default data. */
OBEXPORT void OBAPI ot_make_value_private(obThis* ctx, OT_DATA_NODE* item, struct OB_GROUP* group);

/* Makes a shallow copy independent: an array is copied with its items'
 * data, the copy the item's own (a lent array's mark goes); an object
 * reference (style 3, not a reference packet) is copied when
 * autoinstantiated and, with register_ref 1, gets an instance reference
 * (uncounted when uncounted is set); another by-pointer value is copied out
 * of the group's constant pool (style 4) or, with deep set, to the lvalue
 * sub-pool. NULL items and items without data stay as they are. */
OBEXPORT void OBAPI ot_dup_value_in_place(obThis* ctx, struct OB_GROUP* group, OT_DATA_NODE* item, int deep,
                                          int uncounted, int register_ref);

/* --- script methods of the system class (native functions, answer 1) --- */

/* Runs a forced garbage collection; no value. */
OBEXPORT int OBAPI ot_GarbageCollect(obThis* ctx, uint32_t argc);
/* The same for the session bound to the calling thread. */
OBEXPORT int OBAPI rt_garbage_collection_hack(void);
/* The collection interval in ms as a long. */
OBEXPORT int OBAPI ot_GarbageCollectGetTimeLimit(obThis* ctx, uint32_t argc);
/* (ms) the previous interval as a long, the argument stored; a NULL
 * argument keeps the interval and gives NULL. */
OBEXPORT int OBAPI ot_GarbageCollectSetTimeLimit(obThis* ctx, uint32_t argc);
/* (ref total, ref used, ref free) from the session pool's statistics; the
 * total as a long. */
OBEXPORT int OBAPI ot_system_memory(obThis* ctx, uint32_t argc);
/* The pool's next allocation generation as a long. */
OBEXPORT int OBAPI ot_mem_dbg_nextGeneration(obThis* ctx, uint32_t argc);
/* (generation) / () the pool's leak and heap reports; the long 0. */
OBEXPORT int OBAPI ot_mem_dbg_dumpLeaks(obThis* ctx, uint32_t argc);
OBEXPORT int OBAPI ot_mem_dbg_dumpHeap(obThis* ctx, uint32_t argc);
/* A test hook that answers the long 0. */
OBEXPORT int OBAPI ot_cause_gpf(obThis* ctx, uint32_t argc);
/* Does nothing. */
OBEXPORT int OBAPI ot_SetExternalEventHandler(obThis* ctx, uint32_t argc);

/* --- random numbers --- */

/* Seeds the process's 15-bit generator. */
OBEXPORT void OBAPI ot_randomize(obThis* ctx, uint32_t seed);
/* 0 when n is below 1, else a value from 1 to n. */
OBEXPORT int32_t OBAPI ot_rand(obThis* ctx, int32_t n);

#endif
