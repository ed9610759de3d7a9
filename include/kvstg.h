/* Memory pools and pool strings of the runtime library.
 *
 * Every dynamic block of the runtime and of the engine library comes from a
 * named pool (KVSTG_POOL) or one of its sub-pools (KVSTG_SUBPOOL). A pool or
 * sub-pool is released as a whole: whoever owns one frees everything in it by
 * ending the pool or freeing the sub-pool. Under the pools lies the memory
 * kit (heapkit.h): the pool's own kit pool is serialised, so blocks taken
 * without a sub-pool may be used from several threads; a sub-pool has a kit
 * pool of its own without a lock and serves one thread at a time. Creating,
 * freeing and naming sub-pools, kvstg_set_poolpagesize and kvstg_stat must
 * not run concurrently on one pool.
 *
 * Operations that allocate take the pool first and an optional sub-pool
 * (null: the pool's default sub-pool) last. */
#ifndef KV_KVSTG_H
#define KV_KVSTG_H

#include "heapkit.h"
#include "kvapi.h"

/* Kit pool flags of a pool's own kit pool and of sub-pools. */
#define KVSTG_POOL_KIT_FLAGS (HK_POOL_DEFAULT | HK_POOL_SERIALIZE)
#define KVSTG_SUBPOOL_KIT_FLAGS HK_POOL_DEFAULT
#define KVSTG_DEFAULT_PAGE_SIZE 4096u
/* Blocks up to this size taken without a sub-pool are fixed-size blocks. */
#define KVSTG_FIXED_BLOCK_SIZE 8u

/* Name blocks: "@SP@" and up to 59 further characters. */
#define KVSTG_NAME_PREFIX "@SP@"
#define KVSTG_NAME_MAX 59
#define KVSTG_NAME_BLOCK_SIZE (4 + KVSTG_NAME_MAX + 1)

/* A node of the circular ring of sub-pools, headed by the default sub-pool. */
typedef struct KVSTG_SUBPOOL {
  struct KVSTG_SUBPOOL* next;
  struct KVSTG_SUBPOOL* prev;
  /* The default sub-pool's is the pool's own kit pool; any other sub-pool
   * has one of its own. */
  HK_POOL kitpool;
  /* "@SP@<default>", "@SP@<none>" until named, then "@SP@" and the name. The
   * block lies in the pool's kit pool for the default sub-pool, in the
   * sub-pool's own kit pool for any other. */
  char* name;
} KVSTG_SUBPOOL;

/* The pool handle; the record lives in the pool's own kit pool. */
typedef struct KVSTG_POOL {
  HK_POOL kitpool;
  DWORD pagesize;  /* 4096 when 0 was given */
  DWORD subflags;  /* kit flags of new sub-pools: KVSTG_SUBPOOL_KIT_FLAGS */
  KVSTG_SUBPOOL* defsub;
} KVSTG_POOL;

/* Filled by kvstg_stat. The total is the sum of the sizes of the kit pools,
 * written into all three total words. */
typedef struct KVSTG_STAT {
  DWORD blocks_in_use;
  DWORD total_size;
  DWORD total_size2;
  DWORD total_size3;
  DWORD bytes_in_use;
  DWORD bytes_free;
} KVSTG_STAT;

#ifdef __cplusplus
static_assert(sizeof(KVSTG_STAT) == 24, "statistics record: six words");
#define KVSTG_INTERNAL extern "C"
#else
#define KVSTG_INTERNAL extern
#endif

/* Pools and sub-pools. */
/* A new pool with its default sub-pool; page size 0 means 4096. The first
 * pool of the process installs the out-of-memory handler. Null when no
 * memory is left. */
KVEXPORT KVSTG_POOL* KVAPI kvstg_begin(WORD pagesize);
/* As kvstg_begin; the allocation flags are accepted and not used. */
KVEXPORT KVSTG_POOL* KVAPI kvstg_begin_allocflags(WORD pagesize, DWORD allocflags);
/* As kvstg_begin, with the kit's small-block allocator off. */
KVEXPORT KVSTG_POOL* KVAPI kvstg_begin_nofast(WORD pagesize);
/* Frees every sub-pool, then the pool with all remaining blocks. */
KVEXPORT void KVAPI kvstg_end(KVSTG_POOL* pool);
/* A new sub-pool with the pool's page size, directly behind the default
 * sub-pool in the ring; null when no memory is left. */
KVEXPORT KVSTG_SUBPOOL* KVAPI kvstg_new_pool(KVSTG_POOL* pool);
KVEXPORT KVSTG_SUBPOOL* KVAPI kvstg_new_pool_nofast(KVSTG_POOL* pool);
/* As kvstg_new_pool_nofast with a page size of its own (0: the pool's).
 * Internal to the runtime library. */
KVSTG_INTERNAL KVSTG_SUBPOOL* KVAPI kvstg_new_pool_nofast_pagesize(KVSTG_POOL* pool, WORD pagesize);
/* Names a sub-pool (null: the default sub-pool): at most 59 bytes of the name
 * are kept behind "@SP@", and a double-byte character is never cut. */
