// Item stores of unbounded arrays: blocks of blockSize items that never
// move, addressed through a small array of block addresses.
#include <string.h>

#include "core/api/obnarray.h"

static KVSTG_POOL* ob_pool(OB_DYNARRAY* store) { return store->alloc_obthis->pool; }

OBEXPORT OB_DYNARRAY* OBAPI ob_dynarray_create(obThis* ctx, KVSTG_SUBPOOL* sub, uint16_t item_size,
                                               uint16_t block_size, OB_DYNARRAY_ITEM_FN callback,
                                               OB_NARRAY* owner) {
  OB_DYNARRAY* store = (OB_DYNARRAY*)kvstg_alc(ctx->pool, sizeof(OB_DYNARRAY), sub);
  if (!store) return nullptr;
  memset(store, 0, sizeof *store);
  store->alloc_obthis = ctx;
  store->alloc_subpool = sub;
  store->elementSize = item_size;
  store->blockSize = block_size;
  store->callback = callback;
  store->owner = owner;
  return store;
}

// Freeing reads nothing of the session that made the store, which may have
// ended: a store of a shared group's instance image outlives the session
// that built the image (the pool argument is not consulted).
OBEXPORT void OBAPI ob_dynarray_free(obThis*, OB_DYNARRAY* store) {
  if (!store) return;
  for (uint32_t b = 0; b < store->numBlocks; b++) kvstg_fee(nullptr, store->blocks[b]);
  if (store->blocks) kvstg_fee(nullptr, store->blocks);
  kvstg_fee(nullptr, store);
}

// The table of block addresses has room for a power of two of them (at
// least 4), so that a growing store reallocates it only when its block
// count passes one: the count alone tells the table's size.
static uint32_t table_room(uint32_t blocks) {
  uint32_t room = 4;
  while (room < blocks) room *= 2;
  return room;
}

// Makes sure blocks 0 .. needed - 1 exist; 0 when no memory is left (the
// store then keeps what it had).
static int ensure_blocks(OB_DYNARRAY* store, uint32_t needed) {
  if (needed <= store->numBlocks) return 1;
  if (!store->blocks || table_room(needed) > table_room(store->numBlocks)) {
    uint8_t** blocks = (uint8_t**)kvstg_realc(ob_pool(store), store->blocks, table_room(needed) * sizeof(uint8_t*),
                                              store->alloc_subpool);
    if (!blocks) return 0;
    store->blocks = blocks;
  }
  DWORD block_bytes = (DWORD)store->elementSize * store->blockSize;
  while (store->numBlocks < needed) {
    uint8_t* block = (uint8_t*)kvstg_alc(ob_pool(store), block_bytes, store->alloc_subpool);
    if (!block) return 0;
    memset(block, 0, block_bytes);
    store->blocks[store->numBlocks++] = block;
  }
  return 1;
}

OBEXPORT int OBAPI ob_dynarray_grow(obThis* ctx, OB_DYNARRAY* store, uint32_t count, int initialise) {
  if (count <= store->usedSize) return 1;
  if (!store->blockSize || !ensure_blocks(store, (count - 1) / store->blockSize + 1)) return 0;
  if (initialise && store->callback)
    for (uint32_t i = store->usedSize; i < count; i++)
      if (!store->callback(ctx, store, ob_dynarray_item(store, i))) break;
  store->usedSize = count;
  return 1;
}

OBEXPORT void* OBAPI ob_dynarray_index(obThis* ctx, OB_DYNARRAY* store, uint32_t index, int grow) {
  if (index < store->usedSize) return ob_dynarray_item(store, index);
  // The last index has no count one above it: growing to it would wrap.
  if (!grow || index == UINT32_MAX || !ob_dynarray_grow(ctx, store, index + 1, 1)) return nullptr;
  return ob_dynarray_item(store, index);
}

OBEXPORT int OBAPI ob_dynarray_copy(obThis* ctx, OB_DYNARRAY* target, OB_DYNARRAY* source) {
  if (target->elementSize != source->elementSize || target->blockSize != source->blockSize) return 0;
  if (!ob_dynarray_grow(ctx, target, source->usedSize, 0) || !ensure_blocks(target, source->numBlocks)) return 0;
  DWORD block_bytes = (DWORD)source->elementSize * source->blockSize;
  for (uint32_t b = 0; b < source->numBlocks; b++) memcpy(target->blocks[b], source->blocks[b], block_bytes);
  return 1;
}
