/* The property-access record of one rzobject script object: the node of a
 * dotted property path that starts at a Rowscriber control. The runtime
 * keeps the record's address in field 1 of the rzobject and never reads
 * it; the record and its path text live in the session's memory pool. */
#ifndef KV_RZSTORAGE_H
#define KV_RZSTORAGE_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct RZ_INSTANCE;
struct RZ_OBJECT;

typedef struct RzObjectStorage {
  HWND hwnd;                    /* the control window the path starts from */
  struct RZ_INSTANCE* instance; /* the instance to work on instead of hwnd's, or null */
  char* path;                   /* the node's attribute path, or null */
  struct RZ_OBJECT* object;     /* the report object the node stands for, or null */
  uint32_t firstRow;            /* a data range, rows 0-based, columns 1-based */
  uint16_t firstColumn;
  uint32_t lastRow;
  uint16_t lastColumn;
  uint32_t nestedRow; /* the parent row whose nested report the node addresses */
  uint16_t columnId;  /* the table column the node stands for, or 0 */
  uint16_t flags;     /* node kind and buffer bits */
} RzObjectStorage;

/* Buffer words applied to a node, in flags. */
#define RZ_NODE_PRIMARY 0x0010u
#define RZ_NODE_CURRENT 0x0020u
#define RZ_NODE_WHOLE 0x0040u /* an assignment without subscripts */
#define RZ_NODE_SELECTED 0x0080u
#define RZ_NODE_ORIGINAL 0x0100u
#define RZ_NODE_FILTER 0x0200u
#define RZ_NODE_DELETE 0x0400u

/* Node kinds in flags: a row of a nested report (nestedRow is valid), a
 * compute object, a column (of the report or of the table), the whole row
 * store, an OLE object. A node with no path and none of the row, column and
 * data bits is a root node. */
#define RZ_NODE_NESTED_ROW 0x0800u
#define RZ_NODE_COMPUTE 0x1000u
#define RZ_NODE_COLUMN 0x2000u
#define RZ_NODE_DATA 0x4000u
#define RZ_NODE_OLE 0x8000u

/* Script method of the rzobject class, run when such an object is
 * destroyed: frees the record in the object's field 1 and its path. No
 * arguments, no result; answers 1. */
KVEXPORT int32_t KVAPI rzDestroyObjectStorage(struct obThis* C, uint32_t argc);

/* Frees the record's path, then the record; a null record: nothing. */
void rzObjectStorageFree(struct obThis* C, RzObjectStorage* storage);

/* The pool the session's property-access records and their paths are made
 * in. */
KVSTG_POOL* rzSessionPool(struct obThis* C);

/* The record in field 1 of the node; null for no node and for a field
 * that is NULL (it was cleared when its record was freed). */
RzObjectStorage* rzNodeRecord(struct obThis* C, struct OB_OBJECT* node);

/* The object the current script method runs on (null for none) and the
 * record in its field 1 (null when there is no object or its field holds
 * none). */
struct OB_OBJECT* rzCurrentNodeObject(struct obThis* C);
RzObjectStorage* rzCurrentObjectStorage(struct obThis* C);

#ifdef __cplusplus
}
#endif

#endif
