/* Array value descriptors: the block of a bounded array (descriptor,
 * bounds, items, extra words) or the descriptor of an unbounded array with
 * its growable item stores. */
#ifndef KV_OBNARRAY_H
#define KV_OBNARRAY_H

#include <stdint.h>

#include "kvscriptargs.h" /* the engine's view of these, held to them here */
#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"

#define OB_NARRAY_BOUNDED 0u
#define OB_NARRAY_UNBOUNDED 1u
/* Items per block of the stores of unbounded arrays. */
#define OB_DYNARRAY_BLOCK 10u

struct OB_NARRAY;
struct OB_DYNARRAY;

/* Called for new items: a 0 answer stops the initialisation. */
typedef int(OBAPI* OB_NARRAY_ITEM_FN)(obThis* ctx, struct OB_NARRAY* array, void* item);
typedef int(OBAPI* OB_DYNARRAY_ITEM_FN)(obThis* ctx, struct OB_DYNARRAY* store, void* item);

#pragma pack(push, 1)
typedef struct OB_ARRAY_DIM {
  int32_t lower;
  int32_t upper;
} OB_ARRAY_DIM;

typedef struct OB_NARRAY {
  uint32_t item_type;          /* group id low half, type code or class id high half */
  uint16_t kind;               /* OB_NARRAY_BOUNDED or OB_NARRAY_UNBOUNDED */
  uint16_t item_flags;         /* flags template of the items */
  uint32_t item_count;         /* items of a bounded array */
  uint16_t item_size;          /* bytes per item */
  uint16_t dim_count;          /* dimensions (1 for an unbounded array) */
  OB_NARRAY_ITEM_FN callback;  /* initialisation of new items, or 0 */
  void* items;                 /* first item, or the OB_DYNARRAY of an unbounded array */
  void* extra;                 /* per-item words, or their OB_DYNARRAY; 0 when none */
  uint16_t items_owned;        /* the items' heap values belong to the array */
  uint16_t reserved;
} OB_NARRAY;

typedef struct OB_DYNARRAY {
  obThis* alloc_obthis;           /* session whose pool holds the blocks */
  KVSTG_SUBPOOL* alloc_subpool;   /* sub-pool of the blocks */
  uint16_t elementSize;           /* item size in bytes */
  uint16_t blockSize;             /* items per block */
  uint32_t usedSize;              /* items that exist */
  uint32_t numBlocks;             /* allocated blocks */
  OB_DYNARRAY_ITEM_FN callback;   /* initialisation of new items, or 0 */
  OB_NARRAY* owner;               /* the array that owns the store */
  uint8_t** blocks;               /* numBlocks block addresses */
} OB_DYNARRAY;
#pragma pack(pop)

/* The accessors below are forced inline: the element instructions of the
 * loop use them, in a function too large for the compiler to inline them
 * by itself. */
#define OB_NARRAY_INLINE static inline __attribute__((always_inline))

/* The block of the store that holds the item at the index, and the item's
 * place in it. Arrays' stores have blocks of OB_DYNARRAY_BLOCK items: their
 * division is by a constant, which needs no divide instruction. */
OB_NARRAY_INLINE uint32_t ob_dynarray_block_of(const OB_DYNARRAY* store, uint32_t index) {
  return store->blockSize == OB_DYNARRAY_BLOCK ? index / OB_DYNARRAY_BLOCK : index / store->blockSize;
}
/* Item index of the store in its block, which the store has. */
OB_NARRAY_INLINE uint8_t* ob_dynarray_item_in_block(const OB_DYNARRAY* store, uint32_t block, uint32_t index) {
  return store->blocks[block] + (index - block * store->blockSize) * store->elementSize;
}
/* Item index of the store, which must be below its used size. */
OB_NARRAY_INLINE uint8_t* ob_dynarray_item(const OB_DYNARRAY* store, uint32_t index) {
  return ob_dynarray_item_in_block(store, ob_dynarray_block_of(store, index), index);
}
/* The item of the array at a zero-based index when it exists already; null
 * otherwise (ot_array_index also grows an unbounded array to the index). */
OB_NARRAY_INLINE void* ob_narray_existing_item(const OB_NARRAY* array, uint32_t index) {
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    const OB_DYNARRAY* store = (const OB_DYNARRAY*)array->items;
    return index < store->usedSize ? ob_dynarray_item(store, index) : 0;
  }
  return index < array->item_count ? (uint8_t*)array->items + (size_t)index * array->item_size : 0;
}

/* The item of the array at a zero-based index when it exists already, or
 * when it is the item at an unbounded array's used size and growing by one
 * item adds it without memory or code (the store has the item's block and
 * no item callback): then it is added. Null otherwise. */
