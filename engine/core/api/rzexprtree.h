/* Operations on expression trees and statements: the result kind and size
 * of a node, allocation, deep and shared copy, aggregate detection, the
 * collectors of nodes of a family, row-offset stamping, the binding of
 * aggregates to the instance's aggregate lists, the display width of a
 * text expression, a text dump of a tree and the counted texts of string
 * literals and text values. Release, the statement makers
 * and the node size are declared in rzexpr.h. */
#ifndef KV_RZEXPRTREE_H
#define KV_RZEXPRTREE_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzexpr.h"
#include "core/api/rzinstance.h"
#include "core/api/rzparse.h"
#include "kvstg.h"
#include "shlist.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A text value: a reference count, then the NUL-terminated characters, in
 * the instance's pool. Every text an evaluator returns carries one
 * reference its caller owns. */
typedef struct RZ_COUNTED_TEXT {
  uint32_t count;
  char text[];
} RZ_COUNTED_TEXT;

/* A new text of count 1 holding the length bytes of chars and a NUL; null
 * when no memory is left. With chars null the length bytes are left for the
 * caller to fill. */
RZ_COUNTED_TEXT* rzCountedTextNew(RZ_INSTANCE* instance, const char* chars, uint32_t length);
/* One reference more; returns the text (null stays null). */
RZ_COUNTED_TEXT* rzCountedTextRetain(RZ_COUNTED_TEXT* text);
/* One reference less; the last one frees the block. A null text is left. */
void rzCountedTextRelease(RZ_INSTANCE* instance, RZ_COUNTED_TEXT* text);

struct RZ_PARSE_STATE;

/* The aggregates of one range: the count, a flag set once the list holds a
 * cumulative sum (such a list never merges entries), then the aggregate
 * nodes. */
typedef struct RZ_AGGR_LIST {
  int16_t count;
  uint16_t cumulative;
  void* entries[1]; /* count entries */
} RZ_AGGR_LIST;

/* The node binding puts in an aggregate's place (RZX_AGGREF, RZX_CUMREF
 * for a cumulative sum): the range code and the index in that range's
 * list. */
typedef struct RZ_AGGR_REF {
  uint16_t opcode;
  uint16_t zero;
  uint16_t range; /* 0xFFFF all, 0xFFFE page, 0xFFFD object range, else the group level */
  uint16_t index;
} RZ_AGGR_REF;

/* Range codes of aggregates. */
#define RZ_RANGE_ALL (-1)
#define RZ_RANGE_PAGE (-2)
#define RZ_RANGE_OBJECT (-3)

/* Where a collector appends what it finds (items of the list); names it
 * makes come from pool and sub. */
typedef struct RZ_EXPR_COLLECTOR {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  SH_LIST* list;
} RZ_EXPR_COLLECTOR;

/* The bit of the u16 at +2 that marks every node of a shared copy: its
 * release frees the nodes and drops the references the copy took on string
 * literals, and frees no other text (they are the source tree's). */
#define RZ_EXPR_SHARED_COPY 0x4000u

/* A typed value of the graph objects: the type code (an opcode of a
 * conversion such as RZX_LONG), a second code, the value and its null
 * flag. */
typedef struct RZ_TYPED_VALUE {
  uint32_t reserved;
  uint16_t type;
  uint16_t second;
  const void* value;
  uint32_t null_flag;
} RZ_TYPED_VALUE;

/* The codes and, for an integer value, the value a graph object keeps. */
typedef struct RZ_GRAPH_VALUE {
  uint16_t type;
  uint16_t second;
  uint16_t null_flag;
  uint16_t pad;
  int32_t value;
} RZ_GRAPH_VALUE;

#ifdef __cplusplus
static_assert(sizeof(RZ_TYPED_VALUE) == 16 && offsetof(RZ_TYPED_VALUE, value) == 8, "typed value");
static_assert(sizeof(RZ_GRAPH_VALUE) == 12 && offsetof(RZ_GRAPH_VALUE, value) == 8, "graph value");
static_assert(sizeof(RZ_AGGR_REF) == 8 && sizeof(RZ_AGGR_REF) == RZ_NODE_SIZE_AGGREF &&
                  sizeof(RZ_AGGR_REF) == RZ_NODE_SIZE_CUMREF,
              "aggregate reference: opcode, zero, range code, index");
