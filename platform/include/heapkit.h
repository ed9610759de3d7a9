/* The memory kit: pools of blocks under the runtime library's memory pools
 * and the process's general allocator.
 *
 * A kit pool takes memory from the system in 64 KiB chunks and carves its
 * blocks from them: small blocks from size-class pages with bump allocation,
 * larger ones from a coalescing heap, very large ones from chunks of their own.
 * Every block knows its pool from its address, so free, resize and size need
 * the block pointer alone, from any library and in any pool's context.
 * Freeing a pool gives all its chunks back at once, without visiting blocks.
 * Chunks given back are kept by the kit for the next pools, up to 32 MiB of
 * 64 KiB chunks and four larger mappings of up to 32 MiB together for the
 * process (builds with AddressSanitizer keep none); beyond that they go back
 * to the system.
 *
 * A pool created with HK_POOL_SERIALIZE locks every operation on it, so its
 * blocks may be taken and freed from several threads; any other pool must be
 * used by one thread at a time. The thread that created a serialised pool
 * works on it without the lock until another thread first uses it (that
 * thread waits for the operation under way, once); where the system cannot
 * order the two threads' memory that way, every operation locks. The process
 * default pool is serialised and always locks. */
#ifndef KVPLAT_HEAPKIT_H
#define KVPLAT_HEAPKIT_H
#include "windef.h"

typedef struct HK_POOL_REC* HK_POOL;

/* Pool flags. HK_POOL_DEFAULT asks for the kit's defaults; other bits are
 * ignored. */
#define HK_POOL_SERIALIZE 0x0002u
#define HK_POOL_DEFAULT 0x8000u

/* Allocation flags. */
#define HK_ZEROINIT 0x0001u

/* Error codes, the first word of the error record. */
#define HK_ERR_NO_MEMORY 2 /* the system gave no memory, or the pool's limit is reached */
#define HK_ERR_ZERO_SIZE 4 /* a request for zero bytes */

/* Settings a pool starts with. */
#define HK_DEFAULT_PAGE_SIZE 4096u
#define HK_DEFAULT_SMALL_THRESHOLD 1024u
#define HK_DEFAULT_FIXED_SIZE 8u
/* The largest small-block threshold and fixed-size block size. */
#define HK_SMALL_MAX 1024u

typedef struct HK_ERROR_INFO {
  unsigned code;  /* HK_ERR_* */
  HK_POOL pool;   /* the pool of the failed request */
  size_t size;    /* the size asked for */
} HK_ERROR_INFO;

/* Called by the kit when a request fails, without any pool lock held.
 * Answer 1 to have the kit try the request again, 0 to fail it (the request
 * yields null). A zero-size request yields null whatever the answer. */
typedef int (CALLBACK* HK_ERROR_HANDLER)(HK_ERROR_INFO* info);

/* Installs the process-wide error handler (null: none, requests just fail)
 * and returns the one installed before. */
KVPLAT_API HK_ERROR_HANDLER hk_set_error_handler(HK_ERROR_HANDLER handler);

/* Pools. hk_pool_create returns null when no memory is left. hk_pool_free
 * frees the pool with every block in it and returns 1; the default pool
 * cannot be freed (0). */
KVPLAT_API HK_POOL hk_pool_create(unsigned flags);
KVPLAT_API int hk_pool_free(HK_POOL pool);
/* The process default pool, the general allocator (serialised). */
KVPLAT_API HK_POOL hk_default_pool(void);

/* Settings; each returns the value in effect afterwards.
 * Page size: the size of the pages that hold small blocks of one size, a
 * multiple of 4096 up to 65536 (0 and smaller values give 4096).
 * Floor: the pool keeps at least this many bytes of chunks when blocks are
 * freed; with 0 emptied chunks go back at once. (Whatever the floor, a size
 * class keeps its last page while the pool lives, so that a block taken and
 * freed over and over does not take a page each time.)
 * Small-block threshold: requests up to this size come from size-class pages,
 * larger ones from the coalescing heap (0: every general request goes to the
 * heap); at most HK_SMALL_MAX.
 * Fixed-size block size: the size hk_alloc_fixed hands out, 1 to HK_SMALL_MAX
 * (other values are refused and leave the setting alone).
 * Limit (a test hook): the pool takes no more than this many bytes of chunks;
 * requests beyond it fail as out of memory. 0: no limit. */
KVPLAT_API unsigned hk_pool_set_page_size(HK_POOL pool, unsigned page_size);
KVPLAT_API size_t hk_pool_set_floor(HK_POOL pool, size_t floor);
KVPLAT_API unsigned hk_pool_set_small_threshold(HK_POOL pool, unsigned threshold);
KVPLAT_API unsigned hk_pool_set_fixed_size(HK_POOL pool, unsigned size);
KVPLAT_API size_t hk_pool_set_limit(HK_POOL pool, size_t limit);

typedef struct HK_POOL_INFO {
  unsigned flags;
  unsigned page_size;
  unsigned small_threshold;
  unsigned fixed_size;
  size_t floor;
  size_t limit;
  size_t size; /* bytes of chunks the pool holds (as hk_pool_size) */
} HK_POOL_INFO;

/* Fills the record with the pool's settings; returns 1. */
KVPLAT_API int hk_pool_info(HK_POOL pool, HK_POOL_INFO* info);
/* Bytes of chunks the pool holds. */
KVPLAT_API size_t hk_pool_size(HK_POOL pool);

/* Blocks. hk_alloc returns a block of at least size bytes (8-aligned), zeroed
 * with HK_ZEROINIT, or null; hk_alloc_fixed returns a block of the pool's
 * fixed-size block size. hk_free frees a block of any pool (null is ignored;
 * returns 1 when a block was freed). hk_realloc resizes a block within its
 * own pool and returns it, possibly moved, or null (the block is then left as
 * it was). hk_size returns the usable size of a block (0 for null). */
KVPLAT_API void* hk_alloc(HK_POOL pool, size_t size, unsigned flags);
KVPLAT_API void* hk_alloc_fixed(HK_POOL pool);
KVPLAT_API int hk_free(void* block);
KVPLAT_API void* hk_realloc(void* block, size_t size);
KVPLAT_API size_t hk_size(const void* block);

/* Statistics. hk_pool_lock and hk_pool_unlock hold a serialised pool's lock
 * (they do nothing for other pools); hold it around hk_pool_walk when other
 * threads use the pool. The walk calls fn once for every block and every free
 * area of the pool, in no particular order, until fn answers 0; it returns 1
 * when it went through the whole pool, 0 when fn stopped it. fn must not
 * call into the kit for the same pool. */
typedef struct HK_BLOCK_INFO {
  void* block;
  size_t size;
  int in_use;
} HK_BLOCK_INFO;
typedef int (CALLBACK* HK_WALK_FN)(const HK_BLOCK_INFO* info, void* ctx);

KVPLAT_API int hk_pool_lock(HK_POOL pool);
KVPLAT_API int hk_pool_unlock(HK_POOL pool);
KVPLAT_API int hk_pool_walk(HK_POOL pool, HK_WALK_FN fn, void* ctx);

#endif
