/* The expression-parse context of an instance: what a statement compile
 * needs to resolve names (columns, objects, retrieval arguments). */
#ifndef KV_RZPARSE_H
#define KV_RZPARSE_H

#include <stdint.h>

#include "kvstg.h"
#include "shhash.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct RZ_ARG_DEF_LIST;
struct RZ_STATEMENT;

/* One column as the parser sees it. */
typedef struct RZ_PARSE_COLUMN {
  uint8_t type; /* RZ_COLUMN_TYPE */
  uint8_t used;
  char* name;
  uint32_t number;
  uint32_t length;
} RZ_PARSE_COLUMN;

typedef struct RZ_PARSE_CONTEXT {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  struct obThis* runtime_context;
  const char* text; /* the current text, set before each parse */
  int16_t display_width;
  int16_t column_count; /* the row store's count, column 0 included */
  uint16_t group_count;
  uint8_t value_class; /* of the last statement built, as a column type */
  SH_HASH* column_hash;
  SH_HASH* object_hash;
  SH_HASH* generated_hash;
  struct RZ_ARG_DEF_LIST* arguments;
  void* alternative_arguments;
  RZ_PARSE_COLUMN* columns; /* columns 1 .. count-1 at [0] .. [count-2] */
  /* The message of the last failed check of a design tool's expression
   * (at most 255 bytes and its NUL). */
  char error_text[256];
} RZ_PARSE_CONTEXT;

#ifdef __cplusplus
}
#endif

#endif
