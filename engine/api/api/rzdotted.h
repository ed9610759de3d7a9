/* Dotted access from scripts: the services the property methods of the
 * rzobject class share, and the readers and writers of rows, columns and
 * ranges of data they call. Every reader and writer works on its own copy
 * of the node record (the caller's record stays as it was, and the
 * caller's), sets its value through the return interface and answers 0 or
 * one of the RZ_DOT_* codes. */
#ifndef KV_RZDOTTED_H
#define KV_RZDOTTED_H

#include <stdint.h>

#include "api/api/rzstorage.h"
#include "kvapi.h"
#include "kvobinst.h"
#include "kvstg.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct OB_OBJECT;
struct OT_DATA_NODE;

/* Result codes of dotted access. */
#define RZ_DOT_BAD_NAME (-1)       /* raised as 20536 */
#define RZ_DOT_SUBSCRIPTS (-2)     /* wrong number of subscripts: 20538 */
#define RZ_DOT_TYPE (-3)           /* type mismatch or a blob column: 20537 on writes */
#define RZ_DOT_FAILED (-4)         /* any other failure: 20539 */
#define RZ_DOT_COLUMN_RANGE (-5)   /* 20559 */
#define RZ_DOT_ROW_RANGE (-6)      /* 20560 */

/* Script methods of the rzobject class, run on the node of a path: assign
 * node.name = value (name, value), evaluate node.name (name, and nonzero
 * when its value is wanted rather than a further node), call
 * node.name(arguments) on an OLE object (name, argument count, arguments).
 * 1 on success, else the answer of rzPropertyError. */
KVEXPORT int32_t KVAPI rzSetProperty(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI rzGetProperty(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI rzInvokeMethod(struct obThis* C, uint32_t argc);

/* The property-error procedure every dotted access ends a failure in: fires
 * the control's "error" event when its script has one. 1 when the event
 * handled the failure (the result is set when a value is wanted), 0 after
 * the runtime error was raised. */
int32_t rzPropertyError(struct RZ_INSTANCE* in, struct obThis* C, int32_t errorId, const char* text,
                        int32_t valueWanted);

/* Applies a buffer word ("data", "primary", "current", "delete", "filter",
 * "original", "selected", any case) to the record: 1 when the word is one
 * and allowed after the words already applied (its bit is then set), else
 * 0 and the record is unchanged. */
int32_t rzBufferWordApply(struct RZ_INSTANCE* in, RzObjectStorage* record, const char* word);

/* Releases a consumed rzobject: destroys it unless a script still holds a
 * reference to it. */
void rzReleaseNode(struct obThis* C, struct OB_OBJECT* object);

/* Leaves every nested-report level entered on the way to the record's own
 * instance; nothing when the record has none. */
void rzNestedLeaveChain(RzObjectStorage* record);

/* Methods of the rzobject class that take subscripts: the evaluation of
 * node.name[subscripts] (arguments: the name, the number of subscripts,
 * the array of them, want-value) and the assignment to it (the name, the
 * number, the array, the value). 1, or what rzPropertyError answers. */
KVEXPORT int32_t KVAPI rzGetPropertyItem(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI rzSetPropertyItem(struct obThis* C, uint32_t argc);
/* The Modify text of the assignment path.name = value, in the pool: the
 * name must be one name token (else null with *code RZ_DOT_BAD_NAME); an
 * integer or long is written in decimal, a boolean as TRUE or FALSE, a
 * string as one quoted token (yes and no in any case, and a text that is
 * one whole quoted token, as they are; a null string as two quotes);
 * another type gives null with *code RZ_DOT_TYPE. Null with RZ_DOT_FAILED
 * for no path or without memory; *code 0 with the text. */
char* rzDottedModifyText(KVSTG_POOL* pool, const char* path, const char* name, const struct OT_DATA_NODE* value,
                         int32_t* code);

/* Readers: subscripts (count of them, 0 for none) select the rows and
 * columns within the record's range and buffer. */
int32_t rzReadData(struct RZ_INSTANCE* in, struct obThis* C, const uint32_t* subscripts, uint32_t count,
                   RzObjectStorage* record);
int32_t rzReadColumn(struct RZ_INSTANCE* in, struct obThis* C, const uint32_t* subscripts, uint32_t count,
                     RzObjectStorage* record);
int32_t rzReadCompute(struct RZ_INSTANCE* in, struct obThis* C, const uint32_t* subscripts, uint32_t count,
                      RzObjectStorage* record);
int32_t rzReadSelected(struct RZ_INSTANCE* in, struct obThis* C, RzObjectStorage* record);

/* Writers: value is the script's value item. */
int32_t rzWriteData(struct RZ_INSTANCE* in, struct obThis* C, const uint32_t* subscripts, uint32_t count,
                    struct OT_DATA_NODE* value, RzObjectStorage* record);
int32_t rzWriteColumn(struct RZ_INSTANCE* in, struct obThis* C, const uint32_t* subscripts, uint32_t count,
                      struct OT_DATA_NODE* value, RzObjectStorage* record);
int32_t rzWriteSelected(struct RZ_INSTANCE* in, struct obThis* C, struct OT_DATA_NODE* value,
                        RzObjectStorage* record);

#ifdef __cplusplus
}

/* What the property methods with and without subscripts share: whether a
 * name is one name token (letters, digits, "_", "#", "$", double-byte
 * characters), and the record (a block of the session's pool with its own
 * path) made the node of a new rzobject that becomes the method's result
 * (0, or RZ_DOT_FAILED with the record freed). */
bool rzDotNameToken(const char* name);
int32_t rzDotReturnNode(struct obThis* C, RzObjectStorage* record);
#endif

#endif