KVEXPORT void KVAPI kvstg_set_pool_name(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name);
/* Frees a sub-pool with every block in it; null and the default sub-pool are
 * left alone. */
KVEXPORT void KVAPI kvstg_free_pool(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* Sets the page size of the pool and of every kit pool of its ring; 1. */
KVEXPORT int KVAPI kvstg_set_poolpagesize(KVSTG_POOL* pool, DWORD pagesize);
/* Fills the record from the kit pools of the ring (null pool: the kit's
 * process default pool) and returns the total size. */
KVEXPORT DWORD KVAPI kvstg_stat(KVSTG_POOL* pool, KVSTG_STAT* stat);
/* A process-wide generation number, 2 at first, one more at every call. */
KVEXPORT DWORD KVAPI kvstg_nextGeneration(void);

/* Blocks. */
/* A block of at least size bytes, not zeroed; null for size 0 or when no
 * memory is left. */
KVEXPORT void* KVAPI kvstg_alc(KVSTG_POOL* pool, DWORD size, KVSTG_SUBPOOL* sub);
/* Frees a block of any pool (the pool argument is not consulted); null is
 * ignored and yields 0, a freed block 1. */
KVEXPORT int KVAPI kvstg_fee(KVSTG_POOL* pool, void* block);
/* Null block: as kvstg_alc; size 0: frees the block and yields null;
 * otherwise resizes the block within its own kit pool (null when that fails,
 * the block then stays as it was). */
KVEXPORT void* KVAPI kvstg_realc(KVSTG_POOL* pool, void* block, DWORD size, KVSTG_SUBPOOL* sub);
/* The block's usable size, at least the size asked for. */
KVEXPORT DWORD KVAPI kvstg_sz(KVSTG_POOL* pool, const void* block);

/* Pool texts. Each copy yields null when no memory is left. */
KVEXPORT char* KVAPI kvstg_strdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub);
KVEXPORT char* KVAPI kvstg_strtoansidup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub);
KVEXPORT char* KVAPI kvstg_ansitostrdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub);
/* A copy in the general heap (the kit's default pool); null yields null. */
KVEXPORT char* KVAPI kvstg_strdup_malloc(const char* text);
/* Code page 932 to a terminated 16-bit wide text in the pool, and back. */
KVEXPORT WCHAR* KVAPI kvstg_strtounicodedup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub);
KVEXPORT char* KVAPI kvstg_unicodetostrdup(KVSTG_POOL* pool, const WCHAR* text, KVSTG_SUBPOOL* sub);
/* Copy the text unchanged into dest; return dest. */
KVEXPORT char* KVAPI kvstg_strtoprintable(char* dest, const char* text);
KVEXPORT char* KVAPI kvstg_printabletostr(char* dest, const char* text);
/* Copies into the pool; null yields null. */
KVEXPORT char* KVAPI kvstg_strtoprintabledup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub);
KVEXPORT char* KVAPI kvstg_printabletostrdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub);

/* Growable pool texts: the caller keeps a buffer, its capacity and the text's
 * length (null, 0, 0 at first). When the text does not fit, the capacity
 * grows by a quarter (at least 512) plus the text's length. Appends the text
 * and updates length (and buffer and capacity); 1, or 0 when the buffer could
 * not grow (buffer, capacity and length are then left as they were). */
KVEXPORT int KVAPI kvstg_str_build(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity,
                                   DWORD* length, const char* text);
/* The same, copying byte by byte. */
KVEXPORT int KVAPI kvstg_str_build_huge(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity,
                                        DWORD* length, const char* text);
/* Appends one byte; the capacity grows by 501 when fewer than 2 bytes are
 * free. The text stays terminated. */
KVEXPORT int KVAPI kvstg_str_build_char(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** buffer, DWORD* capacity,
                                        DWORD* length, int ch);

/* In-place edits; double-byte characters are kept whole. Each returns text. */
/* Removes every occurrence of the single-byte character. */
KVEXPORT char* KVAPI kvstg_str_remove_char(char* text, int ch);
/* Removes trailing occurrences of the single-byte character. */
KVEXPORT char* KVAPI kvstg_str_trim_char(char* text, int ch);
/* Capital letter at the start of each word, small letters behind it; hyphen
 * and underscore become blanks; double-byte characters and half-width
 * katakana are left alone. */
KVEXPORT char* KVAPI kvstg_str_wordcap(char* text);
/* The length of a text that is the only content of a pool block allocated
 * for it. */
KVEXPORT DWORD KVAPI kvstg_fast_strlen(const char* text);

/* Single characters and numbers. */
KVEXPORT int KVAPI kvstg_ansitolower(int ch);
KVEXPORT int KVAPI kvstg_ansitoupper(int ch);
/* Compare two characters as one-character texts in the user's collating
 * order: below 0, 0, above 0. */