OB_NARRAY_INLINE void* ob_narray_item_in_place(OB_NARRAY* array, uint32_t index) {
  if (array->kind != OB_NARRAY_UNBOUNDED)
    return index < array->item_count ? (uint8_t*)array->items + (size_t)index * array->item_size : 0;
  OB_DYNARRAY* store = (OB_DYNARRAY*)array->items;
  if (index < store->usedSize) return ob_dynarray_item(store, index);
  if (index != store->usedSize || store->callback || !store->blockSize) return 0;
  /* The item's block found once, for the test and the item. */
  const uint32_t block = ob_dynarray_block_of(store, index);
  if (block >= store->numBlocks) return 0;
  store->usedSize = index + 1;
  return ob_dynarray_item_in_block(store, block, index);
}

static_assert(sizeof(OB_ARRAY_DIM) == 8, "bounds are two words");
static_assert(sizeof(OB_NARRAY) == 32, "array descriptor header is 32 bytes");
static_assert(sizeof(OB_DYNARRAY) == 32, "packed store record");

/* The bounds of a bounded array stand right behind its descriptor. */
#define OB_NARRAY_DIMS(array) ((OB_ARRAY_DIM*)((OB_NARRAY*)(array) + 1))

/* A new bounded array, zero-filled, with the items initialised through the
 * callback until it answers 0; null when no memory is left. */
OBEXPORT OB_NARRAY* OBAPI ob_narray_create_static(obThis* ctx, KVSTG_SUBPOOL* sub, uint32_t item_count,
                                                  uint32_t item_type, uint16_t item_size, uint16_t dim_count,
                                                  const OB_ARRAY_DIM* bounds, uint16_t item_flags, int extra_words,
                                                  uint16_t items_owned, OB_NARRAY_ITEM_FN callback);
/* A new unbounded array with its item store (and extra-word store). */
OBEXPORT OB_NARRAY* OBAPI ob_narray_create_dynamic(obThis* ctx, KVSTG_SUBPOOL* sub, uint32_t item_type,
                                                   uint16_t item_size, uint16_t item_flags, int extra_words,
                                                   uint16_t items_owned, OB_NARRAY_ITEM_FN callback);
/* Frees the stores of an unbounded array and the descriptor block; item
 * values are not freed here. */
OBEXPORT void OBAPI ob_narray_free(obThis* ctx, OB_NARRAY* array);
/* A new array of the same kind and parameters holding a byte copy of the
 * items and extra words; null when no memory is left. */
OBEXPORT OB_NARRAY* OBAPI ob_narray_duplicate(obThis* ctx, KVSTG_SUBPOOL* sub, OB_NARRAY* array);
/* The product of the extents of a bounded array; 1 without dimensions. */
OBEXPORT uint32_t OBAPI ob_narray_element_count(obThis* ctx, OB_NARRAY* array);

/* The description of an array value item: OB_ARRAY_INFO (kvscriptargs.h). */
OBEXPORT OB_ARRAY_INFO* OBAPI ob_get_array_info(obThis* ctx, const OT_DATA_NODE* item);
/* Store callback: calls the owning array's item callback for the item. */
OBEXPORT int OBAPI ob_narray_item_init(obThis* ctx, OB_DYNARRAY* store, void* item);

/* Item stores of unbounded arrays. */
OBEXPORT OB_DYNARRAY* OBAPI ob_dynarray_create(obThis* ctx, KVSTG_SUBPOOL* sub, uint16_t item_size,
                                               uint16_t block_size, OB_DYNARRAY_ITEM_FN callback,
                                               OB_NARRAY* owner);
OBEXPORT void OBAPI ob_dynarray_free(obThis* ctx, OB_DYNARRAY* store);
/* Address of the item; beyond the used size null without grow, otherwise
 * the store first grows to index + 1 with initialisation (null when no
 * memory is left). */
OBEXPORT void* OBAPI ob_dynarray_index(obThis* ctx, OB_DYNARRAY* store, uint32_t index, int grow);
/* Grows the store to count items when it has fewer, calling the callback
 * for the new items when initialise is set; 1, or 0 when no memory is left. */
OBEXPORT int OBAPI ob_dynarray_grow(obThis* ctx, OB_DYNARRAY* store, uint32_t count, int initialise);
/* Makes the target a byte copy of the source; 0 when their item or block
 * sizes differ or no memory is left, else 1. */
OBEXPORT int OBAPI ob_dynarray_copy(obThis* ctx, OB_DYNARRAY* target, OB_DYNARRAY* source);

#endif
