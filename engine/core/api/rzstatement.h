/* Compiled attribute values: a statement is itself an expression node (its
 * kind is its opcode) holding the source text, the tree, the constant and
 * the cached value. The layout is a stored format: offsets and sizes are
 * fixed for the i386 build. */
#ifndef KV_RZSTATEMENT_H
#define KV_RZSTATEMENT_H

#include <stddef.h>
#include <stdint.h>

#include "rzopcode_table.h"
#include "shdt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Statement kinds are the opcodes RZX_STMT_BOOL to RZX_STMT_POINTER,
 * RZX_LIST and RZX_STMT_ANY of RZ_EXPR_OPCODE (rzopcode_table.h); a caller
 * asks for RZX_NOT_BUILTIN when any result fits. */

/* Statement flags: made without parsing (a default or unresolved
 * placeholder; shared with nothing, compiled again by the finishing pass). */
#define RZ_STMTF_UNRESOLVED 0x8000u
/* The string statement of an object's HTML value field is its appended
 * HTML (without the flag the field holds "value is HTML"). */
#define RZ_STMTF_APPENDED_HTML 0x4000u

/* Unit kinds of an integer statement. */
#define RZ_UNIT_NONE 0
#define RZ_UNIT_HORIZONTAL 1
#define RZ_UNIT_VERTICAL 2

/* The part every statement starts with. */
typedef struct RZ_STATEMENT {
  uint16_t kind;
  uint16_t flags;
  char* source; /* owned */
  void* tree;   /* owned; null for a constant */
} RZ_STATEMENT;

typedef struct RZ_STMT_BOOL_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint16_t cached;
  uint16_t constant;
  uint16_t pad;
} RZ_STMT_BOOL_T;

typedef struct RZ_STMT_NUM_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint8_t pad[6];
  double cached;
  double constant; /* the null number when none */
} RZ_STMT_NUM_T;

typedef struct RZ_STMT_INT_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint16_t shared;
  int32_t cached; /* pixels when a unit kind is set */
  int32_t constant;
  uint16_t unit_kind;
  uint16_t pad;
} RZ_STMT_INT_T;

typedef struct RZ_STMT_STR_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint16_t shared;
  char* cached;   /* owned */
  char* constant; /* owned, or null */
} RZ_STMT_STR_T;

typedef struct RZ_STMT_FORMAT_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint16_t shared;
  char* resolved;
  char* constant;
  uint8_t value_type;
  uint8_t pad[3];
} RZ_STMT_FORMAT_T;

typedef struct RZ_STMT_TIME_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint16_t pad;
  SH_TIME cached;
  SH_TIME constant;
} RZ_STMT_TIME_T;

typedef struct RZ_STMT_BITMAP_T {
  RZ_STATEMENT h;
  char* cached;
} RZ_STMT_BITMAP_T;

typedef struct RZ_STMT_POINTER_T {
  RZ_STATEMENT h;
  uint16_t dynamic;
  uint16_t shared;
  char* cached;
  char* constant;
  void* pointer_record;
} RZ_STMT_POINTER_T;

typedef struct RZ_STMT_ANY_T {
  RZ_STATEMENT h;
  uint32_t pad;
} RZ_STMT_ANY_T;

/* A list: the source text at +4, then the count and the element
 * statements where other statements keep their tree. */
typedef struct RZ_STMT_LIST_T {
  uint16_t kind;
  uint16_t flags;
  char* source;
  uint16_t count;
  uint16_t pad;
  RZ_STATEMENT* elements[1]; /* count entries */
} RZ_STMT_LIST_T;

#ifdef __cplusplus
#define RZ_STMT_ASSERT(c, m) static_assert(c, m)
#else
#define RZ_STMT_ASSERT(c, m) _Static_assert(c, m)
#endif
#if defined(__i386__)
RZ_STMT_ASSERT(sizeof(RZ_STATEMENT) == 12, "statement header");
RZ_STMT_ASSERT(sizeof(RZ_STMT_BOOL_T) == 20 && offsetof(RZ_STMT_BOOL_T, constant) == 16, "boolean statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_NUM_T) == 36 && offsetof(RZ_STMT_NUM_T, cached) == 20 &&
                   offsetof(RZ_STMT_NUM_T, constant) == 28,
               "number statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_INT_T) == 28 && offsetof(RZ_STMT_INT_T, unit_kind) == 24, "integer statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_STR_T) == 24 && offsetof(RZ_STMT_STR_T, constant) == 20, "string statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_FORMAT_T) == 28 && offsetof(RZ_STMT_FORMAT_T, value_type) == 24, "format statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_TIME_T) == 40 && offsetof(RZ_STMT_TIME_T, cached) == 16 &&
                   offsetof(RZ_STMT_TIME_T, constant) == 28,
               "date-time statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_BITMAP_T) == 16, "bitmap statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_POINTER_T) == 28 && offsetof(RZ_STMT_POINTER_T, pointer_record) == 24,
               "pointer statement");
RZ_STMT_ASSERT(sizeof(RZ_STMT_ANY_T) == 16, "any statement");
RZ_STMT_ASSERT(offsetof(RZ_STMT_LIST_T, count) == 8 && offsetof(RZ_STMT_LIST_T, elements) == 12, "list statement");
/* The records and the node format agree. */
RZ_STMT_ASSERT(sizeof(RZ_STMT_BOOL_T) == RZ_NODE_SIZE_STMT_BOOL && sizeof(RZ_STMT_NUM_T) == RZ_NODE_SIZE_STMT_NUM &&
                   sizeof(RZ_STMT_INT_T) == RZ_NODE_SIZE_STMT_INT && sizeof(RZ_STMT_STR_T) == RZ_NODE_SIZE_STMT_STR &&
                   sizeof(RZ_STMT_FORMAT_T) == RZ_NODE_SIZE_STMT_FORMAT &&
                   sizeof(RZ_STMT_TIME_T) == RZ_NODE_SIZE_STMT_DATE &&
                   sizeof(RZ_STMT_TIME_T) == RZ_NODE_SIZE_STMT_TIME &&
                   sizeof(RZ_STMT_TIME_T) == RZ_NODE_SIZE_STMT_DATETIME &&
                   sizeof(RZ_STMT_BITMAP_T) == RZ_NODE_SIZE_STMT_BITMAP &&
                   sizeof(RZ_STMT_POINTER_T) == RZ_NODE_SIZE_STMT_POINTER &&
                   sizeof(RZ_STMT_ANY_T) == RZ_NODE_SIZE_STMT_ANY &&
                   offsetof(RZ_STMT_LIST_T, elements) == RZ_NODE_SIZE_LIST,
               "statement records and the opcode table");
#endif
#undef RZ_STMT_ASSERT

#ifdef __cplusplus
}
#endif

#endif
