/* Keyword tables of the source syntax and their lookup.
 *
 * A keyword table is a constant array of RZ_KEYWORD sorted by
 * rzKeywordCompare, with its entry count beside it. The tables themselves
 * are generated from their one definition (core/keywords/keywords.table)
 * into rzkeyword_tables.h, which names each table's ids RZ_KW_<tag>_<word>;
 * a module that reads them links kv_tables_rzkeywords. */
#ifndef KV_RZKEYWORD_H
#define KV_RZKEYWORD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RZ_KEYWORD {
  const char* text; /* upper case */
  uint16_t id;      /* two words of one id are synonyms */
  uint16_t listed;  /* 0: accepted, but not offered in attribute lists */
} RZ_KEYWORD;

/* rzKeywordLookup's answer for a word the table does not hold (-1 as a
 * 16-bit value). */
#define RZ_KEYWORD_NONE ((uint16_t)0xFFFF)

/* Compares two words byte by byte, the letters A to Z counting as a to z
 * (no other byte is mapped); a word that ends first is smaller. Negative,
 * 0 or positive. */
int rzKeywordCompare(const char* a, const char* b);

/* The id of the word in the sorted table of count entries, or
 * RZ_KEYWORD_NONE: a binary search by rzKeywordCompare, with no trimming
 * or other normalisation of the word. A null word or table finds nothing. */
uint16_t rzKeywordLookup(const char* word, const RZ_KEYWORD* table, uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
