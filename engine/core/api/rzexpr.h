/* Operations on compiled statements and expression nodes: the default
 * statement of a kind, a column reference, the node size, release, and the
 * statement compile of an attribute text. */
#ifndef KV_RZEXPR_H
#define KV_RZEXPR_H

#include <float.h>
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzparse.h"
#include "core/api/rzstatement.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The null number of evaluation: the largest finite double. */
#define RZ_NULL_NUMBER DBL_MAX

/* A column reference (RZX_COL_NUM to RZX_COL_DATETIME): the column's
 * value in the evaluated row. */
typedef struct RZ_COLUMN_REF {
  uint16_t opcode; /* RZX_COL_* */
  uint16_t zero;
  uint16_t column; /* 1-based */
  uint16_t original;
  int16_t row_offset;
} RZ_COLUMN_REF;
#ifdef __cplusplus
static_assert(sizeof(RZ_COLUMN_REF) == 10, "column reference: opcode, zero, column, original flag, row offset");
static_assert(sizeof(RZ_COLUMN_REF) == RZ_NODE_SIZE_COL_NUM && sizeof(RZ_COLUMN_REF) == RZ_NODE_SIZE_COL_DATETIME,
              "column reference and the opcode table");
#endif

/* The size of the default statement block: every statement kind but the
 * list fits in it, so a compiled statement can be copied over a default. */
#define RZ_DEFAULT_STATEMENT_SIZE 40

/* The size in bytes of the node by its opcode. */
uint32_t rzExprNodeSize(const void* node);
/* Releases the node with what it owns; shared statements are left alone. */
void rzExprFree(RZ_INSTANCE* instance, void* node);
/* A statement of the kind without tree for the context's current text. */
RZ_STATEMENT* rzMakeDefaultStatement(RZ_PARSE_CONTEXT* context, uint16_t kind);
/* A statement holding a reference to the column (1-based), or null for a
 * column the context lacks or of a type that has no reference. */
RZ_STATEMENT* rzMakeColumnRef(RZ_PARSE_CONTEXT* context, uint32_t column);
/* Compiles the context's current text as a statement of the kind. With
 * the constant option a text without a tab is a constant of the kind.
 * Null on failure, with the message in the buffer (256 bytes) when one is
 * given. */
RZ_STATEMENT* rzParseStatement(RZ_PARSE_CONTEXT* context, uint16_t kind, int constant_option, char* error);

#ifdef __cplusplus
}
#endif

#endif
