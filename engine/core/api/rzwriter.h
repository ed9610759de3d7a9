/* Writing an instance back as source syntax. */
#ifndef KV_RZWRITER_H
#define KV_RZWRITER_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvstg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The output context: escaped copies come from the temporary pool and are
 * freed once appended; the output text grows in the owner's pool. */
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

/* Appends the whole syntax of the writer's instance. */
void rzWriteSyntax(RZ_SYNTAX_WRITER* w);

/* Pieces for the entry writers: a text as it stands, one byte, a text
 * escaped for a quoted value, and a slot as attribute name="source ". */
void rzWriterAppend(RZ_SYNTAX_WRITER* w, const char* text);
void rzWriterAppendChar(RZ_SYNTAX_WRITER* w, char c);
void rzWriterAppendQuoted(RZ_SYNTAX_WRITER* w, const char* text);
void rzWriteAttr(RZ_SYNTAX_WRITER* w, const char* name, const void* slot);

/* Entry writers. */
void rzWriteHead(RZ_SYNTAX_WRITER* w);
void rzWriteBands(RZ_SYNTAX_WRITER* w);
void rzWriteBand(RZ_SYNTAX_WRITER* w, const char* name, const RZ_BAND* band);
void rzWriteTable(RZ_SYNTAX_WRITER* w);
void rzWriteGroups(RZ_SYNTAX_WRITER* w);
void rzWriteSparse(RZ_SYNTAX_WRITER* w);

#ifdef __cplusplus
}
#endif

#endif