KVEXPORT int KVAPI kvstg_lchrcmp(int a, int b);
KVEXPORT int KVAPI kvstg_lchrcmpi(int a, int b);
/* Leading blanks (the double-byte blank too) skipped, then decimal digits;
 * 0 when no digit follows; no overflow check. */
KVEXPORT UINT KVAPI kvstg_atou_imp(const char* text);
KVEXPORT DWORD KVAPI kvstg_atoul_imp(const char* text);
/* The C library's conversions. */
KVEXPORT LONG KVAPI kvstg_strtol_imp(const char* text, char** end, int base);
KVEXPORT DWORD KVAPI kvstg_strtoul_imp(const char* text, char** end, int base);
KVEXPORT double KVAPI kvstg_atof_imp(const char* text);
KVEXPORT double KVAPI kvstg_strtod_imp(const char* text, char** end);
KVEXPORT int KVAPI kvstg_atoi_imp(const char* text);
KVEXPORT LONG KVAPI kvstg_atol_imp(const char* text);
/* Deletes a file named by a Windows path; 0, or -1 when it fails. */
KVEXPORT int KVAPI kvstg_remove_imp(const char* path);

/* Byte ranges: plain byte loops without assumptions on alignment. */
/* 0 when equal, else the difference of the first unequal bytes (unsigned). */
KVEXPORT short KVAPI kvstg_huge_memcmp(const void* a, const void* b, DWORD n);
KVEXPORT void* KVAPI kvstg_huge_memcpy(void* dest, const void* src, DWORD n);
/* Overlapping ranges are copied correctly. */
KVEXPORT void* KVAPI kvstg_huge_memmove(void* dest, const void* src, DWORD n);
KVEXPORT void* KVAPI kvstg_huge_memset(void* dest, int value, DWORD n);
/* The first occurrence of a non-zero byte; null when absent or when ch is 0. */
KVEXPORT char* KVAPI kvstg_huge_strchr(const char* text, int ch);
KVEXPORT char* KVAPI kvstg_huge_strcpy(char* dest, const char* src);
KVEXPORT DWORD KVAPI kvstg_huge_strlen(const char* text);
/* Copies at most n bytes and terminates where copying stopped (at n when the
 * source is as long: dest needs n + 1 bytes); a shorter source has the rest
 * of the n bytes zero-filled. */
KVEXPORT char* KVAPI kvstg_huge_strncpy(char* dest, const char* src, DWORD n);
/* An empty pattern yields the text itself. */
KVEXPORT char* KVAPI kvstg_huge_strstr(const char* text, const char* pattern);

/* DDE memory: movable, shareable global memory whose first four bytes hold
 * its handle; the address handed out lies behind them. */
KVEXPORT void* KVAPI kvstg_dde_alloc(WORD size);
KVEXPORT int KVAPI kvstg_dde_free(void* address);
KVEXPORT HGLOBAL KVAPI kvstg_dde_get_handle(void* address);
KVEXPORT void* KVAPI kvstg_dde_lock(HGLOBAL handle);
KVEXPORT int KVAPI kvstg_dde_unlock(HGLOBAL handle);

/* Hooks that do nothing. */
KVEXPORT int KVAPI kvstg_write_debug(DWORD a, DWORD b, DWORD c);
KVEXPORT void KVAPI kvstg_dumpLeaks(KVSTG_POOL* pool);
KVEXPORT void KVAPI kvstg_dumpHeap(KVSTG_POOL* pool);
KVEXPORT void* KVAPI kvstg_alloc_align(KVSTG_POOL* pool, DWORD size, DWORD align, KVSTG_SUBPOOL* sub);
KVEXPORT void* KVAPI kvstg_dballoc(KVSTG_POOL* pool, DWORD size, KVSTG_SUBPOOL* sub, const char* file, int line);
KVEXPORT KVSTG_POOL* KVAPI kvstg_dbbegin(WORD pagesize, const char* file, int line);
KVEXPORT KVSTG_POOL* KVAPI kvstg_dbbegin_allocflags(WORD pagesize, DWORD allocflags, const char* file, int line);
KVEXPORT void* KVAPI kvstg_dbrealloc(KVSTG_POOL* pool, void* block, DWORD size, KVSTG_SUBPOOL* sub,
                                     const char* file, int line);
KVEXPORT char* KVAPI kvstg_dbstrdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub, const char* file,
                                    int line);
KVEXPORT KVSTG_SUBPOOL* KVAPI kvstg_get_pointer_subpool(KVSTG_POOL* pool, const void* block);
KVEXPORT void* KVAPI kvstg_realloc_align(KVSTG_POOL* pool, void* block, DWORD size, DWORD align,
                                         KVSTG_SUBPOOL* sub);
KVEXPORT int KVAPI kvstg_set_next_pool(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
KVEXPORT int KVAPI kvstg_validate(KVSTG_POOL* pool);

/* Installs the out-of-memory handler as the kit's error handler, once per
 * process; the handler installed before serves the codes it does not know.
 * Internal to the runtime library. */
KVSTG_INTERNAL void KVAPI kvstg_install_oom_handler(void);

#endif
