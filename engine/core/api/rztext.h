/* Growable texts in a pool, hash-table sizes, word lookup in sorted name
 * tables, and the quoting of texts written between double quotes. */
#ifndef KV_RZTEXT_H
#define KV_RZTEXT_H

#include <stdint.h>

#include "kvstg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A growable text: the caller keeps the three fields and passes their
 * addresses. Null, 0, 0 at first; after the first append the text is
 * NUL-terminated and length counts its bytes without the NUL. */
typedef struct RZ_TEXTBUF {
  char* text;
  int32_t capacity; /* bytes allocated */
  int32_t length;
} RZ_TEXTBUF;

/* Appends the string (null appends nothing, but still makes the text). When
 * the string and its NUL do not fit, the capacity grows by a quarter of
 * itself, at least 512 bytes, plus the string's length. 1, or 0 when the
 * block could not grow: text, capacity and length are then unchanged. */
int rzTextAppend(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
                 const char* string);
/* The same, copying byte by byte: for long texts. */
int rzTextAppendAt(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
                   const char* string);
/* Appends one byte and a NUL; when fewer than 2 bytes are free the capacity
 * grows by 501. 1, or 0 as above. */
int rzTextAppendChar(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, int32_t* capacity, int32_t* length,
                     char byte);

/* The bucket count of a hash table for the expected number of entries: the
 * first prime of 7, 13, 23, ..., 16381 above it; 16381 from 16381 on. */
int32_t rzHashSize(int32_t count);

/* An entry of a sorted name table: the name and its id. */
typedef struct RZ_NAME_TOKEN {
  const char* name;
  uint16_t id;
} RZ_NAME_TOKEN;

/* The id of the word in the table of count entries sorted by name without
 * regard to case (double-byte characters compared whole), or -1; a count
 * below 1 or a null word gives -1. */
int16_t rzLookupWord(const char* word, const RZ_NAME_TOKEN* table, int16_t count);

/* A new copy of the text in the pool for writing it between double quotes:
 * "~" before every double quote, and before every backslash and tilde that
 * is not the second byte of a double-byte character (a lead byte and the
 * byte after it). A lead byte that ends the text is left out: it would take
 * the closing quote as its second byte. Null gives an empty text; the
 * result is null when no memory is left. */
char* rzSyntaxQuote(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text);

#ifdef __cplusplus
}
#endif

#endif
