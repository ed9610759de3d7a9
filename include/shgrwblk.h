/* Growable blocks and the small shared algorithms that go with them: the
 * process-wide sequence counter, heap sorts over arrays of item pointers, the
 * order-keeping grouping pass, binary searches over sorted arrays and sorted
 * (text, value) tables, and the parser of one printf-style conversion
 * directive.
 *
 * Growable blocks, sorts and searches work on caller data without locks; only
 * the sequence counter is shared between threads. */
#ifndef KV_SHGRWBLK_H
#define KV_SHGRWBLK_H

#include "kvstg.h"

/* A growable array of fixed-size items. The data lives in the pool and
 * sub-pool passed to each growing operation and may move when it grows; the
 * record lies in caller memory (sh_grwblk_init) or in a pool (sh_new_grwblk). */
typedef struct SH_GRWBLK {
  void* data;     /* null until the first growth */
  DWORD step;     /* items added per growth (0 grows by 1) */
  DWORD capacity; /* items */
  DWORD count;    /* items in use */
  DWORD itemsize; /* bytes */
} SH_GRWBLK;

#ifdef __cplusplus
static_assert(sizeof(SH_GRWBLK) == 20, "growable block: five 32-bit fields");
static_assert(__builtin_offsetof(SH_GRWBLK, step) == 4 && __builtin_offsetof(SH_GRWBLK, capacity) == 8 &&
                  __builtin_offsetof(SH_GRWBLK, count) == 12 && __builtin_offsetof(SH_GRWBLK, itemsize) == 16,
              "growable block field order");
#endif

/* Data null, capacity 0, count 0. */
KVEXPORT void KVAPI sh_grwblk_init(SH_GRWBLK* block, DWORD step, DWORD itemsize);
/* A record allocated in the pool and initialised; null when no memory is left. */
KVEXPORT SH_GRWBLK* KVAPI sh_new_grwblk(KVSTG_POOL* pool, DWORD step, DWORD itemsize, KVSTG_SUBPOOL* sub);
/* Copies one item to the end, growing by one step when full; the item's
 * index, or -1 when the block could not grow (it is then unchanged). The item
 * may lie inside the block's own data. */
KVEXPORT LONG KVAPI sh_add_to_grwblk(KVSTG_POOL* pool, SH_GRWBLK* block, const void* item, KVSTG_SUBPOOL* sub);
/* Copies n consecutive items to the end; when they do not fit, the capacity
 * grows by (shortfall / step + 1) steps. The new count, or -1 when the block
 * could not grow. */
KVEXPORT LONG KVAPI sh_append_to_grwblk(KVSTG_POOL* pool, SH_GRWBLK* block, const void* items, DWORD n,
                                        KVSTG_SUBPOOL* sub);
/* Stores an item at an index: an index at or past the capacity makes the
 * capacity index + step first; an index at or past the count makes the count
 * index + 1 (items skipped over keep what the allocation left there).
 * 1, or 0 when the block could not grow. */
KVEXPORT int KVAPI sh_set_grwblk_item(KVSTG_POOL* pool, SH_GRWBLK* block, DWORD index, const void* item,
                                      KVSTG_SUBPOOL* sub);
/* Frees the data and the record of a block made by sh_new_grwblk. */
KVEXPORT void KVAPI sh_grwblk_delete(KVSTG_POOL* pool, SH_GRWBLK* block);
/* Stores the count, frees the record of a block made by sh_new_grwblk and
 * hands its data (now the caller's) back. */
KVEXPORT void* KVAPI sh_grwblk_close(KVSTG_POOL* pool, SH_GRWBLK* block, DWORD* count);

/* The process-wide sequence counter: 1 first, one more at every call, from
 * any thread. */
KVEXPORT DWORD KVAPI sh_get_next_sequence_number(void);

/* Comparisons of two items of a sorted array: negative when a sorts before b. */
typedef int(KVAPI* SH_COMPARE_FN)(void* a, void* b);
typedef int(KVAPI* SH_COMPARE_PARAM_FN)(void* param, void* a, void* b);

/* Classic in-place heap sort of an array of pointer-sized items, ascending by
 * the comparison; not stable. Fewer than 2 items are left alone. The huge
 * forms are the same sort. */
KVEXPORT void KVAPI sh_heapsort(void** items, LONG count, SH_COMPARE_FN compare);
KVEXPORT void KVAPI sh_hugeheapsort(void** items, LONG count, SH_COMPARE_FN compare);
KVEXPORT void KVAPI sh_heapsort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN compare);
KVEXPORT void KVAPI sh_hugeheapsort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN compare);

/* Grouping pass: same(param, a, b) is 0 when a and b belong together. Items
 * that belong with an item are moved directly behind it, in the order in
 * which they are found from the end; the order of the groups is kept. Arrays
 * of up to 3 items are left as they are. */
KVEXPORT void KVAPI sh_simplesort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN same);
KVEXPORT void KVAPI sh_hugesimplesort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN same);

/* Comparison of a search key with the address of an array element. */
typedef int(KVAPI* SH_SEARCH_FN)(const void* key, const void* element);

/* Binary search of an ascending array: the index of an element that compares
 * equal to the key, or -1. */
KVEXPORT LONG KVAPI sh_binary_search(const void* key, const void* array, DWORD elemsize, LONG count,
                                     SH_SEARCH_FN compare);
/* The same; when nothing is equal, *found is 0 and the result is the index of
 * the last element below the key (-1 when none). */
KVEXPORT LONG KVAPI sh_bin_search(const void* key, const void* array, DWORD elemsize, LONG count,
                                  SH_SEARCH_FN compare, int* found);

/* One pair of a table sorted by text. */
typedef struct SH_TEXT_VALUE {
  const char* text;
  DWORD value;
} SH_TEXT_VALUE;

#ifdef __cplusplus
static_assert(sizeof(SH_TEXT_VALUE) == 8, "(text, value) pair");
#endif

/* The value stored with the key's text, or -1. shBinSrch compares with the
 * double-byte comparison _mbscmp; shBinSrchi compares bytes, folding the
 * case of single-byte letters only (never a trail byte). */
KVEXPORT LONG KVAPI shBinSrch(const char* key, const SH_TEXT_VALUE* table, LONG count);
KVEXPORT LONG KVAPI shBinSrchi(const char* key, const SH_TEXT_VALUE* table, LONG count);

/* Flags of a parsed conversion directive. */
#define SH_PCT_PLUS 0x0001u
#define SH_PCT_LEFT 0x0002u
#define SH_PCT_ALTERNATE 0x0004u
#define SH_PCT_SPACE 0x0008u
#define SH_PCT_WIDTH_GIVEN 0x0100u /* the width was not "*" */
#define SH_PCT_PREC_SHIFT 16       /* bits 16-17: the precision state */
#define SH_PCT_PREC_MASK 0x30000u
#define SH_PCT_PREC_ARG 0u    /* "*" */
#define SH_PCT_PREC_DIGITS 1u /* "." and digits */
#define SH_PCT_PREC_NONE 2u   /* no precision */

/* Parses the conversion directive that starts with the percent sign at
 * directive: flags, pad character (' ' or '0'), size modifier (' ' or one of
 * "FLNhl"), width and precision (0 when given as "*", which the caller takes
 * from its arguments; precision 1 when none is given) and the conversion
 * character. Returns the address behind the conversion character; when the
 * text ends first, the conversion character is 0 and the result points at the
 * terminator. */
KVEXPORT const char* KVAPI sh_parse_pct(const char* directive, DWORD* flags, char* pad, char* size, int* width,
                                        int* precision, char* conversion);

#endif
