/* Growable texts in a pool, hash-table sizes, word lookup in sorted name
 * tables, the quoting of texts written between double quotes, unique and
 * generated names, temporary files and files read or written whole. */
#ifndef KV_RZTEXT_H
#define KV_RZTEXT_H

#include <stdint.h>

#include "kvstg.h"
#include "shhash.h"
#include "windows.h"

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

/* A name absent from the hash: the base (at most 261 bytes of it) with
 * "_1", "_2", ... ("_1_t", ... with the header-text switch), lower-cased,
 * in the pool. A candidate longer than 261 bytes shortens the base by a
 * byte and numbers from 1 again; null once the base would keep 1 byte or
 * less, or without memory. */
char* rzUniqueName(KVSTG_POOL* pool, SH_HASH* names, KVSTG_SUBPOOL* sub, const char* base, int header_text);

/* What a generated name is made from: a result column's database name (null
 * or empty when it has none), its expression when it is computed (else
 * null), and its table's name. */
typedef struct RZ_COLUMN_DESC {
  const char* db_name;
  const char* expression;
  const char* table_name;
} RZ_COLUMN_DESC;

/* A valid lower-case column name for the description, in the pool:
 * "compute_0012" for a computed column numbered 12, "column_0012" without a
 * database name, else the database name after its last "." (qualify level
 * 2 and more: the table's name and "_" before it); "_t" with the
 * header-text switch; "_<index + 1>" for a duplicate (a count other than 1
 * and an index of 0 or more). At most 261 bytes; a first byte that is no
 * letter (nor a byte of 128 or more) becomes "c"; "column" becomes
 * "column_c"; a byte other than a letter, digit, "_", "$" or of 128 or more
 * becomes "_" (double-byte characters kept whole, a lead byte left alone at
 * the end dropped). Null for a null description or an empty name. The
 * reserved word is not used. */
KVEXPORT char* KVAPI rzGenTableName(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int header_text, int32_t duplicate_index,
                                    int32_t duplicate_count, const RZ_COLUMN_DESC* desc, int16_t qualify,
                                    int32_t reserved, int16_t number);

/* A new empty file with the prefix "KVRZ" in the temporary directory, made
 * exclusively; its name in the pool, or null when the directory cannot be
 * told (or is longer than 259 bytes) or the file cannot be made. */
char* rzTempFileName(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);

/* Deletes the file named by the wide text: 0, or -1 on failure. A name
 * whose multibyte form takes more than 299 bytes deletes nothing and
 * fails. */
int rzRemoveFileWide(const WCHAR* name);

/* The whole file in one pool block: its length as a u32, then its bytes.
 * Null for a file that cannot be read, an empty file or a short read. */
uint32_t* rzReadWholeFile(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name);
/* Creates the file with the bytes: 1 when all were written, else 0. */
int rzWriteWholeFile(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name, const void* data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