static_assert(offsetof(RZ_AGGR_LIST, entries) == 4, "aggregate list: count, cumulative flag, entries");
#endif

/* The result kind of the node: 0 string, 1 number, 3 boolean, 5 time,
 * 6 date, 7 bitmap, 8 unknown (also for a null node). */
uint16_t rzExprResultType(const void* node);
/* A zero-filled node of operand_bytes + 4 bytes from the parse's pool and
 * sub-pool with the opcode set; null when no memory is left. */
void* rzExprNodeAlloc(struct RZ_PARSE_STATE* state, uint16_t opcode, uint32_t operand_bytes);

/* A deep copy of the tree in the instance's pool: every text its own, each
 * "@" of string literals and of string statements' texts replaced by the
 * name when one is given. A node that cannot be copied (an aggregate
 * reference, a default statement, an opcode without node) is null in the
 * copy. Null for a null tree. */
void* rzExprCopy(RZ_INSTANCE* instance, const void* node, const char* name);
/* A copy of the node structure that shares every text, name and distinct
 * list with the source tree; string literals take one reference more.
 * Every node of it carries RZ_EXPR_SHARED_COPY. Null for an opcode without
 * node. */
void* rzExprCopyShared(RZ_INSTANCE* instance, const void* node);

/* 1 when the tree holds an aggregate or an aggregate reference, else 0. */
int rzExprHasAggregate(const void* node);

/* Append the matching nodes of the tree to the collector's list, without
 * looking into a match: column references; crosstab functions; references
 * to computed fields; and for each script-function call a copy of its name
 * followed by ".fun" (the call's arguments are looked into). */
void rzCollectColumnRefs(RZ_EXPR_COLLECTOR* collector, const void* node);
void rzCollectCrosstabFunctions(RZ_EXPR_COLLECTOR* collector, const void* node);
void rzCollectCrosstabRefs(RZ_EXPR_COLLECTOR* collector, const void* node);
void rzCollectFunctionCalls(RZ_EXPR_COLLECTOR* collector, const void* node);

/* Sets the row offset of every column reference, GETROW and crosstab
 * function of the tree. */
void rzExprSetRowOffset(RZ_INSTANCE* instance, void* node, int16_t row_offset);

/* Moves every aggregate of the tree into the aggregate list of its range
 * and puts a reference in its place; returns the bound tree (a new root
 * when the tree is an aggregate). An aggregate whose range has no list
 * holder (no row store, no group of that level) stays as it is.
 * rzBindExprIfAny gives null for a null tree. */
void* rzBindExpr(RZ_INSTANCE* instance, void* node);
void* rzBindExprIfAny(RZ_INSTANCE* instance, void* node);
/* Adds the aggregate to the list (made when null) and returns the list,
 * the entry's index in *index. Unless no_merge is given or the list holds
 * a cumulative sum, an equal entry is taken instead and the node is
 * released. Null when no memory is left (the list is then unchanged). */
RZ_AGGR_LIST* rzAggrListAdd(RZ_INSTANCE* instance, RZ_AGGR_LIST* list, void* node, uint16_t* index, int no_merge);

/* The number of characters a value of the tree can need, at most 32000;
 * string columns take their length from the parse's context (255 without
 * one). */
int16_t rzExprDisplayWidth(const struct RZ_PARSE_STATE* state, const void* node);

/* Takes the descriptor's codes into the record and, when it holds a
 * non-null integer value (RZX_LONG, RZX_INT, RZX_INTEGER), the value too:
 * 0 then, else -1. */
int rzGraphValueRecord(RZ_GRAPH_VALUE* record, const RZ_TYPED_VALUE* descriptor);

/* A new pool text in which every "@" of the text is replaced by the name;
 * null for a null text or when no memory is left. */
char* rzSubstituteAtSign(RZ_INSTANCE* instance, const char* name, const char* text);

/* The tree as one line of text in the pool (for tests and traces): each
 * node as its opcode name without RZX_ followed by its fields in
 * parentheses; texts in double quotes, string literals in single quotes,
 * node arrays in brackets, shared pointers as "*" (null "-"). */
char* rzExprDump(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const void* node);

#ifdef __cplusplus
}
#endif

#endif
