/* Writing an instance back as source syntax: the text that the compiler
 * reads, so that a written object compiles to itself. */
#ifndef KV_RZWRITER_H
#define KV_RZWRITER_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "kvstg.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_COLUMN;
struct RZ_METHOD_ARG_LIST;

/* The output context: escaped copies and other passing texts come from the
 * temporary pool and are freed once appended; the output text grows in the
 * owner's pool. A context whose text is already set holds earlier answers:
 * the next syntax is set off from them by one line feed. */
typedef struct RZ_SYNTAX_WRITER {
  KVSTG_POOL* temp_pool;
  KVSTG_SUBPOOL* temp_sub;
  RZ_INSTANCE* instance;
  char* text;
  int32_t capacity;
  int32_t length;
  KVSTG_POOL* out_pool;
  KVSTG_SUBPOOL* out_sub;
} RZ_SYNTAX_WRITER;

/* Appends the whole syntax of the writer's instance: the release, the head,
 * the bands, the table, the groups, the objects and the sparse names. */
void rzWriteSyntax(RZ_SYNTAX_WRITER* w);

/* Pieces for the entry writers: a text as it stands, one byte, a number in
 * decimal, a text escaped for a quoted value (a null text is empty), a
 * quoted value with its name, and a statement slot as name="source"
 * followed by one blank (nothing for an empty slot). */
void rzWriterAppend(RZ_SYNTAX_WRITER* w, const char* text);
void rzWriterAppendChar(RZ_SYNTAX_WRITER* w, char c);
void rzWriterAppendNumber(RZ_SYNTAX_WRITER* w, int32_t value);
void rzWriterAppendQuoted(RZ_SYNTAX_WRITER* w, const char* text);
void rzWriterAppendValue(RZ_SYNTAX_WRITER* w, const char* name, const char* text); /* name="text" */
void rzWriteAttr(RZ_SYNTAX_WRITER* w, const RZ_STATEMENT* slot, const char* name);

/* Entry writers. The table and group entries are written only for an
 * instance with a row store. */
void rzWriteHead(RZ_SYNTAX_WRITER* w);
void rzWriteBands(RZ_SYNTAX_WRITER* w);
void rzWriteBand(RZ_SYNTAX_WRITER* w, const char* name, const RZ_BAND* band);
void rzWriteTable(RZ_SYNTAX_WRITER* w);
void rzWriteArguments(RZ_SYNTAX_WRITER* w);
void rzWriteSort(RZ_SYNTAX_WRITER* w);
void rzWriteGroups(RZ_SYNTAX_WRITER* w);
void rzWriteSparse(RZ_SYNTAX_WRITER* w);
/* The objects of one band's chain, in chain order; generated objects and
 * kinds without a writer are left out. */
void rzWriteObjects(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* first);

/* The sort keys between the quotes of a sort attribute: each key's source
 * text and " D" or " A", ", " between keys, the pad before and after them;
 * a key list that still holds the unresolved sort text is written as that
 * text stands, without pads. */
void rzWriterAppendSortKeys(RZ_SYNTAX_WRITER* w, const RZ_SORT_KEYS* keys, const char* pad);

/* 1 when the instance is a crosstab whose foreground band holds a
 * crosstab object with its dynamic byte set: the head then says so and
 * the table leaves the crosstab data out. */
int rzWriterDynamicCrosstab(const RZ_INSTANCE* instance);

/* Texts for writing, in the writer's temporary pool (the caller frees
 * them): the select statement with the retrieval-argument references put
 * back (query flag 0: as stored; null without a select statement), a
 * column's code table as its values attribute reads it (null when none),
 * and a method's argument list as the method-arguments attribute reads
 * it. */
char* rzRetrieveText(RZ_SYNTAX_WRITER* w, int query);
char* rzDescribeCodeTable(RZ_SYNTAX_WRITER* w, const struct RZ_COLUMN* column);
/* The type word of a column type code ("char", "decimal", ...) as the
 * table definition writes it, without a length; null for a code that has
 * none. */
const char* rzColumnTypeWord(uint8_t type);
char* rzDescribeUpdateArgs(RZ_SYNTAX_WRITER* w, const struct RZ_METHOD_ARG_LIST* args);

#ifdef __cplusplus
}
#endif

#endif
